/*
 * Builds the tree's view model. A manager owns one link per producer name, and each link names a
 * chain of registered view-list classes. Next creates the class that follows an item's position in
 * that chain. A list keeps the view items it builds until TakeItems hands them over. The
 * program-wide manager is a global pointer that only TViewManagerScope sets and restores.
 */
#include "ui/tree/cmDataView.h"

#include "foundation/DataList.h"

namespace {
// Null outside every TViewManagerScope; each scope points it at its own manager and puts the
// previous one back when it ends.
TViewManager* GViewManager = nullptr;
}

// --- View items

TViewItem::TViewItem() = default;
TViewItem::~TViewItem() = default;

const TFontProperties* TViewItem::GetFont() {
    return nullptr;
}

std::unique_ptr<TViewList> TViewItem::Expand() {
    return nullptr;
}

TDefaultViewItem::TDefaultViewItem(std::shared_ptr<IDataItem> AData) : FData(std::move(AData)) {
    Assert(FData != nullptr, QStringLiteral("Data item is nil"), "cmDataView");
}

TDefaultViewItem::~TDefaultViewItem() = default;

const TFontProperties* TDefaultViewItem::GetFont() {
    const auto font = SupportsItem<IFontDataItem>(FData);
    return font ? font->Font() : nullptr;
}

// --- View lists

TViewList::TViewList(TViewLink* ALink, TViewItem* AParent) : FParent(AParent), FLink(ALink) {}
TViewList::~TViewList() = default;

TViewItem* TViewList::GetItem(int Index) const {
    // An index outside 0 .. Count() - 1 raises the list index error instead of reading past
    // FItems.
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return FItems[size_t(Index)].get();
}

std::vector<std::unique_ptr<TViewItem>> TViewList::TakeItems() {
    return std::exchange(FItems, {});
}

void TDefaultViewList::Build(const cmProducer::TDataList& DataList) {
    for (const auto& item : DataList)
        AddItem(std::make_unique<TDefaultViewItem>(item));
}

// --- Links

TViewLink::TViewLink(const QString& AProducer, const QString& ACaption)
    : FProducer(AProducer), FCaption(ACaption) {}

TViewLink* TViewLink::Add(const QString& ViewName) {
    FViews.append(ViewName);
    return this;
}

std::unique_ptr<TViewList> TViewLink::Next(TViewItem* View) {
    // Example: for a chain of three names, an item at position 1 gives position 2, the last list;
    // an item at 2 gives 3, which is past the end, so null.
    const int position = View ? View->LinkIndex() + 1 : 0;
    if (position >= FViews.size()) return nullptr;
    const QString& name = FViews[position];
    std::unique_ptr<TViewList> list = CreateObject<TViewListClasses>(name, this, View);
    Assert(list != nullptr, QStringLiteral("ViewList for class ") + name + QStringLiteral(" not found"),
           "cmDataView");
    list->FLinkIndex = position;
    return list;
}

// --- The view manager

TViewManager::TViewManager() : FLinks(true) {}

TViewLink* TViewManager::AddLink(const QString& Producer, const QString& Caption) {
    // A second registration keeps the first link and its caption; the Caption passed then goes
    // unused.
    if (TViewLink* stored = FLinks.Get(Producer)) return stored;
    auto link = std::make_unique<TViewLink>(Producer, Caption);
    TViewLink* added = link.get();
    FLinks.Add(Producer, std::move(link));
    return added;
}

TViewManager& ViewManager() {
    Assert(GViewManager != nullptr, QStringLiteral("View manager is not created"), "cmDataView");
    return *GViewManager;
}

bool ViewManagerExists() {
    return GViewManager != nullptr;
}

TViewManagerScope::TViewManagerScope() : FPrevious(GViewManager) {
    GViewManager = &FManager;
}

TViewManagerScope::~TViewManagerScope() {
    GViewManager = FPrevious;
}
