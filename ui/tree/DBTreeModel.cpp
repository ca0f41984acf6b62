/*
 * A lazily filled one-column Qt tree model over TNode objects. The invisible FRoot holds one root
 * per server, built by LoadTree. A node's children are built only when Expand is called, either
 * through its view item's own expansion or through the producers named by the "node" elements of
 * its scheme level. Each index carries its TNode pointer, and each node stores its Parent and Row,
 * so parent() needs no search. Nodes are built apart from the model and inserted only between
 * begin and end notifications, by Adopt or by LoadTree's reset.
 */
#include "ui/tree/DBTreeModel.h"

#include "database/dmProject.h"
#include "foundation/CellText.h"
#include "foundation/ItemRoles.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"
#include "ui/dialogs/PlainToolTip.h"
#include "ui/tree/DataView.h"

#include <QBrush>
#include <QFont>

// Indexes hold a raw pointer to their node, and IndexOf builds a node's index from Row, so Row
// must equal the node's position in Parent->Children.
struct TDBTreeModel::TNode {
    std::unique_ptr<TViewItem> Item; // null for the invisible top node
    // The scheme level that produced this node; its "node" children describe the levels built
    // below it when the item does not expand itself.
    TxmlNode* Scheme = nullptr;
    TNode* Parent = nullptr;
    int Row = 0;
    bool HasChildren = false; // the expand button of an unfilled node
    // Until set, hasChildren answers from HasChildren; afterwards from Children.
    bool Filled = false;
    std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

// Only the style flags are carried over; family and size stay those of a default QFont.
QFont FontOf(const TFontProperties& Properties) {
    QFont font;
    if (Properties.Style & fsBold) font.setBold(true);
    if (Properties.Style & fsItalic) font.setItalic(true);
    if (Properties.Style & fsUnderline) font.setUnderline(true);
    if (Properties.Style & fsStrikeOut) font.setStrikeOut(true);
    return font;
}

} // namespace

TDBTreeModel::TDBTreeModel(QObject* parent) : QAbstractItemModel(parent), FRoot(std::make_unique<TNode>()) {
    // The top node counts as filled from the start, so hasChildren on the invisible root reports
    // its actual children.
    FRoot->Filled = true;
}

TDBTreeModel::~TDBTreeModel() = default;

// --- The node structure

TDBTreeModel::TNode* TDBTreeModel::NodeOf(const QModelIndex& Index) const {
    if (!Index.isValid()) return nullptr;
    Q_ASSERT(Index.model() == this);
    return static_cast<TNode*>(Index.internalPointer());
}

QModelIndex TDBTreeModel::IndexOf(const TNode* Node) const {
    // Both null and the top node map to the invalid index, which Qt uses for the invisible root.
    if (!Node || Node == FRoot.get()) return {};
    return createIndex(Node->Row, 0, const_cast<TNode*>(Node));
}

