/*
 * Tests how the data tree turns a producer's items into view nodes. Each test gets fresh class and
 * view registries in init, with a counting fake producer registered under "table" and the
 * program's data views, and cleanup tears them down in reverse order. ExpandLevel replays one
 * level of expansion: it builds the producer for a node's data, then either sends the items
 * through the view link registered for that producer name or wraps each item in a default node.
 * Captions flattens nodes into "caption [image]" strings so a whole level compares at once. The
 * last test uses its own registries over a real SQLite file.
 */
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/ProductName.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "ui/tree/DataView.h"

#include <QFileInfo>
#include <QTest>
#include <optional>

namespace {

// A plain item with a caption, for the fake producer.
class NamedItem : public TDataItem {
public:
    NamedItem(std::shared_ptr<IDataItem> parent, QString caption)
        : TDataItem(std::move(parent)), FCaption(std::move(caption)) {}
    QString Caption() const override { return FCaption; }
    QString ImageName() const override { return QStringLiteral("table"); }

private:
    QString FCaption;
};

// Builds Names as items and counts its builds, registered under the producer name "table".
class CountingProducer : public TDataProducer {
public:
    using TDataProducer::TDataProducer;
    // Each call bumps the shared Builds counter, so a test can prove that expanding a folder
    // reuses its items instead of building again. Every item gets this producer's Parent() as its
    // parent.
    std::unique_ptr<cmProducer::TDataList> Build() override {
        ++Builds;
        auto list = std::make_unique<cmProducer::TDataList>();
        for (const QString& name : Names)
            list->Add(std::make_shared<NamedItem>(Parent(), name));
        return list;
    }
    // Static so that every instance CreateObject makes shares them; init resets both, because they
    // outlive each test.
    static inline int Builds = 0;
    static inline QStringList Names;
};

// Formats each node as caption plus image name, e.g. "t1 [table]" or "Tables (2) [folder]".
QStringList Captions(const std::vector<std::unique_ptr<TViewItem>>& items) {
    QStringList captions;
    for (const auto& item : items)
        captions << item->Caption() + " [" + item->ImageName() + "]";
    return captions;
}

// What the tree does for one scheme level below a node: the producer's items through the level's link,
// or one node each without a link.
std::vector<std::unique_ptr<TViewItem>> ExpandLevel(const QString& className, TDefaultViewItem& node) {
    // The producer is created by class name over the node's data. With a link the first list of
    // its chain takes the items; without one a default list parents each item's node to this node.
    const auto data = CreateObject<TProducerClasses>(className, node.Data())->Build();
    TViewLink* link = ViewManager().GetLink(className);
    std::unique_ptr<TViewList> list =
        link ? link->Next(nullptr) : std::make_unique<TDefaultViewList>(nullptr, &node);
    list->Build(*data);
    return list->TakeItems();
}

} // namespace

class TestDataView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registrations();
    void folderGathersAProducersItems_data();
    void folderGathersAProducersItems();
    void folderKeepsItsItems();
    void linkChain();
    void unknownViewList_data();
    void unknownViewList();
    void defaultItems();
    void serverRootsOfARealDatabase();

private:
    // Optional so that init can build and cleanup can destroy the scopes once per test.
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
};

void TestDataView::init() {
    FClasses.emplace();
    FViews.emplace();
    RegisterClass<TProducerClasses, CountingProducer>("table");
    RegisterDataViews();
    CountingProducer::Builds = 0;
    CountingProducer::Names.clear();
}

void TestDataView::cleanup() {
    FViews.reset();
    FClasses.reset();
}

void TestDataView::registrations() {
    QVERIFY(ClassManager().GetClass("descriptionview")->Is<TViewListClasses>());
    const struct {
        const char* producer;
        const char* caption;
    } links[] = {{"table", "Tables"}, {"VIEW", "Views"}, {"Index", "Indexes"}};
    // The producer names are given in mixed case, and each lookup is expected to find its link;
    // every link names the single view list "DescriptionView".
    for (const auto& expected : links) {
        TViewLink* link = ViewManager().GetLink(expected.producer);
        QVERIFY2(link, expected.producer);
        QCOMPARE(link->Caption(), QString(expected.caption));
        QCOMPARE(link->Views(), QStringList{"DescriptionView"});
    }
    // "column" has no link, so its items expand as plain nodes, as in the last test.
    QVERIFY(!ViewManager().GetLink("column"));

    // A second registration of a name gives the link stored first, which stays alive and unchanged.
    TViewLink* stored = ViewManager().GetLink("table");
    QCOMPARE(ViewManager().AddLink("TABLE", "Other"), stored);
    QCOMPARE(ViewManager().GetLink("table")->Caption(), QString("Tables"));
}

