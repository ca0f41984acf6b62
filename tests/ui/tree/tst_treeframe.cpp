#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/xXML.h"
#include "platform/Skins.h"
#include "platform/SqliteDataSet.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/TextRecorder.h"
#include "support/ToolTips.h"
#include "support/ViewInput.h"
#include "ui/tree/DBTreeModel.h"
#include "ui/tree/DataView.h"
#include "ui/tree/frTree.h"
#include "ui/tree/vtSpTBX.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

namespace {

const char* const TwoTables = R"sql(
    create table t1 (id integer primary key, name text);
    create table t2 (x text);
    create index ix_t2 on t2 (x);
)sql";

// The program's table producer, counting its builds: each build queries the database.
class CountingTableProducer : public TTableProducer {
public:
    using TTableProducer::TTableProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override {
        ++Builds;
        return TTableProducer::Build();
    }
    static inline int Builds = 0;
};

// Every index of the database, for a scheme that gathers the indexes at the database's level.
class DatabaseIndexProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override {
        auto list = std::make_unique<cmProducer::TDataList>();
        for (auto query =
                 Server()->GetConnect()->OpenSQL("select name from sqlite_master where type = 'index'");
             !query->Eof(); query->Next()) {
            auto item = std::make_shared<TIndexDataItem>(Parent());
            item->SetText(query->Fields(0).AsString());
            list->Add(std::move(item));
        }
        return list;
    }
};

// A server kind that holds several databases, each with one table of its own.
class FakeServerConnect : public TDBServerConnectProperties {
public:
    std::unique_ptr<TDBConnectProperties> newInstance() const override {
        return std::make_unique<FakeServerConnect>();
    }
    void Connect(const QString&) override { FOpen = true; }
    void Disconnect() override { FOpen = false; }
    bool GetConnected() const override { return FOpen; }
    void GetDatabaseNames(QStringList& Items) override {
        Items << "first"
              << "second";
    }
    void GetTableNames(QStringList& Items) override { Items << GetDatabase() + "_t"; }

private:
    bool FOpen = false;
};

class FakeServerItem : public TServerDataItem {
public:
    FakeServerItem() : TServerDataItem(&TServerDataItem::ConnectClassOf<FakeServerConnect>) {}
};

struct Message {
    QString Subject;
    QVariant Data;
};

// Records what is published on the subjects the tree speaks or hears, in order. OnConnect runs on each
// "server.connect", as the main window's handler does.
struct BusRecorder : IMessageBusClient {
    QList<Message> Messages;
    std::function<void()> OnConnect;

    void HandleMessage(const QString& subject, const QVariant& data) override {
        Messages.append({subject, data});
        if (subject == "server.connect" && OnConnect) OnConnect();
    }
    QVariantList Of(const QString& subject) const {
        QVariantList found;
        for (const Message& message : Messages)
            if (message.Subject == subject) found << message.Data;
        return found;
    }
    QStringList Subjects() const {
        QStringList subjects;
        for (const Message& message : Messages)
            subjects << message.Subject;
        return subjects;
    }
};

const QStringList RecordedSubjects = {"server.connect", "server.disconnect", "request.frame",
                                      "request.sql.editor", "servers.change"};

std::shared_ptr<IDataItem> ItemOf(const QVariant& data) {
    return data.value<std::shared_ptr<IDataItem>>();
}

} // namespace

class TestTreeFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyListShowsThePicture();
    void levelsOfTheShippedScheme();
    void expressionIndexColumnIsCaptioned();
    void groupsOfADatabaseLevel();
    void firstExpansionConnectsOnceAndQueriesOnce();
    void doubleClick_data();
    void doubleClick();
    void disconnectEmptiesTheRoot();
    void removeRewritesTheServerList();
    void removeByKeyNeedsTheTreesFocus_data();
    void removeByKeyNeedsTheTreesFocus();
    void popupActsOnTheRootClicked();
    void f4IsTheMainWindowsKey();
    void unknownServerClassIsReportedOnce();
    void unknownSchemeClassLeavesTheNodeUnfilled();
    void failedConnectCanBeExpandedAgain();
    void connectSubscriberRunsOnAWholeModel();
    void editorRequestOfAnExpansionIsForTheExpandedDatabase();
    void editorOfADatabaseLevel_data();
    void editorOfADatabaseLevel();
    void addedDatabaseIsScrolledIntoView();
    void focusedNodeShowsTheSelectedLookBehindItsText();
    void longRootCaptionsScrollSideways();
    void rootToolTipShowsThePathAsWritten_data();
    void rootToolTipShowsThePathAsWritten();
    void namesOfSeveralLinesShowOnOneLine_data();
    void namesOfSeveralLinesShowOnOneLine();
    void longNamesShowCutAndCopyWhole_data();
    void longNamesShowCutAndCopyWhole();

private:
    QString MakeDatabase(const QString& name, const char* sql = TwoTables) const;
    QString WriteScheme(const QByteArray& tree) const;
    void Start(const QStringList& databases, const QString& schemeFolder = ShippedSchemeFolder(),
               bool databaseIndexes = false);
    QModelIndex Node(const QStringList& captions) const;
    QStringList Captions(const QModelIndex& parent = QModelIndex()) const;
    void Expand(const QModelIndex& index);
    void OpenPopup(const QModelIndex& index);
    std::shared_ptr<IServerDataItem> ServerOf(const QModelIndex& root) const;
    void SavePicture(const QString& name);

    std::optional<TempConfig> FConfig;
    std::optional<AppErrors::Replace> FErrorHandler;
    QStringList FErrors;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::shared_ptr<BusRecorder> FBus;
    std::unique_ptr<QWidget> FWindow;
    TTreeFrame* FFrame = nullptr;
    TDBTreeModel* FModel = nullptr;
    std::unique_ptr<QAbstractItemModelTester> FTester;
};

