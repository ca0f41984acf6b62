#pragma once

#include "database/DBProducer.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <vector>

class TViewItem;
class TxmlNode;

// The item model of the database tree: one column of nodes, each holding a view item (owned by the node)
// and the scheme element of its level (not owned: the scheme document lives as long as the program).
//
// Nodes are filled on demand: a node shows an expand button (hasChildren) before it has rows, and Expand
// builds its children through the view item itself (a folder) or the producers its scheme element names.
// The view asks Expand when the user opens a node; canFetchMore stays false, so nothing else (a view's
// layout pass, a model checker) ever connects to a database behind the user's back.
//
// What it shows: DisplayRole the caption on one line (line breaks marked), a root's whole (the database's
// path) and any other node's cut as a cell shows it (ShownText: a name may be megabytes long),
// DecorationRole the picture of the project's tree image list, FontRole the item's font style,
// ForegroundRole its colour (none for the view's own colour), and for a root ToolTipRole its caption, the
// database's whole path. WholeTextRole gives the whole caption, as copying takes it.
class TDBTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TDBTreeModel(QObject* parent = nullptr);
    ~TDBTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every node by one root per server of the server list, each with the root-level scheme
    // element. The new roots are built before the old nodes go, so a failure keeps the old tree. Elements
    // of an unknown server kind get no root and are returned, untouched.
    std::vector<TServerProducer::TUnknownServer> LoadTree();

    // Fills the node at Index unless it is filled already. All its children are built first and inserted
    // at once; "server.connect" of a connection opened on the way is published last, when the model is
    // whole again (a subscriber may even reload it). A failure raises and leaves the node unfilled, with
    // its expand button, so a later expansion tries again; nothing built before the failure is shown.
    void Expand(const QModelIndex& Index);
    // True once the node has been filled (and not emptied since).
    bool IsFilled(const QModelIndex& Index) const;
    // Frees the node's children and makes it unfilled again.
    void ClearChildren(const QModelIndex& Index);
    // Tells the views that the node's font and colour may have changed: a root shows whether its
    // connection is open.
    void FontChanged(const QModelIndex& Index);

    // The node's view item and scheme element; null for an invalid index.
    TViewItem* ViewItem(const QModelIndex& Index) const;
    TxmlNode* SchemeNode(const QModelIndex& Index) const;
    // The root above Index (Index itself for a root).
    QModelIndex RootIndex(const QModelIndex& Index) const;

    // The root level of the scheme: the first "node" child of "tree" whose "class" is "server"; null when
    // there is no project, no "tree" or no such node.
    static TxmlNode* RootSchemeNode();
    // The first "node" child of Parent whose "class" is ClassName (A to Z folded); null when none or no
    // Parent.
    static TxmlNode* SchemeLevel(TxmlNode* Parent, const QString& ClassName);

private:
    struct TNode;

    TNode* NodeOf(const QModelIndex& Index) const;
    QModelIndex IndexOf(const TNode* Node) const;
    std::vector<std::unique_ptr<TNode>> ExpandNode(TNode& Node) const;
    void ExpandSchemeNode(TNode& Node, TxmlNode* Scheme, std::vector<std::unique_ptr<TNode>>& Children) const;
    static void AddViewItems(std::vector<std::unique_ptr<TViewItem>> Items, TxmlNode* Scheme,
                             std::vector<std::unique_ptr<TNode>>& Children);
    static std::unique_ptr<TNode> AddNode(std::unique_ptr<TViewItem> Item, TxmlNode* Scheme);
    void Adopt(TNode& Parent, std::vector<std::unique_ptr<TNode>> Children);
    QIcon Icon(const QString& ImageName) const;

    std::unique_ptr<TNode> FRoot;
};