void TestDataView::folderGathersAProducersItems_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("nodes");
    // An empty producer gives no folder at all; otherwise one folder counts the items in its
    // caption, e.g. three names give "Tables (3)".
    QTest::newRow("none: no folder") << QStringList() << QStringList();
    QTest::newRow("one") << QStringList{"a"} << QStringList{"Tables (1) [folder]"};
    QTest::newRow("three") << QStringList{"c", "a", "b"} << QStringList{"Tables (3) [folder]"};
}

void TestDataView::folderGathersAProducersItems() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, nodes);
    CountingProducer::Names = names;
    TDefaultViewItem parent(std::make_shared<NamedItem>(nullptr, "db"));
    const auto items = ExpandLevel("table", parent);
    QCOMPARE(Captions(items), nodes);
    // The level is built exactly once, whatever the row.
    QCOMPARE(CountingProducer::Builds, 1);
    // The "none" row has no folder to expand.
    if (items.empty()) return;

    TViewItem& folder = *items[0];
    QVERIFY(folder.CanExpand());
    QVERIFY(!folder.Font());
    // Expanding the folder gives one node per item in the producer's order, without a second build.
    std::unique_ptr<TViewList> children = folder.Expand();
    // The folder's children list has no link, so the nodes below it are plain items.
    QVERIFY(children && !children->Link());
    QStringList expected;
    // The expected order is the given one ("c", "a", "b"), not a sorted one.
    for (const QString& name : names)
        expected << name + " [table]";
    QCOMPARE(Captions(children->TakeItems()), expected);
    QCOMPARE(CountingProducer::Builds, 1);
}

// The folder holds its own references: the producer's list may go, the items stay until the folder goes.
void TestDataView::folderKeepsItsItems() {
    std::weak_ptr<IDataItem> watched;
    std::unique_ptr<TViewItem> folder;
    {
        auto data = std::make_unique<cmProducer::TDataList>();
        auto item = std::make_shared<NamedItem>(nullptr, "t");
        watched = item;
        data->Add(item);
        data->Add(std::make_shared<NamedItem>(nullptr, "u"));
        // The folder is made while the list holds two items; "later" is added afterwards and is
        // not counted, so the caption stays "Tables (2)".
        folder = std::make_unique<TDescriptionViewItem>("Tables", *data);
        data->Add(std::make_shared<NamedItem>(nullptr, "later"));
    }
    QCOMPARE(folder->Caption(), QString("Tables (2)"));
    QVERIFY(!watched.expired());

    // Items taken from a list outlive the list.
    std::vector<std::unique_ptr<TViewItem>> children = folder->Expand()->TakeItems();
    QCOMPARE(children.size(), size_t(2));
    // Dropping the folder leaves the taken children, which still hold the item.
    folder = nullptr;
    QVERIFY(!watched.expired());
    children.clear();
    // The data list went out of scope at the end of the block, so the children held the last
    // reference.
    QVERIFY(watched.expired());
}

void TestDataView::linkChain() {
    TViewLink* link = ViewManager().GetLink("Table");
    // Next(nullptr) starts the chain: its list is the first view, at index 0, and it points back
    // to its link.
    std::unique_ptr<TViewList> first = link->Next(nullptr);
    QVERIFY(dynamic_cast<TDescriptionViewList*>(first.get()));
    QCOMPARE(first->LinkIndex(), 0);
    QCOMPARE(first->Link(), link);
    TDefaultViewItem item(std::make_shared<NamedItem>(nullptr, "x"));
    QCOMPARE(item.LinkIndex(), 0);
    QVERIFY(!link->Next(&item)); // the chain holds one name

    // A longer chain gives its lists in order, each knowing its position.
    TViewLink* chained =
        ViewManager().AddLink("column", "Columns")->Add("DescriptionView")->Add("descriptionview");
    QCOMPARE(chained->Next(nullptr)->LinkIndex(), 0);
    // Given an item at index 0, Next gives the list one step further along, at index 1, parented
    // to that item.
    QCOMPARE(chained->Next(&item)->LinkIndex(), 1);
    QCOMPARE(chained->Next(&item)->Parent(), &item);
}