void TestTreeFrame::init() {
    FConfig.emplace();
    FErrors.clear();
    FErrorHandler.emplace([this](const QString& message) { FErrors << message; });
    CountingTableProducer::Builds = 0;
    ProductName = "Tamberlouvian";
}

void TestTreeFrame::cleanup() {
    FTester.reset();
    FWindow.reset();
    FFrame = nullptr;
    FModel = nullptr;
    if (ProjectMessageBus && FBus) ProjectMessageBus->Unsubscribe(FBus);
    FBus.reset();
    FProject.reset();
    FViews.reset();
    FClasses.reset();
    FErrorHandler.reset();
    FConfig.reset();
}

QString TestTreeFrame::MakeDatabase(const QString& name, const char* sql) const {
    return MakeSqliteFile(FConfig->path() + u'/' + name, sql);
}

QString TestTreeFrame::WriteScheme(const QByteArray& tree) const {
    const QString folder = FConfig->path() + "/scheme";
    QDir().mkpath(folder);
    WriteTestFile(folder + "/SQLite.xml", "<?xml version=\"1.0\"?>\n<tree>" + tree + "</tree>\n");
    return folder;
}

// The start-up of the program around the tree: registries, the project over a fresh data folder, the given
// databases in the server list, then the tree in a window, watched by the model checker.
void TestTreeFrame::Start(const QStringList& databases, const QString& schemeFolder, bool databaseIndexes) {
    if (!FClasses) FClasses.emplace();
    // Registered first, so these win over the program's own registrations of the same names.
    RegisterClass<TProducerClasses, CountingTableProducer>("table");
    if (databaseIndexes) RegisterClass<TProducerClasses, DatabaseIndexProducer>("index");
    RegisterProducers();
    RegisterSQLiteServer();
    FViews.emplace();
    RegisterDataViews();
    FProject = TProjectData::Create<TSQLiteProjectData>(schemeFolder);
    for (const QString& database : databases)
        FProject->AddDatabase(database);
    FBus = std::make_shared<BusRecorder>();
    ProjectMessageBus->Subscribe(RecordedSubjects, FBus);

    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    FFrame = new TTreeFrame(FWindow.get());
    layout->addWidget(FFrame);
    FModel = FFrame->Model();
    FTester = std::make_unique<QAbstractItemModelTester>(
        FModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    FWindow->resize(420, 360);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

QModelIndex TestTreeFrame::Node(const QStringList& captions) const {
    QModelIndex node;
    for (const QString& caption : captions) {
        const QModelIndex parent = node;
        node = ChildWithCaption(*FModel, parent, caption);
        if (!node.isValid()) qWarning() << "no node" << caption << "under" << Captions(parent);
    }
    return node;
}

QStringList TestTreeFrame::Captions(const QModelIndex& parent) const {
    QStringList captions;
    for (int row = 0; row < FModel->rowCount(parent); ++row)
        captions << FModel->index(row, 0, parent).data().toString();
    return captions;
}

// Expands a node as the user does: through the view.
void TestTreeFrame::Expand(const QModelIndex& index) {
    QVERIFY(index.isValid());
    FFrame->Tree()->expand(index);
}

// A right click on the node, as the view reports it.
void TestTreeFrame::OpenPopup(const QModelIndex& index) {
    QTreeView* tree = FFrame->Tree();
    tree->scrollTo(index);
    emit tree->customContextMenuRequested(tree->visualRect(index).center());
}

std::shared_ptr<IServerDataItem> TestTreeFrame::ServerOf(const QModelIndex& root) const {
    return static_cast<TServerViewItem*>(FModel->ViewItem(root))->Server();
}

// What the user sees, for a person to look at: in the build folder.
void TestTreeFrame::SavePicture(const QString& name) {
    const QString path = QCoreApplication::applicationDirPath() + "/" + name;
    QVERIFY(FWindow->grab().save(path));
}

// --- Cases

void TestTreeFrame::emptyListShowsThePicture() {
    Start({});
    QVERIFY(FFrame->IsEmpty());
    QVERIFY(FFrame->EmptyImage());
    QVERIFY(FFrame->Tree()->isHidden());
    SavePicture("tst_treeframe_empty.png");

    const QString a = MakeDatabase("a.db3");
    FProject->AddDatabase(a);
    QCOMPARE(Captions(), QStringList{a});
    QVERIFY(!FFrame->IsEmpty());
    QVERIFY(!FFrame->EmptyImage());
    QVERIFY(FFrame->Tree()->isVisible());
    QCOMPARE(FFrame->Tree()->currentIndex(), Node({a}));

    FFrame->miRemove->trigger();
    QVERIFY(FFrame->IsEmpty());
    QVERIFY(FFrame->EmptyImage());
    QVERIFY(FErrors.isEmpty());
}

// SQLite names no column for an expression of an index: the tree captions it "<expression>".
void TestTreeFrame::expressionIndexColumnIsCaptioned() {
    const QString a = MakeDatabase("a.db3", R"sql(
        create table child (note text, pa int);
        create index e on child (lower(note), pa);
    )sql");
    Start({a});
    const QStringList index{a, "Tables (1)", "child", "Indexes (1)", "e"};
    for (int depth = 1; depth <= index.size(); ++depth)
        Expand(Node(index.mid(0, depth)));
    QCOMPARE(Captions(Node(index)), (QStringList{"<expression>", "pa"}));
    QVERIFY(FErrors.isEmpty());
    SavePicture("tst_treeframe_expression.png");
}

// The shipped scheme: tables and views under a database, columns and indexes under a table, index columns
// under an index. A file without views shows no views folder.
void TestTreeFrame::levelsOfTheShippedScheme() {
    const QString a = MakeDatabase("a.db3");
    Start({a});
    const QModelIndex root = Node({a});
    QVERIFY(FModel->hasChildren(root));
    QCOMPARE(FModel->rowCount(root), 0);

    Expand(root);
    QCOMPARE(Captions(root), QStringList{"Tables (2)"});
    const QModelIndex tables = Node({a, "Tables (2)"});
    Expand(tables);
    QCOMPARE(Captions(tables), (QStringList{"t1", "t2"}));
    const QModelIndex t2 = Node({a, "Tables (2)", "t2"});
    Expand(t2);
    QCOMPARE(Captions(t2), (QStringList{"x: TEXT", "Indexes (1)"}));
    Expand(Node({a, "Tables (2)", "t2", "Indexes (1)"}));
    Expand(Node({a, "Tables (2)", "t2", "Indexes (1)", "ix_t2"}));
    QCOMPARE(Captions(Node({a, "Tables (2)", "t2", "Indexes (1)", "ix_t2"})), QStringList{"x"});
    QVERIFY(!FModel->hasChildren(Node({a, "Tables (2)", "t2", "Indexes (1)", "ix_t2", "x"})));

    for (const QModelIndex& node : {root, tables, t2, Node({a, "Tables (2)", "t2", "x: TEXT"})})
        QVERIFY(!node.data(Qt::DecorationRole).value<QIcon>().isNull());
    // Only the roots have a font of their own.
    QVERIFY(!tables.data(Qt::FontRole).isValid());
    QVERIFY(!tables.data(Qt::ForegroundRole).isValid());
    QVERIFY(FErrors.isEmpty());
    FFrame->Tree()->setCurrentIndex(t2);
    SavePicture("tst_treeframe_expanded.png");
    // The main window hooks the skinned painting onto the tree from outside.
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
    SkinVirtualTrees(FWindow.get());
    SavePicture("tst_treeframe_skinned.png");
}

void TestTreeFrame::groupsOfADatabaseLevel() {
    const QString scheme = WriteScheme(R"(<node class="server"><node class="table" action="table"/>
                                          <node class="view"/><node class="index"/></node>)");
    const QString a = MakeDatabase("a.db3");
    Start({a}, scheme, true);
    Expand(Node({a}));
    QCOMPARE(Captions(Node({a})), (QStringList{"Tables (2)", "Indexes (1)"}));
    QVERIFY(FErrors.isEmpty());
}

void TestTreeFrame::firstExpansionConnectsOnceAndQueriesOnce() {
    const QString a = MakeDatabase("a.db3");
    Start({a});
    const QModelIndex root = Node({a});
    QVERIFY(root.data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(root.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 0));
    QSignalSpy fontChanges(FModel, &QAbstractItemModel::dataChanged);

    Expand(root);
    const QVariantList connects = FBus->Of("server.connect");
    QCOMPARE(connects.size(), 1);
    QCOMPARE(VariantToObject(connects[0]), ServerOf(root)->GetConnect().get());
    QCOMPARE(root.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 0));
    QVERIFY(root.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!fontChanges.isEmpty()); // the view repaints the root in its new colour
    QCOMPARE(CountingTableProducer::Builds, 1);

    // Collapsing and expanding again shows what was built, without asking the database.
    Expand(Node({a, "Tables (2)"}));
    FFrame->Tree()->collapse(root);
    Expand(root);
    QVERIFY(FFrame->Tree()->isExpanded(root));
    QCOMPARE(Captions(root), QStringList{"Tables (2)"});
    QCOMPARE(Captions(Node({a, "Tables (2)"})), (QStringList{"t1", "t2"}));
    QCOMPARE(CountingTableProducer::Builds, 1);
    QCOMPARE(FBus->Of("server.connect").size(), 1);
}

void TestTreeFrame::doubleClick_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("expanded"); // the double click also expands a node that has children
    // clang-format off
    QTest::newRow("table") << QStringList{"Tables (2)", "t1"} << "t1" << true;
    QTest::newRow("folder") << QStringList{"Tables (2)"} << "" << true;
    QTest::newRow("root: a level without action") << QStringList{} << "" << true;
    QTest::newRow("column: a level without action") << QStringList{"Tables (2)", "t1", "name: TEXT"} << "" << false;
    // clang-format on
}

