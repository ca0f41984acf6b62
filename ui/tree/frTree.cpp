#include "ui/tree/frTree.h"

#include "database/ServerList.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/xXML.h"
#include "platform/Pictures.h"
#include "ui/dialogs/PictureBox.h"
#include "ui/tree/DBTreeModel.h"
#include "ui/tree/DataView.h"
#include "ui/tree/WholeTextCopy.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Publishes on the program's bus while there is one (nothing once the project module has gone).
void Publish(const QString& Subject, const QVariant& Data) {
    if (ProjectMessageBus) ProjectMessageBus->Publish(Subject, Data);
}

bool SameToken(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// The tree's view. The copy key copies the current node's whole caption, where the view's own copy would
// take the text the node shows: a name cut short, its line breaks marked.
class DBTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!CopyWholeText(*this, event)) QTreeView::keyPressEvent(event);
    }
};

} // namespace

TTreeFrame::TTreeFrame(QWidget* AOwner) : QWidget(AOwner) {
    setObjectName(QStringLiteral("TreeFrame"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    setPalette(colours);

    pmServer = new QMenu(this);
    pmServer->setObjectName(QStringLiteral("pmServer"));
    // F4 is the main window's key; the menu shows it without holding a second shortcut of its own.
    miSQLEditor = pmServer->addAction(QStringLiteral("SQL Editor\tF4"));
    miSQLEditor->setObjectName(QStringLiteral("miSQLEditor"));
    miDisconnect = pmServer->addAction(QStringLiteral("Disconnect"));
    miDisconnect->setObjectName(QStringLiteral("miDisconnect"));
    pmServer->addSeparator()->setObjectName(QStringLiteral("si1"));
    miRemove = pmServer->addAction(QStringLiteral("Remove"));
    miRemove->setObjectName(QStringLiteral("miRemove"));
    miRemove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    miRemove->setShortcutContext(Qt::WidgetShortcut);
    connect(miSQLEditor, &QAction::triggered, this,
            [this] { AppErrors::Guard([this] { miSQLEditorClick(); }); });
    connect(miDisconnect, &QAction::triggered, this,
            [this] { AppErrors::Guard([this] { miDisconnectClick(); }); });
    connect(miRemove, &QAction::triggered, this, [this] { AppErrors::Guard([this] { miRemoveClick(); }); });

    FModel = new TDBTreeModel(this);
    FTree = new DBTreeView(this);
    FTree->setObjectName(QStringLiteral("DBTree"));
    FTree->setFrameShape(QFrame::NoFrame);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(true);
    FTree->setUniformRowHeights(true);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The focused node shows its selected look behind its caption alone, as in the file browser.
    FTree->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Captions are not cut to the panel: the column is as wide as the widest caption shown and the tree
    // scrolls sideways to it.
    FTree->header()->setStretchLastSection(false);
    FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A double click expands or collapses the node in TreeDblClick, after the object's page.
    FTree->setExpandsOnDoubleClick(false);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->setModel(FModel);
    // Ctrl+Del removes only while the tree has the focus.
    FTree->addAction(miRemove);
    connect(FTree, &QTreeView::expanded, this, &TTreeFrame::TreeExpanding);
    connect(FTree, &QTreeView::doubleClicked, this, &TTreeFrame::TreeDblClick);
    connect(FTree, &QWidget::customContextMenuRequested, this, &TTreeFrame::TreeGetPopupMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTree);

    LoadTree();
    if (ProjectMessageBus) {
        ProjectMessageBus->Subscribe(QStringLiteral("servers.change"),
                                     TMessageBusClientEvent(this, &TTreeFrame::ServersChanged));
        ProjectMessageBus->Subscribe(QStringLiteral("server.state"),
                                     TMessageBusClientEvent(this, &TTreeFrame::ConnectionStateChanged));
    }
}

TTreeFrame::~TTreeFrame() {
    if (ProjectMessageBus) ProjectMessageBus->Unsubscribe(this);
}

void TTreeFrame::LoadTree() {
    // The popup belongs to a node the reload frees.
    pmServer->hide();
    std::vector<TServerProducer::TUnknownServer> unknown = FModel->LoadTree();
    if (FModel->rowCount() > 0) FTree->setCurrentIndex(FModel->index(0, 0));
    UpdateEmptyImage();

    // Each bad element is reported once, not at every reload while it stays in the list.
    std::erase_if(FReported, [](const std::weak_ptr<const void>& token) { return token.expired(); });
    QStringList messages;
    for (const auto& server : unknown) {
        std::weak_ptr<const void> token = ProjectData->ListOfServers().Token(server.Node);
        if (std::any_of(FReported.begin(), FReported.end(),
                        [&](const auto& reported) { return SameToken(reported, token); }))
            continue;
        FReported.push_back(token);
        messages << server.Message;
    }
    if (!messages.isEmpty()) AppErrors::HandleException(Exception(messages.join(u'\n')));
}

bool TTreeFrame::IsEmpty() const {
    return FModel->rowCount() == 0;
}

void TTreeFrame::UpdateEmptyImage() {
    if (!IsEmpty()) {
        FTree->show();
        delete FEmptyImage;
        FEmptyImage = nullptr;
        return;
    }
    FTree->hide();
    if (!FEmptyImage) {
        // A picture that cannot be read leaves the box blank; nothing is reported.
        FEmptyImage = new TPictureBox(Pictures::ResourceOf(QStringLiteral("DBTREEIMAGE")),
                                      QMargins(32, 16, 32, 16), this);
        FEmptyImage->setObjectName(QStringLiteral("EmptyImage"));
        layout()->addWidget(FEmptyImage);
    }
}

void TTreeFrame::ServersChanged(IMessageBus*, const QString&, const QVariant& Data) {
    AppErrors::Guard([&] {
        LoadTree();
        // A database just added is scrolled into view; the element is only compared, never read.
        const void* added = Data.isNull() ? nullptr : VariantToObject(Data);
        for (int row = 0; added && row < FModel->rowCount(); ++row) {
            const QModelIndex root = FModel->index(row, 0);
            auto* item = static_cast<TServerViewItem*>(FModel->ViewItem(root));
            if (item->Server()->GetNode() == added) FTree->scrollTo(root);
        }
    });
}

void TTreeFrame::ConnectionStateChanged(IMessageBus*, const QString&, const QVariant& Data) {
    // The connection is only compared, never called: it may belong to no root any more.
    const void* connect = VariantToObject(Data);
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const QModelIndex root = FModel->index(row, 0);
        auto* item = static_cast<TServerViewItem*>(FModel->ViewItem(root));
        if (item->Server()->GetConnect().get() == connect) FModel->FontChanged(root);
    }
}

void TTreeFrame::TreeExpanding(const QModelIndex& Index) {
    const QPersistentModelIndex node = Index;
    const QScopedValueRollback<QPersistentModelIndex> expanding(FExpanding, node);
    if (!AppErrors::Guard([&] { FModel->Expand(node); }) && node.isValid() && !FModel->IsFilled(node))
        FTree->collapse(node); // so that the next click expands it again
}

void TTreeFrame::TreeDblClick(const QModelIndex& Index) {
    const QPersistentModelIndex node = Index;
    // The double click also expands or collapses the node, unless the object's page found the object
    // unreadable: reading its children would fail the same way (a view whose query no longer compiles) and
    // report it a second time.
    if (OpenObject() && node.isValid() && FModel->hasChildren(node))
        FTree->setExpanded(node, !FTree->isExpanded(node));
}

bool TTreeFrame::OpenObject() {
    bool readable = true;
    AppErrors::Guard([&] {
        const QModelIndex focused = FTree->currentIndex();
        TxmlNode* scheme = FModel->SchemeNode(focused);
        const auto* item = dynamic_cast<TDefaultViewItem*>(FModel->ViewItem(focused));
        if (!ProjectMessageBus || !scheme || !item || scheme->GetAttr(QStringLiteral("action")).isEmpty())
            return;
        const std::shared_ptr<IOutputValue> outcome = ProjectMessageBus->CreateOutputValue(true);
        const auto readOutcome = qScopeGuard([&] { readable = outcome->GetValue().toBool(); });
        ProjectMessageBus->Publish(QStringLiteral("request.frame"),
                                   QVariantList{QStringLiteral("ObjectAction"),
                                                QVariant::fromValue(item->Data()), ObjectToVariant(scheme),
                                                QVariant::fromValue(outcome)});
    });
    return readable;
}

void TTreeFrame::TreeGetPopupMenu(const QPoint& Pos) {
    const QModelIndex node = FTree->indexAt(Pos);
    if (!dynamic_cast<TServerViewItem*>(FModel->ViewItem(node))) return;
    // The commands act on the current root: the root clicked becomes current first.
    FTree->setCurrentIndex(node);
    pmServer->popup(FTree->viewport()->mapToGlobal(Pos));
}

QModelIndex TTreeFrame::CurrentRoot() const {
    const QModelIndex current = FTree->currentIndex();
    return dynamic_cast<TServerViewItem*>(FModel->ViewItem(current)) ? current : QModelIndex();
}

void TTreeFrame::miSQLEditorClick() {
    const QModelIndex root = CurrentRoot();
    if (!root.isValid()) return;
    const auto server = static_cast<TServerViewItem*>(FModel->ViewItem(root))->Server();
    Publish(QStringLiteral("request.sql.editor"), ObjectToVariant(server->GetConnect().get()));
}

void TTreeFrame::miDisconnectClick() {
    const QModelIndex root = CurrentRoot();
    if (!root.isValid()) return;
    const std::shared_ptr<TDBConnectProperties> connect =
        static_cast<TServerViewItem*>(FModel->ViewItem(root))->Server()->GetConnect();
    connect->Disconnect();
    FTree->collapse(root);
    FModel->ClearChildren(root);
    Publish(QStringLiteral("server.disconnect"), ObjectToVariant(connect.get()));
}

void TTreeFrame::miRemoveClick() {
    const QModelIndex root = CurrentRoot();
    if (!root.isValid()) return;
    TxmlNode* server = static_cast<TServerViewItem*>(FModel->ViewItem(root))->Server()->GetNode();
    // Saves the list and publishes "servers.change", on which the tree reloads: nothing of the old nodes
    // is touched after this call.
    if (server) ProjectData->RemoveServer(server);
}

bool TTreeFrame::ServerIsDatabase() const {
    return !TDBTreeModel::SchemeLevel(TDBTreeModel::RootSchemeNode(), QStringLiteral("database"));
}

void TTreeFrame::RunSQLEditor() {
    const bool wantServer = ServerIsDatabase();
    const QModelIndex start = FExpanding.isValid() ? QModelIndex(FExpanding) : FTree->currentIndex();
    for (QModelIndex node = start; node.isValid(); node = node.parent()) {
        const auto* item = dynamic_cast<TDefaultViewItem*>(FModel->ViewItem(node));
        if (!item) continue;
        const bool fits = wantServer ? SupportsItem<IServerDataItem>(item->Data()) != nullptr
                                     : SupportsItem<IDatabaseDataItem>(item->Data()) != nullptr;
        if (!fits) continue;
        Publish(QStringLiteral("request.frame"),
                QVariantList{QStringLiteral("SQLEditor"), QVariant::fromValue(item->Data()),
                             ObjectToVariant(FModel->SchemeNode(node))});
        return;
    }
}