QModelIndex TDBTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
    // Only column 0 exists; any other column or a row out of range gives the invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) return {};
    return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TDBTreeModel::parent(const QModelIndex& child) const {
    const TNode* node = NodeOf(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TDBTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column-0 indexes have children.
    if (parent.column() > 0) return 0;
    const TNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
    return static_cast<int>(node->Children.size());
}

int TDBTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TDBTreeModel::hasChildren(const QModelIndex& parent) const {
    if (parent.column() > 0) return false;
    const TNode* node = parent.isValid() ? NodeOf(parent) : FRoot.get();
    // An unfilled node reports the guess made in AddNode, so the view draws an expand button
    // before anything is built; once filled, a node whose expansion gave nothing loses its button.
    return node->Filled ? !node->Children.empty() : node->HasChildren;
}

Qt::ItemFlags TDBTreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TDBTreeModel::data(const QModelIndex& index, int role) const {
    const TNode* node = NodeOf(index);
    if (!node) return {};
    TViewItem& item = *node->Item;
    switch (role) {
    case Qt::DisplayRole:
        // On one line, line breaks marked, focused or not. A root shows its database's whole path, to which
        // the tree scrolls sideways; any other node shows a name, which may be megabytes long, cut as a cell
        // shows it, so laying it out and measuring it cost what its shown part costs.
        return node->Parent == FRoot.get() ? OneLineText(item.Caption()) : ShownText(item.Caption());
    case WholeTextRole:
        return item.Caption();
    case Qt::DecorationRole: {
        const QIcon icon = Icon(item.ImageName());
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::FontRole:
        if (const TFontProperties* font = item.Font()) return FontOf(*font);
        return {};
    case Qt::ForegroundRole:
        // clNone means no colour of its own, so the view's foreground is used.
        if (const TFontProperties* font = item.Font(); font && font->Color != clNone)
            return QBrush(ColorToQColor(font->Color));
        return {};
    case Qt::ToolTipRole:
        // A root's caption is its database's whole path, shown as written.
        if (node->Parent == FRoot.get()) return PlainToolTip(item.Caption());
        return {};
    default:
        return {};
    }
}

QIcon TDBTreeModel::Icon(const QString& ImageName) const {
    // Without project data there is no icon.
    return ProjectData ? ProjectData->ilTree.IconOf(ImageName) : QIcon();
}

TViewItem* TDBTreeModel::ViewItem(const QModelIndex& Index) const {
    const TNode* node = NodeOf(Index);
    return node ? node->Item.get() : nullptr;
}

TxmlNode* TDBTreeModel::SchemeNode(const QModelIndex& Index) const {
    const TNode* node = NodeOf(Index);
    return node ? node->Scheme : nullptr;
}

bool TDBTreeModel::IsFilled(const QModelIndex& Index) const {
    const TNode* node = NodeOf(Index);
    return node && node->Filled;
}

QModelIndex TDBTreeModel::RootIndex(const QModelIndex& Index) const {
    const TNode* node = NodeOf(Index);
    if (!node) return {};
    // Walks up until the parent is the top node.
    while (node->Parent != FRoot.get())
        node = node->Parent;
    return IndexOf(node);
}

TxmlNode* TDBTreeModel::RootSchemeNode() {
    TxmlNode* tree = ProjectData && ProjectData->XML() ? ProjectData->XML()->FindNode("tree") : nullptr;
    return SchemeLevel(tree, QStringLiteral("server"));
}

TxmlNode* TDBTreeModel::SchemeLevel(TxmlNode* Parent, const QString& ClassName) {
    // A null Parent skips the loop and gives null.
    for (int i = 0; Parent && i < Parent->Count(); ++i) {
        TxmlNode* node = Parent->GetNodes(i);
        if (node->NodeType() == xnText && node->IsName(QStringLiteral("node")) &&
            SameTextAnsi(node->GetAttr(QStringLiteral("class")), ClassName))
            return node;
    }
    return nullptr;
}

// --- Building nodes

// A node shows an expand button when its level has anything below it in the scheme (even a comment) or
// its item expands by itself.
std::unique_ptr<TDBTreeModel::TNode> TDBTreeModel::AddNode(std::unique_ptr<TViewItem> Item,
                                                           TxmlNode* Scheme) {
    auto node = std::make_unique<TNode>();
    // Computed before the next line moves Item out of its parameter.
    node->HasChildren = (Scheme && Scheme->Count() > 0) || Item->CanExpand();
    node->Item = std::move(Item);
    node->Scheme = Scheme;
    return node;
}

void TDBTreeModel::AddViewItems(std::vector<std::unique_ptr<TViewItem>> Items, TxmlNode* Scheme,
                                std::vector<std::unique_ptr<TNode>>& Children) {
    Children.reserve(Children.size() + Items.size());
    for (auto& item : Items)
        Children.push_back(AddNode(std::move(item), Scheme));
}

std::vector<std::unique_ptr<TDBTreeModel::TNode>> TDBTreeModel::ExpandNode(TNode& Node) const {
    std::vector<std::unique_ptr<TNode>> children;
    // An item that expands itself takes precedence over the scheme; its children keep this node's
    // scheme element, and a null list gives no children.
    if (Node.Item->CanExpand()) {
        if (std::unique_ptr<TViewList> list = Node.Item->Expand())
            AddViewItems(list->TakeItems(), Node.Scheme, children);
        return children;
    }
    // Scheme expansion needs a TDefaultViewItem, whose Data is handed to the producers.
    if (!Node.Scheme || !dynamic_cast<TDefaultViewItem*>(Node.Item.get()))
        throw Exception(QStringLiteral("Can not expand node"));
    // Each "node" level below this one adds its children in scheme order.
    for (int i = 0; i < Node.Scheme->Count(); ++i) {
        TxmlNode* level = Node.Scheme->GetNodes(i);
        if (level->NodeType() == xnText && level->IsName(QStringLiteral("node")))
            ExpandSchemeNode(Node, level, children);
    }
    return children;
}

void TDBTreeModel::ExpandSchemeNode(TNode& Node, TxmlNode* Scheme,
                                    std::vector<std::unique_ptr<TNode>>& Children) const {
    const QString className = Scheme->GetAttr(QStringLiteral("class"));
    // ExpandNode has checked that the item is a TDefaultViewItem before calling here.
    const auto& parentData = static_cast<TDefaultViewItem&>(*Node.Item).Data();
    const std::unique_ptr<TDataProducer> producer = CreateObject<TProducerClasses>(className, parentData);
    Assert(producer != nullptr, QStringLiteral("Can not find data producer for class \"") + className + u'"',
           "frTree");
    const std::unique_ptr<cmProducer::TDataList> data = producer->Build();
    TViewLink* link = ViewManager().GetLink(className);
    // A link registered for the class supplies the list, for example DescriptionView for "table";
    // otherwise a default list over the parent item. A null list from the link adds nothing.
    std::unique_ptr<TViewList> list =
        link ? link->Next(nullptr) : std::make_unique<TDefaultViewList>(nullptr, Node.Item.get());
    if (!list) return;
    list->Build(*data);
    AddViewItems(list->TakeItems(), Scheme, Children);
}

void TDBTreeModel::Adopt(TNode& Parent, std::vector<std::unique_ptr<TNode>> Children) {
    // Parent and Row are set before the insert is announced. Rows continue after the existing
    // ones: a parent with 3 children adopting 2 gets rows 3 and 4. Expand calls this only with a
    // non-empty vector.
    const int first = static_cast<int>(Parent.Children.size());
    int row = first;
    for (auto& child : Children) {
        child->Parent = &Parent;
        child->Row = row++;
    }
    beginInsertRows(IndexOf(&Parent), first, row - 1);
    for (auto& child : Children)
        Parent.Children.push_back(std::move(child));
    endInsertRows();
}

// --- Loading, filling and emptying

std::vector<TServerProducer::TUnknownServer> TDBTreeModel::LoadTree() {
    std::vector<TServerProducer::TUnknownServer> unknown;
    // Servers of an unknown kind are collected into unknown instead of becoming roots.
    const std::unique_ptr<cmProducer::TDataList> servers = TServerProducer(nullptr).BuildKnown(unknown);
    TxmlNode* scheme = RootSchemeNode();
    std::vector<std::unique_ptr<TNode>> roots;
    roots.reserve(size_t(servers->Count()));
    for (const auto& server : *servers) {
        roots.push_back(AddNode(std::make_unique<TServerViewItem>(server), scheme));
        roots.back()->Parent = FRoot.get();
        roots.back()->Row = static_cast<int>(roots.size()) - 1;
    }
    beginResetModel();
    // The old nodes, and with them the old server items, go once the model is whole; a connection the new
    // items took over stays.
    std::vector<std::unique_ptr<TNode>> old = std::exchange(FRoot->Children, std::move(roots));
    endResetModel();
    return unknown;
}

void TDBTreeModel::Expand(const QModelIndex& Index) {
    TNode* node = NodeOf(Index);
    if (!node || node->Filled) return;
    // Declared first, so the messages it holds go out last, also when the expansion fails.
    TConnectNoticeScope notices;
    // Persistent, so it follows the root if rows are inserted before it is used.
    const QPersistentModelIndex root = RootIndex(Index);
    try {
        std::vector<std::unique_ptr<TNode>> children = ExpandNode(*node);
        // Set before the notifications, so hasChildren already answers from the real children
        // while views react.
        node->Filled = true;
        if (children.empty())
            emit dataChanged(Index, Index); // the expand button goes
        else
            Adopt(*node, std::move(children));
    } catch (...) {
        FontChanged(root); // a connection may have opened before the failure
        throw;
    }
    // A connection opened by the expansion changes how the root is drawn.
    FontChanged(root);
    // Reached only on success, after the font update, so a subscriber sees a complete model.
    notices.Publish();
}

void TDBTreeModel::ClearChildren(const QModelIndex& Index) {
    TNode* node = NodeOf(Index);
    if (!node) return;
    std::vector<std::unique_ptr<TNode>> old;
    if (!node->Children.empty()) {
        // The removed nodes move into old and are freed only when the function returns, after the
        // views have been told.
        beginRemoveRows(Index, 0, static_cast<int>(node->Children.size()) - 1);
        old = std::exchange(node->Children, {});
        endRemoveRows();
    }
    // Unfilled again, so the expand-button guess applies and a later Expand rebuilds the children;
    // dataChanged lets the view redraw the button.
    node->Filled = false;
    emit dataChanged(Index, Index);
}

void TDBTreeModel::FontChanged(const QModelIndex& Index) {
    // Only the font and foreground roles are named, so views need not fetch the caption or icon
    // again.
    if (Index.isValid()) emit dataChanged(Index, Index, {Qt::FontRole, Qt::ForegroundRole});
}