void TestTreeFrame::doubleClick() {
    QFETCH(QStringList, path);
    QFETCH(QString, requested);
    QFETCH(bool, expanded);
    const QString a = MakeDatabase("a.db3");
    Start({a});
    path.prepend(a);
    for (int depth = 1; depth < path.size(); ++depth)
        Expand(Node(path.mid(0, depth)));
    const QModelIndex node = Node(path);
    QVERIFY(node.isValid());
    FBus->Messages.clear();

    QTreeView* tree = FFrame->Tree();
    DoubleClick(tree, node);
    QCOMPARE(tree->currentIndex(), node);
    QCOMPARE(tree->isExpanded(node), expanded);
    const QVariantList requests = FBus->Of("request.frame");
    if (requested.isEmpty()) {
        QVERIFY(requests.isEmpty());
        return;
    }
    QCOMPARE(requests.size(), 1);
    const QVariantList request = requests[0].toList();
    QCOMPARE(request.size(), 4);
    QCOMPARE(request[0].toString(), QString("ObjectAction"));
    QCOMPARE(ItemOf(request[1]), static_cast<TDefaultViewItem*>(FModel->ViewItem(node))->Data());
    QCOMPARE(ItemOf(request[1])->Caption(), requested);
    QCOMPARE(VariantToObject(request[2]), FModel->SchemeNode(node));
    // The page's answer: with no page to tell otherwise, the object counts as readable.
    const auto outcome = request[3].value<std::shared_ptr<IOutputValue>>();
    QVERIFY(outcome);
    QCOMPARE(outcome->GetValue(), QVariant(true));
}