void TestDataView::unknownViewList_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("not registered") << "TreeView";
    QTest::newRow("a producer's name") << "table";
}

void TestDataView::unknownViewList() {
    QFETCH(QString, name);
    // Neither name is a registered view list: "TreeView" is unknown, and "table" is registered
    // only as a producer class.
    TViewLink* link = ViewManager().AddLink("other", "Others")->Add(name);
    try {
        link->Next(nullptr);
        QFAIL("made a view list of an unknown class");
    } catch (const EAssertionFailed& e) {
        // The message carries the name as given, e.g. "ViewList for class TreeView not found".
        QCOMPARE(e.Message(), "ViewList for class " + name + " not found");
        QCOMPARE(e.UnitName(), QString("cmDataView"));
    }
}

void TestDataView::defaultItems() {
    auto data = std::make_unique<cmProducer::TDataList>();
    data->Add(std::make_shared<NamedItem>(nullptr, "a"));
    data->Add(std::make_shared<NamedItem>(nullptr, "b"));
    // A default list with no link and no parent node.
    TDefaultViewList list(nullptr, nullptr);
    list.Build(*data);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.GetItem(1)->Caption(), QString("b"));
    // Default nodes don't expand: CanExpand is false and Expand returns null.
    QVERIFY(!list.GetItem(0)->CanExpand());
    QVERIFY(!list.GetItem(0)->Expand());
    // The node holds the same data item the list was built from.
    QCOMPARE(static_cast<TDefaultViewItem*>(list.GetItem(0))->Data(), data->GetItem(0));

    // A server node over an item that isn't a server builds, but asking for its server throws the
    // cast error.
    TServerViewItem notAServer(data->GetItem(0));
    QVERIFY_THROWS_EXCEPTION(EIntfCastError, notAServer.Server());
}

// The registrations of the program over a real file: the roots, their fonts and the folders of a level.
void TestDataView::serverRootsOfARealDatabase() {
    // Registries local to this test, filled with the program's own producers, the SQLite server
    // and the data views.
    TClassManagerScope classes;
    TViewManagerScope views;
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    ProductName = "Tamberlouvian";
    TempConfig config;
    auto project = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    const QString file = MakeSqliteFile(config.path() + "/a.db3", R"sql(
        create table t1 (id integer primary key);
        create table t2 (x text);
        create index ix on t2 (x);
    )sql");
    project->AddDatabase(file);

    // The server producer with no parent builds the root items; the first is the added database,
    // captioned by its file path.
    const auto roots = TServerProducer(nullptr).Build();
    TServerViewItem root(roots->GetItem(0));
    QCOMPARE(root.Caption(), file);
    QCOMPARE(root.ImageName(), QString("server"));
    QCOMPARE(root.Server(), ItemAs<IServerDataItem>(roots->GetItem(0)));
    // Before any of its levels is expanded the root's font is black.
    QCOMPARE(root.Font()->Color, RGB(0, 0, 0));

    std::vector<std::unique_ptr<TViewItem>> nodes = ExpandLevel("table", root);
    for (auto& node : ExpandLevel("view", root))
        nodes.push_back(std::move(node));
    // The file has no views, so the view level adds nothing and only the folder of the two tables
    // remains.
    QCOMPARE(Captions(nodes), QStringList{"Tables (2) [folder]"});
    // Once its levels have been built the root's font turns to RGB(128, 0, 0).
    QCOMPARE(root.Font()->Color, RGB(128, 0, 0));

    auto tables = nodes[0]->Expand()->TakeItems();
    QCOMPARE(Captions(tables), (QStringList{"t1 [table]", "t2 [table]"}));
    auto& t2 = static_cast<TDefaultViewItem&>(*tables[1]);
    // Column nodes are plain because "column" has no link; t2's only column shows as "x: TEXT".
    QCOMPARE(Captions(ExpandLevel("column", t2)), QStringList{"x: TEXT [field_binary]"});
    // The index ix on t2 is gathered into an "Indexes (1)" folder through the "index" link.
    QCOMPARE(Captions(ExpandLevel("index", t2)), QStringList{"Indexes (1) [folder]"});
}

QTEST_MAIN(TestDataView)
#include "tst_dataview.moc"
