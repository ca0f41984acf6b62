#pragma once

#include "ui/tree/cmDataView.h"

// The view items and lists of this program's tree: server roots, and the folders ("Tables (12)") that
// gather the items of one producer call.

// A root of the tree: a server item.
class TServerViewItem : public TDefaultViewItem {
public:
    using TDefaultViewItem::TDefaultViewItem;
    // The data item as a server; EIntfCastError when it is none.
    std::shared_ptr<IServerDataItem> Server() const;
};

// A folder node: it keeps the items of one producer call and expands into them without asking the
// producer again.
class TDescriptionViewItem : public TViewItem {
public:
    // Keeps the caption and its own references to every item of ADataList, in order.
    TDescriptionViewItem(const QString& ACaption, const cmProducer::TDataList& ADataList);
    ~TDescriptionViewItem() override;

    bool CanExpand() const override { return true; }
    // The caption with the number of items taken when the folder was made: Tables (12).
    QString Caption() const override;
    QString ImageName() const override { return QStringLiteral("folder"); }
    // One default view item per kept item, in order.
    std::unique_ptr<TViewList> Expand() override;

    const cmProducer::TDataList& DataList() const { return FDataList; }

private:
    QString FCaption;
    cmProducer::TDataList FDataList;
};

// One folder holding the items, captioned by the list's link; nothing for an empty producer call. Made
// through a link only ("DescriptionView").
class TDescriptionViewList : public TViewList {
public:
    using TViewList::TViewList;
    void Build(const cmProducer::TDataList& DataList) override;
};

// Registers the view list "DescriptionView" and the links of the producers "table" ("Tables"), "view"
// ("Views") and "index" ("Indexes") to it. The class registry and the view manager must exist.
void RegisterDataViews();