void TestTreeFrame::disconnectEmptiesTheRoot() {
    const QString a = MakeDatabase("a.db3");
    Start({a});
    const QModelIndex root = Node({a});
    Expand(root);
    Expand(Node({a, "Tables (2)"}));
    const std::shared_ptr<TDBConnectProperties> connect = ServerOf(root)->GetConnect();
    FBus->Messages.clear();

    OpenPopup(root);
    FFrame->miDisconnect->trigger();
    QVERIFY(!connect->Connected());
    QCOMPARE(FModel->rowCount(root), 0);
    QVERIFY(FModel->hasChildren(root));
    QVERIFY(!FFrame->Tree()->isExpanded(root));
    QCOMPARE(root.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 0));
    QCOMPARE(FBus->Subjects(), QStringList{"server.disconnect"});
    QCOMPARE(VariantToObject(FBus->Messages[0].Data), connect.get());

    // Expanding again reconnects through the producers.
    Expand(root);
    QCOMPARE(Captions(root), QStringList{"Tables (2)"});
    QVERIFY(connect->Connected());
    QCOMPARE(FBus->Of("server.connect").size(), 1);
    QCOMPARE(CountingTableProducer::Builds, 2);
}

void TestTreeFrame::removeRewritesTheServerList() {
    const QString a = MakeDatabase("a.db3");
    const QString b = MakeDatabase("b.db3");
    Start({a, b});
    Expand(Node({b}));
    // What a page opened on b keeps.
    const std::shared_ptr<IServerDataItem> kept = ServerOf(Node({b}));
    QVERIFY(kept->GetNode());
    QSignalSpy reloads(FModel, &QAbstractItemModel::modelReset);

    OpenPopup(Node({b}));
    FFrame->miRemove->trigger();
    QCOMPARE(Captions(), QStringList{a});
    QCOMPARE(FFrame->Tree()->currentIndex(), Node({a}));
    QCOMPARE(reloads.size(), 1);
    const QByteArray saved = ReadTestFile(FProject->DataPath() + "servers.xml");
    QVERIFY(saved.contains(a.toUtf8()));
    QVERIFY(!saved.contains(b.toUtf8()));
    // The removed element is gone for whoever still holds its server item.
    QVERIFY(!kept->GetNode());
    QVERIFY(FErrors.isEmpty());
}

void TestTreeFrame::removeByKeyNeedsTheTreesFocus_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("roots");
    // clang-format off
    QTest::newRow("a root of the focused tree") << "root" << 1;
    QTest::newRow("a table of the focused tree") << "table" << 2;
    QTest::newRow("focus outside the tree") << "outside" << 2;
    // clang-format on
}

void TestTreeFrame::removeByKeyNeedsTheTreesFocus() {
    QFETCH(QString, focus);
    QFETCH(int, roots);
    const QString a = MakeDatabase("a.db3");
    const QString b = MakeDatabase("b.db3");
    Start({a, b});
    auto* outside = new QLineEdit(FWindow.get());
    FWindow->layout()->addWidget(outside);
    outside->show();
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));

    QTreeView* tree = FFrame->Tree();
    Expand(Node({b}));
    Expand(Node({b, "Tables (2)"}));
    tree->setCurrentIndex(focus == "table" ? Node({b, "Tables (2)", "t1"}) : Node({b}));
    (focus == "outside" ? static_cast<QWidget*>(outside) : tree)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(FModel->rowCount(), roots);
    if (roots == 1) QCOMPARE(Captions(), QStringList{a});
}

