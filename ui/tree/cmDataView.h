#pragma once

#include "database/cmProducer.h"
#include "foundation/ClassMan.h"
#include "foundation/xHash.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The view model of the database tree. Each node of the tree holds a view item, which gives the node its
// caption, picture name and font and may expand by itself into further view items without asking a
// producer. A view list turns the items one producer built into view items; a view link names, for one
// producer, the chain of view lists that do so. Nothing here knows widgets: the tree's item model wraps
// the view items.

class TViewList;

// What one node of the tree shows. The node that holds it owns it.
class TViewItem {
public:
    TViewItem();
    virtual ~TViewItem();
    TViewItem(const TViewItem&) = delete;
    TViewItem& operator=(const TViewItem&) = delete;

    // The font for the node's text; null for the tree's own font.
    const TFontProperties* Font() { return GetFont(); }
    virtual const TFontProperties* GetFont();
    // True when the item expands by itself (Expand); false when its children come from the scheme.
    virtual bool CanExpand() const = 0;
    virtual QString Caption() const = 0;
    // The name of the node's picture in the tree's image list.
    virtual QString ImageName() const = 0;
    // A new list of the item's own children, owned by the caller; null for an item without any.
    virtual std::unique_ptr<TViewList> Expand();

    // The item's position in its link's chain of view lists.
    int LinkIndex() const { return FLinkIndex; }

protected:
    int FLinkIndex = 0;
};

// Shows one data item.
class TDefaultViewItem : public TViewItem {
public:
    explicit TDefaultViewItem(std::shared_ptr<IDataItem> AData);
    ~TDefaultViewItem() override;

    const std::shared_ptr<IDataItem>& Data() const { return FData; }
    // The data item's font when it has one.
    const TFontProperties* GetFont() override;
    bool CanExpand() const override { return false; }
    QString Caption() const override { return FData->Caption(); }
    QString ImageName() const override { return FData->ImageName(); }

private:
    std::shared_ptr<IDataItem> FData;
};

class TViewLink;

// Turns the items of one producer call into view items. The list owns what it built until the caller
// takes the items (TakeItems); items still in it go with the list.
class TViewList {
public:
    // ALink: the link that makes the list (null for none); AParent: the view item under whose node the
    // items go (kept for the lists that need it).
    TViewList(TViewLink* ALink, TViewItem* AParent);
    virtual ~TViewList();
    TViewList(const TViewList&) = delete;
    TViewList& operator=(const TViewList&) = delete;

    TViewItem* Parent() const { return FParent; }
    TViewLink* Link() const { return FLink; }
    // The position of the list's class name in its link's chain; 0 when no link made it.
    int LinkIndex() const { return FLinkIndex; }

    // Appends view items made from the items of DataList, which stays the caller's.
    virtual void Build(const cmProducer::TDataList& DataList) = 0;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at Index (0 .. Count() - 1), still owned by the list.
    TViewItem* GetItem(int Index) const;
    // Hands every built item over to the caller, in order; the list is empty afterwards.
    std::vector<std::unique_ptr<TViewItem>> TakeItems();

protected:
    void AddItem(std::unique_ptr<TViewItem> Item) { FItems.push_back(std::move(Item)); }

private:
    friend class TViewLink;

    TViewItem* FParent;
    TViewLink* FLink;
    std::vector<std::unique_ptr<TViewItem>> FItems;
    int FLinkIndex = 0;
};

// The view-list classes, registered by name and made with their link and parent view item.
using TViewListClasses = TClassFamily<TViewList, TViewLink*, TViewItem*>;

// One view item per data item, in order.
class TDefaultViewList : public TViewList {
public:
    using TViewList::TViewList;
    void Build(const cmProducer::TDataList& DataList) override;
};

// For one producer name: the chain of view lists that build the nodes of its items, and the caption of
// the folders they may make.
class TViewLink {
public:
    TViewLink(const QString& AProducer, const QString& ACaption);

    const QString& Producer() const { return FProducer; }
    const QString& Caption() const { return FCaption; }
    const QStringList& Views() const { return FViews; }

    // Appends a view-list name to the chain; returns the link, so registrations chain their calls.
    TViewLink* Add(const QString& ViewName);
    // A new list of the chain's next class after View's position (the first one without View); null past
    // the end of the chain. A name without a registered view-list class fails with EAssertionFailed.
    std::unique_ptr<TViewList> Next(TViewItem* View);

private:
    QStringList FViews;
    QString FProducer;
    QString FCaption;
};

// The links by producer name (compared without regard to case); it owns them.
class TViewManager {
public:
    TViewManager();
    TViewManager(const TViewManager&) = delete;
    TViewManager& operator=(const TViewManager&) = delete;

    // Stores a new link under Producer and returns it; a name registered before keeps its link, which is
    // returned instead.
    TViewLink* AddLink(const QString& Producer, const QString& Caption);
    // The link of Producer; null when there is none.
    TViewLink* GetLink(const QString& Producer) const { return FLinks.Get(Producer); }

private:
    TStringObjectHash<TViewLink> FLinks;
};

// The program-wide view manager; it must exist (see TViewManagerScope).
TViewManager& ViewManager();
bool ViewManagerExists();

// Makes a view manager the program-wide one for its lifetime: main() holds one around everything, a test
// around its cases. A nested scope puts the outer manager back when it ends.
class TViewManagerScope {
public:
    TViewManagerScope();
    ~TViewManagerScope();
    TViewManagerScope(const TViewManagerScope&) = delete;
    TViewManagerScope& operator=(const TViewManagerScope&) = delete;

    TViewManager& Manager() { return FManager; }

private:
    TViewManager FManager;
    TViewManager* FPrevious;
};
