/*
 * View items and lists for the database tree. A server item exposes its data as a server. A
 * description item groups a data list under a caption with its count, and expands into a default
 * list of that data. RegisterDataViews registers the description list and links it to the table,
 * view and index classes, so each of those levels shows as one counted folder.
 */
#include "ui/tree/DataView.h"

std::shared_ptr<IServerDataItem> TServerViewItem::Server() const {
    return ItemAs<IServerDataItem>(Data());
}

TDescriptionViewItem::TDescriptionViewItem(const QString& ACaption, const cmProducer::TDataList& ADataList)
    : FCaption(ACaption) {
    for (const auto& item : ADataList)
        FDataList.Add(item);
}

TDescriptionViewItem::~TDescriptionViewItem() = default;

QString TDescriptionViewItem::Caption() const {
    // For example "Tables (12)".
    return FCaption + QStringLiteral(" (") + QString::number(FDataList.Count()) + u')';
}

std::unique_ptr<TViewList> TDescriptionViewItem::Expand() {
    auto list = std::make_unique<TDefaultViewList>(nullptr, this);
    list->Build(FDataList);
    return list;
}

void TDescriptionViewList::Build(const cmProducer::TDataList& DataList) {
    Assert(Link() != nullptr, QStringLiteral("DescriptionView is made through a link"), "DataView");
    // An empty data list adds no folder.
    if (DataList.Count() > 0) AddItem(std::make_unique<TDescriptionViewItem>(Link()->Caption(), DataList));
}

void RegisterDataViews() {
    const QString description = QStringLiteral("DescriptionView");
    RegisterClass<TViewListClasses, TDescriptionViewList>(description);
    ViewManager().AddLink(QStringLiteral("table"), QStringLiteral("Tables"))->Add(description);
    ViewManager().AddLink(QStringLiteral("view"), QStringLiteral("Views"))->Add(description);
    ViewManager().AddLink(QStringLiteral("index"), QStringLiteral("Indexes"))->Add(description);
}