// A right click on a root makes it current, so its commands and the editor request that the main window
// answers from the focused node concern that root, not the one focused before.
void TestTreeFrame::popupActsOnTheRootClicked() {
    const QString a = MakeDatabase("a.db3");
    const QString b = MakeDatabase("b.db3");
    Start({a, b});
    QTreeView* tree = FFrame->Tree();
    QCOMPARE(tree->currentIndex(), Node({a}));
    Expand(Node({a}));

    // Below the roots there is no popup.
    OpenPopup(Node({a, "Tables (2)"}));
    QVERIFY(!FFrame->pmServer->isVisible());
    QCOMPARE(tree->currentIndex(), Node({a}));

    OpenPopup(Node({b}));
    QVERIFY(FFrame->pmServer->isVisible());
    QCOMPARE(tree->currentIndex(), Node({b}));
    FBus->Messages.clear();
    FFrame->miSQLEditor->trigger();
    FFrame->pmServer->hide();
    QCOMPARE(FBus->Subjects(), QStringList{"request.sql.editor"});
    QCOMPARE(VariantToObject(FBus->Messages[0].Data), ServerOf(Node({b}))->GetConnect().get());
    FFrame->RunSQLEditor(); // the main window's answer
    const QVariantList request = FBus->Of("request.frame").value(0).toList();
    QCOMPARE(request.value(0).toString(), QString("SQLEditor"));
    QCOMPARE(ItemOf(request.value(1)),
             std::static_pointer_cast<IDataItem>(
                 static_cast<TServerViewItem*>(FModel->ViewItem(Node({b})))->Data()));
    QCOMPARE(VariantToObject(request.value(2)), TDBTreeModel::RootSchemeNode());

    // A reload frees the node the popup was opened for: the popup goes with it.
    OpenPopup(Node({b}));
    QVERIFY(FFrame->pmServer->isVisible());
    FProject->AddDatabase(MakeDatabase("c.db3"));
    QVERIFY(!FFrame->pmServer->isVisible());
}

// The main window's "SQL" menu holds F4; the tree adds no second F4 that would make the key ambiguous.
void TestTreeFrame::f4IsTheMainWindowsKey() {
    const QString a = MakeDatabase("a.db3");
    Start({a});
    QAction editor("SQL Editor");
    editor.setShortcut(Qt::Key_F4);
    FWindow->addAction(&editor);
    QSignalSpy triggered(&editor, &QAction::triggered);
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    FFrame->Tree()->setFocus();
    QTest::keyClick(FFrame->Tree(), Qt::Key_F4);
    QCOMPARE(triggered.size(), 1);
    QVERIFY(FFrame->miSQLEditor->text().endsWith("\tF4"));
}

void TestTreeFrame::unknownServerClassIsReportedOnce() {
    const QString a = MakeDatabase("a.db3");
    const QString b = MakeDatabase("b.db3");
    const QString dataFolder = FConfig->path() + "/Marquellion/Tamberlouvian";
    QDir().mkpath(dataFolder);
    const QByteArray bad = R"(<server class="oracle" server="/x/y.ora" user="scott" />)";
    WriteTestFile(dataFolder + "/servers.xml",
                  "<?xml version=\"1.0\"?>\n<servers>\n  <server class=\"SQLite\" server=\"" + a.toUtf8() +
                      "\"/>\n  " + bad + "\n  <server class=\"SQLite\" server=\"" + b.toUtf8() +
                      "\"/>\n</servers>\n");
    Start({});
    QCOMPARE(Captions(), (QStringList{a, b}));
    QCOMPARE(FErrors, QStringList{"The server class oracle not found"});

    // Later reloads load the list again without a second report; the element stays as it was.
    const QString c = MakeDatabase("c.db3");
    FProject->AddDatabase(c);
    QCOMPARE(Captions(), (QStringList{a, b, c}));
    QCOMPARE(FErrors.size(), 1);
    QVERIFY(ReadTestFile(dataFolder + "/servers.xml").contains(bad));
}

// A level whose class names no producer fails the expansion with its message. Nothing built before it is
// shown: the node stays unfilled and can be expanded again.
void TestTreeFrame::unknownSchemeClassLeavesTheNodeUnfilled() {
    const QString scheme =
        WriteScheme(R"(<node class="server"><node class="table"/><node class="nosuch"/></node>)");
    const QString a = MakeDatabase("a.db3");
    Start({a}, scheme);
    const QModelIndex root = Node({a});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Expand(root);
        QCOMPARE(FErrors.size(), attempt);
        QCOMPARE(FErrors.last(), QString("Can not find data producer for class \"nosuch\""));
        QCOMPARE(FModel->rowCount(root), 0);
        QVERIFY(!FModel->IsFilled(root));
        QVERIFY(FModel->hasChildren(root));
        QVERIFY(!FFrame->Tree()->isExpanded(root));
    }
    // The table producer had opened the connection before the failure: that is announced, once.
    QCOMPARE(FBus->Of("server.connect").size(), 1);
    QCOMPARE(root.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 0));
}

void TestTreeFrame::failedConnectCanBeExpandedAgain() {
    const QString a = FConfig->path() + "/broken.db3";
    WriteTestFile(a, QByteArray(4096, 'x'));
    Start({a});
    const QModelIndex root = Node({a});
    Expand(root);
    QCOMPARE(FErrors.size(), 1);
    QCOMPARE(FErrors[0], "Cannot open file " + a + ": file is not a database.");
    QVERIFY(FBus->Of("server.connect").isEmpty());
    QCOMPARE(FModel->rowCount(root), 0);
    QVERIFY(FModel->hasChildren(root));
    QVERIFY(!FFrame->Tree()->isExpanded(root));

    MakeSqliteFile(a, TwoTables);
    Expand(root);
    QCOMPARE(Captions(root), QStringList{"Tables (2)"});
    QCOMPARE(FBus->Of("server.connect").size(), 1);
    QCOMPARE(FErrors.size(), 1);
}

// "server.connect" goes out once the rows are in, outside any insertion; a subscriber that fails is
// reported and leaves the expanded node whole.
void TestTreeFrame::connectSubscriberRunsOnAWholeModel() {
    const QString a = MakeDatabase("a.db3");
    Start({a});
    bool inserting = false;
    connect(FModel, &QAbstractItemModel::rowsAboutToBeInserted, this, [&] { inserting = true; });
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [&] { inserting = false; });
    const QModelIndex root = Node({a});
    QStringList seen;
    FBus->OnConnect = [&] {
        seen = Captions(root);
        QVERIFY(!inserting);
        throw Exception("the page could not open");
    };
    Expand(root);
    QCOMPARE(seen, QStringList{"Tables (2)"});
    QCOMPARE(FErrors, QStringList{"the page could not open"});
    QVERIFY(FModel->IsFilled(root));
    QVERIFY(FFrame->Tree()->isExpanded(root));
    QCOMPARE(Captions(root), QStringList{"Tables (2)"});
}

// The main window answers "server.connect" with the tree's editor request. A click on b's button leaves the
// focus in database a; the expansion connects b, so b's editor opens, not a's. Outside an expansion the
// request starts at the focused node.
void TestTreeFrame::editorRequestOfAnExpansionIsForTheExpandedDatabase() {
    const QString a = MakeDatabase("a.db3");
    const QString b = MakeDatabase("b.db3");
    Start({a, b});
    FBus->OnConnect = [this] { FFrame->RunSQLEditor(); };
    Expand(Node({a}));
    Expand(Node({a, "Tables (2)"}));
    Expand(Node({a, "Tables (2)", "t1"}));
    FFrame->Tree()->setCurrentIndex(Node({a, "Tables (2)", "t1", "name: TEXT"}));
    FBus->Messages.clear();

    Expand(Node({b}));
    QCOMPARE(FBus->Subjects(), (QStringList{"server.connect", "request.frame"}));
    QCOMPARE(VariantToObject(FBus->Messages[0].Data), ServerOf(Node({b}))->GetConnect().get());
    QCOMPARE(ItemOf(FBus->Messages[1].Data.toList().value(1))->Caption(), b);
    QCOMPARE(FFrame->Tree()->currentIndex(), QModelIndex(Node({a, "Tables (2)", "t1", "name: TEXT"})));

    FBus->Messages.clear();
    FFrame->RunSQLEditor();
    const QVariantList request = FBus->Of("request.frame").value(0).toList();
    QCOMPARE(request.value(0).toString(), QString("SQLEditor"));
    QCOMPARE(ItemOf(request.value(1))->Caption(), a);

    // Without a focused node there is nothing to open.
    FFrame->Tree()->setCurrentIndex(QModelIndex());
    FBus->Messages.clear();
    FFrame->RunSQLEditor();
    QVERIFY(FBus->Messages.isEmpty());
}

void TestTreeFrame::editorOfADatabaseLevel_data() {
    QTest::addColumn<QStringList>("focus");
    QTest::addColumn<QString>("editor");
    // clang-format off
    QTest::newRow("a table of a database") << QStringList{"first", "Tables (1)", "first_t"} << "first";
    QTest::newRow("a database") << QStringList{"second"} << "second";
    QTest::newRow("the server above the databases") << QStringList{} << "";
    // clang-format on
}

// Under a scheme with a database level, the editor opens for the nearest database, not for the server.
void TestTreeFrame::editorOfADatabaseLevel() {
    QFETCH(QStringList, focus);
    QFETCH(QString, editor);
    const QString scheme = WriteScheme(R"(<node class="server"><node class="database"><node class="table"/>
                                          </node></node>)");
    const QString dataFolder = FConfig->path() + "/Marquellion/Tamberlouvian";
    QDir().mkpath(dataFolder);
    WriteTestFile(dataFolder + "/servers.xml", R"(<servers><server class="fake" server="host"/></servers>)");
    FClasses.emplace();
    RegisterClass<TServerClasses, FakeServerItem>("fake");
    Start({}, scheme);
    focus.prepend("host");
    for (int depth = 1; depth < focus.size(); ++depth)
        Expand(Node(focus.mid(0, depth)));
    FFrame->Tree()->setCurrentIndex(Node(focus));
    FBus->Messages.clear();

    FFrame->RunSQLEditor();
    const QVariantList requests = FBus->Of("request.frame");
    QCOMPARE(requests.size(), editor.isEmpty() ? 0 : 1);
    if (editor.isEmpty()) return;
    const std::shared_ptr<IDataItem> item = ItemOf(requests[0].toList().value(1));
    QCOMPARE(item->Caption(), editor);
    QVERIFY(SupportsItem<IDatabaseDataItem>(item));
}

void TestTreeFrame::addedDatabaseIsScrolledIntoView() {
    Start({});
    FWindow->resize(300, 160);
    QTreeView* tree = FFrame->Tree();
    for (int i = 0; i < 30; ++i) {
        const QString file = QString("/nowhere/db%1.db3").arg(i, 2, 10, QChar('0'));
        FProject->AddDatabase(file);
        QVERIFY(tree->viewport()->rect().contains(tree->visualRect(Node({file}))));
        QCOMPARE(tree->currentIndex().row(), 0);
    }
}

namespace {

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// The texts the viewport draws, with their boxes.

QList<RecordedText> DrawnTexts(QWidget* viewport) {
    TextRecorder recorder(viewport->size());
    viewport->render(&recorder);
    return recorder.Texts();
}

} // namespace

// Hooked to the skinned painting as the main window hooks it, the tree shows the node the user clicked in the
// skin's selected look behind its caption alone: not under its picture, not across the rest of the row.
void TestTreeFrame::focusedNodeShowsTheSelectedLookBehindItsText() {
    const QString path = MakeDatabase("shop.db3");
    Start({path});
    SkinVirtualTrees(FWindow.get());
    QTreeView* tree = FFrame->Tree();
    Expand(Node({path}));
    Expand(Node({path, "Tables (2)"}));
    const QModelIndex table = Node({path, "Tables (2)", "t1"});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(table).center());
    QCOMPARE(tree->currentIndex(), table);
    SavePicture("tst_treeframe_focused.png");

    const QImage image = tree->viewport()->grab().toImage();
    const QRect item = tree->visualRect(table);
    const int y = item.center().y();
    const Skins::SkinLook& selected = Skins::Current().Look(Skins::SkinPart::ItemSelected);
    const QColor body((selected.BodyTop.red() + selected.BodyBottom.red()) / 2,
                      (selected.BodyTop.green() + selected.BodyBottom.green()) / 2,
                      (selected.BodyTop.blue() + selected.BodyBottom.blue()) / 2);
    int from = -1, to = -1;
    for (int x = 0; x < image.width(); ++x)
        if (Near(image.pixelColor(x, y), body, 30)) {
            if (from < 0) from = x;
            to = x;
        }
    const int textWidth = QFontMetrics(table.data(Qt::FontRole).value<QFont>()).horizontalAdvance("t1");
    QVERIFY(from >= item.left() + tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree));
    QVERIFY(to - from >= textWidth);
    QVERIFY(to - from <= textWidth + 12);
    const QColor base = tree->palette().color(QPalette::Base);
    QCOMPARE(image.pixelColor(to + 10, y), base);
    QCOMPARE(image.pixelColor(image.width() - 2, y), base);
    QCOMPARE(image.pixelColor(1, y), base);
}

// A root's caption is its file's whole path. In a narrow panel it is not cut: the tree scrolls sideways to
// its end, where the file's name shows, and the whole path is the root's tool tip.
void TestTreeFrame::longRootCaptionsScrollSideways() {
    const QString path = MakeDatabase("a_database_with_a_name_longer_than_the_panel_is_wide.db3");
    Start({path});
    FWindow->resize(200, 240);
    QTreeView* tree = FFrame->Tree();
    QWidget* viewport = tree->viewport();
    const QModelIndex root = Node({path});

    QList<RecordedText> texts = DrawnTexts(viewport);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].Text, path);
    QVERIFY(texts[0].Box.right() > viewport->width());
    QScrollBar* sideways = tree->horizontalScrollBar();
    QVERIFY(sideways->isVisible());
    sideways->setValue(sideways->maximum());
    texts = DrawnTexts(viewport);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].Text, path);
    QVERIFY(texts[0].Box.right() <= viewport->width());
    QVERIFY(texts[0].Box.left() < 0);

    QCOMPARE(root.data(Qt::ToolTipRole).toString(), path);
    QVERIFY(ShowToolTip(viewport, tree->visualRect(root).center()));
    QCOMPARE(QToolTip::text(), path);
    QToolTip::hideText();
}

void TestTreeFrame::rootToolTipShowsThePathAsWritten_data() {
    QTest::addColumn<QString>("folder");
    // clang-format off
    QTest::newRow("a bold tag")           << "<b>x";
    QTest::newRow("an entity")            << "R&amp;D";
    QTest::newRow("an entity with a tag") << "<i>R&amp;D";
    QTest::newRow("a picture")            << "<img src=\"red.png\">";
    QTest::newRow("runs of spaces")       << "<i>a    b";
    // clang-format on
}

// A root's tool tip shows its path as the file system names it, though a folder's name looks like markup.
void TestTreeFrame::rootToolTipShowsThePathAsWritten() {
    QFETCH(QString, folder);
    QVERIFY(QDir(FConfig->path()).mkdir(folder));
    const QString path = MakeDatabase(folder + "/a.db3");
    Start({path});
    QTreeView* tree = FFrame->Tree();
    QWidget* viewport = tree->viewport();
    QWidget* tip = ShowToolTip(viewport, tree->visualRect(Node({path})).center());
    QVERIFY(tip);
    TextRecorder recorder(tip->size());
    tip->render(&recorder);
    QToolTip::hideText();
    QStringList shown;
    for (const RecordedText& text : recorder.Texts())
        shown << text.Text;
    QCOMPARE(shown.join(QString()), path);
}

void TestTreeFrame::namesOfSeveralLinesShowOnOneLine_data() {
    QTest::addColumn<QString>("family"); // the tree's font; none: the machine's
    QTest::newRow("the machine's font") << QString();
    // The main window's font where Calibri is missing: the mark comes from another font.
    QTest::newRow("a font without the mark") << "Carlito";
}

// A name that holds line breaks shows on one line, breaks marked, whether its node has the focus or not:
// the whole name in one text, inside the node's row.
void TestTreeFrame::namesOfSeveralLinesShowOnOneLine() {
    QFETCH(QString, family);
    const QString path =
        MakeDatabase("breaks.db3", "create table \"line\ntwo\" (x); create table \"cr\r\nlf\" (y);");
    Start({path});
    SkinVirtualTrees(FWindow.get());
    QTreeView* tree = FFrame->Tree();
    const QString mark(QChar(u'\u21B5'));
    if (!family.isEmpty()) {
        tree->setFont(QFont(family, 11));
        QCOMPARE(QFontInfo(tree->font()).family(), family);
        QVERIFY(!QRawFont::fromFont(tree->font()).supportsCharacter(mark[0]));
    }
    Expand(Node({path}));
    Expand(Node({path, "Tables (2)"}));
    const QModelIndex tables = Node({path, "Tables (2)"});
    QCOMPARE(Captions(tables), (QStringList{"cr" + mark + "lf", "line" + mark + "two"}));
    const QModelIndex node = Node({path, "Tables (2)", "line" + mark + "two"});
    for (const bool focused : {false, true}) {
        tree->setCurrentIndex(focused ? node : Node({path}));
        const QRect row = tree->visualRect(node);
        QStringList shown;
        for (const RecordedText& text : DrawnTexts(tree->viewport()))
            if (text.Box.intersects(QRectF(row))) {
                shown << text.Text;
                QVERIFY2(QRectF(row).contains(text.Box), qPrintable(text.Text));
            }
        QCOMPARE(shown, QStringList{"line" + mark + "two"});
    }
    SavePicture(family.isEmpty() ? "tst_treeframe_line_breaks.png"
                                 : "tst_treeframe_line_breaks_" + family + ".png");
}

void TestTreeFrame::longNamesShowCutAndCopyWhole_data() {
    QTest::addColumn<QByteArray>("sql");
    // The captions shown from the root down to the node's parent; the node is the parent's first child.
    // "$" stands for the database's path, the root's caption.
    QTest::addColumn<QStringList>("above");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("copied");
    const QString cut(QChar(u'\u2026'));
    const QString mark(QChar(u'\u21B5'));
    const QString fits(255, u'f');
    const QString mega(1 << 20, u'm');
    const QString literal = "'" + QString(1 << 20, u'y') + "'";
    const QString lines = "two\n" + QString(300, u'l');
    // clang-format off
    QTest::newRow("a root shows and copies its path") << QByteArray("create table t (x);")                                                 << QStringList{}                                     << "$"                                      << "$";
    QTest::newRow("a name as long as a cell shows")   << "create table \"" + fits.toUtf8() + "\" (x);"                                    << QStringList{"$", "Tables (1)"}                    << fits                                     << fits;
    QTest::newRow("a table's name of a megabyte")     << "create table \"" + mega.toUtf8() + "\" (x);"                                    << QStringList{"$", "Tables (1)"}                    << mega.left(255) + cut                     << mega;
    QTest::newRow("a view's column of a literal")     << "create table t (x); create view v_big as select " + literal.toUtf8() + " from t;" << QStringList{"$", "Views (1)", "v_big"}            << literal.left(255) + cut                  << literal + ": ";
    QTest::newRow("an index's name of a megabyte")    << "create table t (x); create index \"" + mega.toUtf8() + "\" on t (x);"          << QStringList{"$", "Tables (1)", "t", "Indexes (1)"} << mega.left(255) + cut                     << mega;
    QTest::newRow("a name of two lines")              << QByteArray("create table \"line\ntwo\" (x);")                                     << QStringList{"$", "Tables (1)"}                    << "line" + mark + "two"                    << "line\ntwo";
    QTest::newRow("a long name of two lines")         << "create table \"" + lines.toUtf8() + "\" (x);"                                   << QStringList{"$", "Tables (1)"}                    << "two" + mark + lines.mid(4, 251) + cut << lines;
    // clang-format on
}

// A name shows as a cell shows it: on one line, cut after 255 characters, so the tree lays out, measures
// and scrolls to no more than that of a name of megabytes; a root shows its whole path. Copying a node
// (Ctrl+C) takes its whole caption, as written.
void TestTreeFrame::longNamesShowCutAndCopyWhole() {
    QFETCH(QByteArray, sql);
    QFETCH(QStringList, above);
    QFETCH(QString, shown);
    QFETCH(QString, copied);
    const QString database = MakeDatabase("names.db3", sql.constData());
    above.replaceInStrings("$", database);
    shown.replace("$", database);
    copied.replace("$", database);
    Start({database});
    SkinVirtualTrees(FWindow.get());
    QTreeView* tree = FFrame->Tree();
    for (int depth = 1; depth <= above.size(); ++depth)
        Expand(Node(above.mid(0, depth)));
    const QModelIndex node = FModel->index(0, 0, above.isEmpty() ? QModelIndex() : Node(above));
    QVERIFY(node.isValid());
    QCOMPARE(node.data().toString(), shown);

    for (const bool focused : {false, true}) {
        tree->setCurrentIndex(focused ? node : FModel->index(0, 0));
        tree->scrollTo(node);
        const QRect row = tree->visualRect(node);
        QStringList drawn;
        for (const RecordedText& text : DrawnTexts(tree->viewport()))
            if (text.Box.intersects(QRectF(row))) drawn << text.Text;
        QCOMPARE(drawn, QStringList{shown});
    }
    // The column is as wide as what the nodes show.
    const int widest = tree->fontMetrics().horizontalAdvance(QString(512, u'W'));
    QVERIFY2(tree->columnWidth(0) < widest, qPrintable(QString::number(tree->columnWidth(0))));
    QVERIFY(FErrors.isEmpty());

    QGuiApplication::clipboard()->setText("untouched");
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

QTEST_MAIN(TestTreeFrame)
#include "tst_treeframe.moc"
