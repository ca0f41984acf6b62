/*
 * Tests the producers that build the database tree. TServerProducer makes one root item per server
 * element of the project's server list, and producers created by class name build the children of
 * a given parent item. Each test starts in init with a temporary configuration, a fresh class
 * registry, an SQLite project and one database file made from Schema; it also subscribes a
 * listener to "server.connect" so that connection notices can be counted. The tests check that a
 * connection opens on the first build below a server, is shared across reloads of the tree through
 * the project's server list, and lives as long as some item or test holds it.
 */
#include "database/DBProducer.h"
#include "database/SQLiteConnectProp.h"
#include "database/SQLiteData.h"
#include "database/ServerList.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/TextKit.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTest>
#include <optional>

namespace {

// Covers the column and index tests. The people table has a key, declared types in lower case and
// in capitals, a type with arguments and a column with no type. The orders table has one unique
// index over two columns and one plain index, while people has none.
const char* const Schema = R"sql(
create table people (id integer primary key, name varchar(20) not null, born datetime, photo blob,
                     note text, big INTEGER, price numeric(10,2), untyped, qty int8);
create table orders (id integer, person integer, total numeric);
create unique index ix_orders on orders (person, id);
create index ix_total on orders (total);
create view adults as select name from people;
)sql";

// Every "server.connect" message, as the connection it carries.
struct ConnectListener : IMessageBusClient {
    // The variant's object pointers are kept as they are, so they can be compared with the
    // connection objects the items hold.
    QList<void*> Connections;
    void HandleMessage(const QString&, const QVariant& data) override {
        Connections << VariantToObject(data);
    }
};

// A server kind whose servers hold several databases, each with its own tables.
class FakeServerConnect : public TDBServerConnectProperties {
public:
    std::unique_ptr<TDBConnectProperties> newInstance() const override {
        return std::make_unique<FakeServerConnect>();
    }
    // Connect records the database it opened on, so GetTableNames prefixes table names with it and
    // a test can see which database a connection was made for.
    void Connect(const QString&) override {
        FOpen = true;
        ConnectedDatabase = GetDatabase();
    }
    void Disconnect() override { FOpen = false; }
    bool GetConnected() const override { return FOpen; }
    void GetDatabaseNames(QStringList& Items) override {
        Items << "first"
              << "second";
    }
    void GetTableNames(QStringList& Items) override { Items << ConnectedDatabase + ".t"; }

    QString ConnectedDatabase;

private:
    bool FOpen = false;
};

class FakeServerItem : public TServerDataItem {
public:
    // The fake connection is given as the class that this server item makes its connections of.
    FakeServerItem() : TServerDataItem(&TServerDataItem::ConnectClassOf<FakeServerConnect>) {}
};

QStringList Captions(const cmProducer::TDataList& list) {
    QStringList captions;
    for (const auto& item : list)
        captions << item->Caption();
    return captions;
}

QStringList ImageNames(const cmProducer::TDataList& list) {
    QStringList names;
    for (const auto& item : list)
        names << item->ImageName();
    return names;
}

// Creates the producer among the producer classes only. An unknown name stops the whole run
// through qFatal instead of failing one test.
std::unique_ptr<cmProducer::TDataList> Produce(const QString& className,
                                               const std::shared_ptr<IDataItem>& parent) {
    std::unique_ptr<TDataProducer> producer = CreateObject<TProducerClasses>(className, parent);
    if (!producer) qFatal("no producer %s", qPrintable(className));
    return producer->Build();
}

// Gives the item with the given caption. qFatal ends the run when there is none, so the function
// never returns without an item.
std::shared_ptr<IDataItem> Named(const cmProducer::TDataList& list, const QString& caption) {
    for (const auto& item : list)
        if (item->Caption() == caption) return item;
    qFatal("no item %s", qPrintable(caption));
}

} // namespace

class TestDBProducer : public QObject {
    Q_OBJECT
public:
    // A subscriber that always throws, used to check how an error raised while a notice scope
    // publishes is reported.
    void Fail(IMessageBus*, const QString&, const QVariant&) { throw Exception("subscriber failed"); }

private slots:
    void init();
    void cleanup();
    void registration();
    void serverKinds_data();
    void serverKinds();
    void rootsFollowTheServerList();
    void serverItem();
    void captionShowsBytesThatAreNotUtf8();
    void oneServerConnectOnFirstUse();
    void heldConnectNotices();
    void failingConnectAnnouncesNothing();
    void tablesAndViews();
    void columns_data();
    void columns();
    void columnRule_data();
    void columnRule();
    void indexesAndTheirColumns();
    void wrongParents();
    void databaseItems();
    void itemsOutliveReload();
    void reloadKeepsOneConnectionPerDatabase();
    void handEditKeepsTheConnection_data();
    void handEditKeepsTheConnection();

private:
    std::shared_ptr<TServerDataItem> Root(int index = 0);

    // Kept in optionals so that init can make a fresh one for each test and cleanup can destroy
    // them in a chosen order.
    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::shared_ptr<ConnectListener> FConnects;
    QString FDatabase;
    std::unique_ptr<cmProducer::TDataList> FRoots;
};

// Each test gets a new class registry in which the producers and the SQLite server kind are
// registered, plus a project in the temporary folder that lists one database.
void TestDBProducer::init() {
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    FClasses.emplace();
    RegisterProducers();
    RegisterSQLiteServer();
    FProject = TProjectData::Create<TSQLiteProjectData>(FConfig->path());
    FConnects = std::make_shared<ConnectListener>();
    ProjectMessageBus->Subscribe(QStringList{"server.connect"}, FConnects);
    FDatabase = MakeSqliteFile(FConfig->path() + "/shop.db3", Schema);
    QVERIFY(FProject->AddDatabase(FDatabase));
}

// Tears down in the reverse order of init: the roots and the connections they hold, then the
// listener and the project, and the registry and configuration last.
void TestDBProducer::cleanup() {
    FRoots = nullptr;
    FConnects = nullptr;
    FProject = nullptr;
    FClasses.reset();
    FConfig.reset();
}

// Rebuilds the roots on every call and keeps the list in FRoots, so the returned item stays
// listed. A second call makes new server items.
std::shared_ptr<TServerDataItem> TestDBProducer::Root(int index) {
    FRoots = TServerProducer(nullptr).Build();
    return std::dynamic_pointer_cast<TServerDataItem>(FRoots->GetItem(index));
}

// Producers and server kinds are found only in their own family: a name of the other kind is unknown.
void TestDBProducer::registration() {
    // The names in mixed letter case show that lookups ignore case. Each producer name resolves to
    // a producer class and never to a server class.
    for (const char* name : {"database", "table", "VIEW", "column", "index", "Index_Column"}) {
        QVERIFY2(ClassManager().GetClass(name)->Is<TProducerClasses>(), name);
        QVERIFY(!ClassManager().GetClass(name)->Is<TServerClasses>());
    }
    QVERIFY(ClassManager().GetClass("SQLite")->Is<TServerClasses>());
    // Creating a class through the other family gives null rather than an object.
    QVERIFY(!CreateObject<TProducerClasses>("sqlite", std::shared_ptr<IDataItem>()));
    QVERIFY(!CreateObject<TServerClasses>("table"));
}

void TestDBProducer::serverKinds_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("known");
    QTest::newRow("SQLite") << "SQLite" << true;
    QTest::newRow("sqlite") << "sqlite" << true;
    QTest::newRow("SQLITE") << "SQLITE" << true;
    QTest::newRow("a producer's name") << "table" << false;
    QTest::newRow("unknown") << "oracle" << false;
    QTest::newRow("empty") << "" << false;
}

// A known class name, in any case, gives an SQLite root captioned with the path. Any other name
// makes Build raise EAssertionFailed, naming the class and the unit "DBProducer".
void TestDBProducer::serverKinds() {
    QFETCH(QString, className);
    QFETCH(bool, known);
    FProject->FindDatabase(FDatabase)->SetAttr("class", className);
    if (known) {
        std::shared_ptr<TServerDataItem> root = Root();
        QVERIFY(std::dynamic_pointer_cast<TSQLiteServerDataItem>(root));
        QCOMPARE(root->Caption(), FDatabase);
    } else {
        try {
            TServerProducer(nullptr).Build();
            QFAIL("built a server of an unknown kind");
        } catch (const EAssertionFailed& e) {
            QCOMPARE(e.Message(), "The server class " + className + " not found");
            QCOMPARE(e.UnitName(), QString("DBProducer"));
        }
    }
}

// Only server elements give roots, in list order and without a parent. The "group" element,
// although its class is unknown, makes no root and raises nothing.
void TestDBProducer::rootsFollowTheServerList() {
    FProject->AddDatabase("/elsewhere/b.db3");
    FProject->Servers()->FindNode("servers")->Add("group")->SetAttr("class", "nothing");
    FRoots = TServerProducer(nullptr).Build();
    QCOMPARE(Captions(*FRoots), (QStringList{FDatabase, "/elsewhere/b.db3"}));
    QVERIFY(!FRoots->GetItem(0)->GetParent());

    // Removing both servers, or clearing the list, leaves no roots at all.
    FProject->RemoveServer(FProject->FindDatabase(FDatabase));
    FProject->RemoveServer(FProject->FindDatabase("/elsewhere/b.db3"));
    QCOMPARE(TServerProducer(nullptr).Build()->Count(), 0);
    FProject->Servers()->Clear();
    QCOMPARE(TServerProducer(nullptr).Build()->Count(), 0);
}

void TestDBProducer::serverItem() {
    std::shared_ptr<TServerDataItem> root = Root();
    QCOMPARE(root->ImageName(), QString("server"));
    QVERIFY(qobject_cast<TSQLiteDBConnectProperties*>(root->GetConnect().get()));
    QVERIFY(qobject_cast<TSQLiteDBConnectProperties*>(root->GetConnectClass()().get()));
    QCOMPARE(root->GetNode(), FProject->FindDatabase(FDatabase));
    QCOMPARE(root->Server().get(), static_cast<IServerDataItem*>(root.get()));
    QVERIFY(SupportsItem<IObjectDataItem>(root));
    QVERIFY(SupportsItem<IFontDataItem>(root));
    QVERIFY(!SupportsItem<IDatabaseDataItem>(root));

    // The server item is bold black until its connection opens, which producing tables does. It
    // shows RGB(128, 0, 0) while the connection is open and turns black again after Disconnect.
    QCOMPARE(root->Font()->Style, TFontStyles(fsBold));
    QCOMPARE(root->Font()->Color, RGB(0, 0, 0));
    Produce("table", root);
    QCOMPARE(root->Font()->Color, RGB(128, 0, 0));
    root->GetConnect()->Disconnect();
    QCOMPARE(root->Font()->Color, RGB(0, 0, 0));
}

// A path listed by hand in Latin-1 shows its bytes, not characters that look like another path.
void TestDBProducer::captionShowsBytesThatAreNotUtf8() {
    // The literal is split so that "e" is not read as another digit of the hex escape. The path
    // holds bytes that are not UTF-8; the caption shows them as \x escapes, while the connection's
    // server keeps the exact path.
    const QString path = TextKit::DecodeKeepingBytes("/data/Gr\xF6\xDF"
                                                     "e.db3");
    QVERIFY(FProject->AddDatabase(path));
    const std::shared_ptr<TServerDataItem> root = Root(1);
    QCOMPARE(root->Caption(), QString("/data/Gr\\xF6\\xDFe.db3"));
    QCOMPARE(root->GetConnect()->Server(), path);
}

// The first producer below the server opens the connection and publishes one notice carrying that
// connection. Later producers at any depth reuse the open connection and publish nothing.
void TestDBProducer::oneServerConnectOnFirstUse() {
    std::shared_ptr<TServerDataItem> root = Root();
    const auto tables = Produce("table", root);
    QCOMPARE(FConnects->Connections, QList<void*>{root->GetConnect().get()});
    Produce("view", root);
    Produce("column", Named(*tables, "people"));
    Produce("index", Named(*tables, "orders"));
    QCOMPARE(FConnects->Connections.size(), 1);

    // Opened again after a disconnect, it is announced again.
    root->GetConnect()->Disconnect();
    Produce("view", root);
    QCOMPARE(FConnects->Connections.size(), 2);
}

// While scopes nest, a notice is held by the innermost scope only. Publish sends what that scope
// holds and empties its count. The outer scope holds the next connect notice and sends it when it
// ends.
void TestDBProducer::heldConnectNotices() {
    std::shared_ptr<TServerDataItem> root = Root();
    {
        TConnectNoticeScope notices;
        {
            TConnectNoticeScope inner;
            Produce("table", root);
            QCOMPARE(inner.Count(), 1);
            QCOMPARE(notices.Count(), 0);
            QVERIFY(FConnects->Connections.isEmpty());
            inner.Publish();
            QCOMPARE(inner.Count(), 0);
            QCOMPARE(FConnects->Connections.size(), 1);
        }
        root->GetConnect()->Disconnect();
        Produce("table", root);
        QCOMPARE(notices.Count(), 1);
    } // the rest goes out when the scope ends
    QCOMPARE(FConnects->Connections.size(), 2);

    // A connection that nobody holds any more is not announced.
    {
        // Here every holder of the connection is dropped before Publish, so the held notice is
        // discarded instead of sent.
        TConnectNoticeScope notices;
        root->GetConnect()->Disconnect();
        Produce("table", root);
        root = nullptr;
        FRoots = nullptr;
        notices.Publish();
    }
    QCOMPARE(FConnects->Connections.size(), 2);

    // A subscriber that fails while the scope ends is reported, not thrown out of the destructor.
    QStringList reported;
    // AppErrors::Replace collects reported errors, so a subscriber that throws while the scope's
    // destructor publishes shows up in the list instead of escaping.
    AppErrors::Replace handler([&](const QString& message) { reported << message; });
    ProjectMessageBus->Subscribe("server.connect", TMessageBusClientEvent(this, &TestDBProducer::Fail));
    {
        TConnectNoticeScope notices;
        Produce("table", Root());
    }
    // The throwing subscriber is removed before the check so that it does not stay on the bus.
    ProjectMessageBus->Unsubscribe(this);
    QCOMPARE(reported, QStringList{"subscriber failed"});
}

// A folder named like a database file cannot be opened: producing tables throws, the connection
// stays closed, and no notice goes out.
void TestDBProducer::failingConnectAnnouncesNothing() {
    const QString folder = FConfig->path() + "/a folder.db3";
    QVERIFY(QDir().mkpath(folder));
    FProject->RemoveServer(FProject->FindDatabase(FDatabase));
    FProject->AddDatabase(folder);
    std::shared_ptr<TServerDataItem> root = Root();
    QVERIFY_THROWS_EXCEPTION(Exception, Produce("table", root));
    QVERIFY(!root->GetConnect()->Connected());
    QVERIFY(FConnects->Connections.isEmpty());
}

// Tables come in name order, not in the order the schema created them, and views are listed apart
// from tables. Each table has the root as its parent and as its server.
void TestDBProducer::tablesAndViews() {
    std::shared_ptr<TServerDataItem> root = Root();
    const auto tables = Produce("table", root);
    QCOMPARE(Captions(*tables), (QStringList{"orders", "people"}));
    QCOMPARE(ImageNames(*tables), (QStringList{"table", "table"}));
    const auto views = Produce("view", root);
    QCOMPARE(Captions(*views), QStringList{"adults"});
    QCOMPARE(ImageNames(*views), QStringList{"view"});
    for (const auto& item : *tables) {
        QCOMPARE(item->GetParent(), std::shared_ptr<IDataItem>(root));
        QCOMPARE(ItemAs<IDBDataItem>(item)->Server().get(), static_cast<IServerDataItem*>(root.get()));
        QVERIFY(SupportsItem<IObjectDataItem>(item));
    }
}

// Each row gives a column's position in people, its caption ("name: declared type", followed by
// any comment) and the image its type selects. A missing type leaves the trailing space after the
// colon. "TEXT", "INTEGER" and an untyped column all give field_binary.
void TestDBProducer::columns_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("image");
    // clang-format off
    // SQLite reads the standard type names back in capitals (integer: INTEGER, text: TEXT, blob: BLOB).
    QTest::newRow("key, with its comment") << 0 << "id: INTEGER primary key" << "field_key";
    QTest::newRow("varchar") << 1 << "name: varchar(20)" << "field_text";
    QTest::newRow("datetime") << 2 << "born: datetime" << "field_date";
    QTest::newRow("blob") << 3 << "photo: BLOB" << "field_binary";
    QTest::newRow("text is not char") << 4 << "note: TEXT" << "field_binary";
    QTest::newRow("INTEGER in capitals") << 5 << "big: INTEGER" << "field_binary";
    QTest::newRow("numeric") << 6 << "price: numeric(10,2)" << "field_numeric";
    QTest::newRow("no type, no comment") << 7 << "untyped: " << "field_binary";
    QTest::newRow("int8") << 8 << "qty: int8" << "field_numeric";
    // clang-format on
}

void TestDBProducer::columns() {
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, image);
    const auto tables = Produce("table", Root());
    const auto columns = Produce("column", Named(*tables, "people"));
    QCOMPARE(columns->Count(), 9);
    QCOMPARE(columns->GetItem(position)->Caption(), caption);
    QCOMPARE(columns->GetItem(position)->ImageName(), image);
}

// The rule itself, for declared types that SQLite would read back in capitals.
void TestDBProducer::columnRule_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("isKey");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("image");
    // clang-format off
    QTest::newRow("integer") << "integer" << false << "" << "c: integer" << "field_numeric";
    QTest::newRow("INTEGER") << "INTEGER" << false << "" << "c: INTEGER" << "field_binary";
    QTest::newRow("numeric first") << "numeric char" << false << "" << "c: numeric char" << "field_numeric";
    QTest::newRow("char before date") << "char_date" << false << "" << "c: char_date" << "field_text";
    QTest::newRow("time") << "timestamp" << false << "" << "c: timestamp" << "field_date";
    QTest::newRow("TIME") << "TIME" << false << "" << "c: TIME" << "field_binary";
    QTest::newRow("key over any type") << "varchar(5)" << true << "pk" << "c: varchar(5) pk" << "field_key";
    // clang-format on
}

void TestDBProducer::columnRule() {
    QFETCH(QString, type);
    QFETCH(bool, isKey);
    QFETCH(QString, comment);
    QFETCH(QString, caption);
    QFETCH(QString, image);
    // The item is built straight from a TDBColumn without a parent, so the rule is tested without
    // any database.
    TDBColumn column;
    column.Field = "c";
    column.Datatype = type;
    column.IsKey = isKey;
    column.Comment = comment;
    TColumnDataItem item(nullptr);
    item.SetColumn(column);
    QCOMPARE(item.Caption(), caption);
    QCOMPARE(item.ImageName(), image);
}

void TestDBProducer::indexesAndTheirColumns() {
    const auto tables = Produce("table", Root());
    const auto indexes = Produce("index", Named(*tables, "orders"));
    // A unique index is marked by the suffix in its caption, and the index columns come in the
    // index's own order (person, id) rather than the table's.
    QCOMPARE(Captions(*indexes), (QStringList{"ix_total", "ix_orders (unique)"}));
    QCOMPARE(ImageNames(*indexes), (QStringList{"index", "index"}));

    // The item keeps its own copy of the columns, read after the connection's list is gone.
    const auto columns = Produce("index_column", Named(*indexes, "ix_orders (unique)"));
    QCOMPARE(Captions(*columns), (QStringList{"person", "id"}));
    QCOMPARE(ImageNames(*columns), (QStringList{"index_column", "index_column"}));
    QCOMPARE(Produce("index", Named(*tables, "people"))->Count(), 0);
}

// Producers check their parent. An index_column under a table, or a database under an SQLite
// server, raises EInvalidCast. A null parent raises EAssertionFailed, and a database item made on
// a table raises EIntfCastError.
void TestDBProducer::wrongParents() {
    std::shared_ptr<TServerDataItem> root = Root();
    const auto tables = Produce("table", root);
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, Produce("index_column", tables->GetItem(0)));
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, Produce("database", root));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, Produce("table", nullptr));
    QVERIFY_THROWS_EXCEPTION(EIntfCastError, std::make_shared<TDatabaseDataItem>(tables->GetItem(0)));
}

void TestDBProducer::databaseItems() {
    // Lists a host of the fake kind with a login, so that the connections of its database items
    // can be checked to take both server and login.
    QVERIFY((RegisterClass<TServerClasses, FakeServerItem>("fakeserver")));
    TxmlNode* element = FProject->AddDatabase("/srv/host");
    element->SetAttr("class", "fakeserver");
    element->SetAttr("login", "me");
    FProject->SaveServers();
    std::shared_ptr<TServerDataItem> root = Root(1);
    QCOMPARE(root->Caption(), QString("/srv/host"));

    // Listing the databases opens the server's own connection and publishes one notice.
    const auto databases = Produce("database", root);
    QCOMPARE(Captions(*databases), (QStringList{"first", "second"}));
    QCOMPARE(FConnects->Connections.size(), 1); // the server itself was opened
    const auto second = std::dynamic_pointer_cast<TDatabaseDataItem>(databases->GetItem(1));
    QCOMPARE(second->ImageName(), QString("database"));
    QCOMPARE(second->GetDatabase(), QString("second"));
    QCOMPARE(second->Server().get(), static_cast<IServerDataItem*>(second.get()));
    // It answers for its server's element through the server item, and ends.
    QCOMPARE(second->GetNode(), element);

    // Items below a database belong to the database, whose own connection opens on that database.
    const auto tables = Produce("table", second);
    QCOMPARE(Captions(*tables), QStringList{"second.t"});
    QCOMPARE(ItemAs<IDBDataItem>(tables->GetItem(0))->Server().get(),
             static_cast<IServerDataItem*>(second.get()));
    auto* connect = dynamic_cast<FakeServerConnect*>(second->GetConnect().get());
    QVERIFY(connect && connect != root->GetConnect().get());
    QCOMPARE(connect->Server(), QString("/srv/host"));
    QCOMPARE(connect->Login(), QString("me"));
    QCOMPARE(FConnects->Connections.size(), 1);
}

// A page or dataset that keeps an item keeps its whole branch and its connection, through a reload of the
// tree, the removal of its database from the list and the end of the module.
void TestDBProducer::itemsOutliveReload() {
    // Holds a table item, its server and its connection while the tree is rebuilt and its database
    // is removed from the list. The old server then has no element, yet the table can still
    // produce columns, the connection still runs SQL (people is empty), and both outlive the
    // project.
    std::shared_ptr<IDataItem> table = Named(*Produce("table", Root()), "people");
    std::shared_ptr<TDBConnectProperties> connect = ItemAs<IDBDataItem>(table)->Server()->GetConnect();
    std::shared_ptr<IServerDataItem> server = ItemAs<IDBDataItem>(table)->Server();
    FRoots = TServerProducer(nullptr).Build(); // the reload: new server items
    QVERIFY(ItemAs<IDBDataItem>(FRoots->GetItem(0))->Server() != server);

    FProject->RemoveServer(FProject->FindDatabase(FDatabase));
    FRoots = TServerProducer(nullptr).Build();
    QCOMPARE(FRoots->Count(), 0);
    QVERIFY(!server->GetNode());
    QCOMPARE(Captions(*Produce("column", table)).size(), 9);
    QCOMPARE(connect->OpenSQL("select count(*) from people")->Fields(0).AsInteger(), 0);

    FProject = nullptr;
    QVERIFY(!server->GetNode());
    QCOMPARE(table->Caption(), QString("people"));
    QVERIFY(connect->Connected());
}

// A reload of the tree makes new server items over the connections made before, so a database has one
// connection and the pages working on it follow the tree's "Disconnect" and "server.connect". A database
// listed anew, or one whose connection nothing holds any more, gets a new connection.
void TestDBProducer::reloadKeepsOneConnectionPerDatabase() {
    // A reload makes a new item over the same connection, which stays open and coloured as
    // connected, and it publishes nothing again.
    const std::shared_ptr<TServerDataItem> first = Root();
    const std::shared_ptr<TDBConnectProperties> connect = first->GetConnect();
    Produce("table", first); // connects
    const std::shared_ptr<TServerDataItem> reloaded = Root();
    QVERIFY(reloaded != first);
    QCOMPARE(reloaded->GetConnect(), connect);
    QVERIFY(reloaded->GetConnect()->Connected());
    QCOMPARE(reloaded->Font()->Color, RGB(128, 0, 0));
    QCOMPARE(FConnects->Connections.size(), 1);
    Produce("table", reloaded); // already open: no second notice
    QCOMPARE(FConnects->Connections.size(), 1);

    // Once removed and listed anew, the database gets a new, closed connection.
    FProject->RemoveServer(FProject->FindDatabase(FDatabase));
    QVERIFY(FProject->AddDatabase(FDatabase));
    const TxmlNode* element = FProject->FindDatabase(FDatabase);
    std::weak_ptr<TDBConnectProperties> dropped;
    {
        const std::shared_ptr<TServerDataItem> listedAnew = Root();
        QVERIFY(listedAnew->GetConnect() != connect);
        QVERIFY(!listedAnew->GetConnect()->Connected());
        QCOMPARE(listedAnew->Caption(), FDatabase);
        dropped = listedAnew->GetConnect();
    }
    // With the item and the roots gone, nothing holds that connection, so it is freed and the list
    // no longer records a connection for the element. The next build makes one and records it.
    FRoots = nullptr;
    QVERIFY(dropped.expired());
    QVERIFY(!FProject->ListOfServers().Connect(element));
    const std::shared_ptr<TServerDataItem> fresh = Root();
    QCOMPARE(fresh->Caption(), FDatabase); // read from the element again
    QCOMPARE(FProject->ListOfServers().Connect(element), fresh->GetConnect());
}

void TestDBProducer::handEditKeepsTheConnection_data() {
    // The database's element as the file holds it after the edit (%1: the path).
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("attributes reordered")   << "<server server=\"%1\" class=\"SQLite\"/>" << true;
    QTest::newRow("attribute added")        << "<server class=\"SQLite\" server=\"%1\" colour=\"red\"/>" << true;
    QTest::newRow("class in other case")    << "<server class=\"sqlite\" server=\"%1\"/>" << true;
    QTest::newRow("child added")            << "<server class=\"SQLite\" server=\"%1\"><note>mine</note></server>" << true;
    QTest::newRow("other path")             << "<server class=\"SQLite\" server=\"%1.bak\"/>" << false;
    // clang-format on
}

// A hand edit of the file while the program runs, read again at the next change, keeps the connection of
// a database it still lists under the same path and class (pages on it and the tree share one connection),
// and the element takes what the file holds now.
void TestDBProducer::handEditKeepsTheConnection() {
    // The file is rewritten behind the project's back, and adding another database is the change
    // that makes the project read it again. The same path and class, in any case, keep the open
    // connection, the same element object and any added attribute or child through the save.
    // Another path gives a closed new connection.
    QFETCH(QString, element);
    QFETCH(bool, kept);
    const std::shared_ptr<TServerDataItem> first = Root();
    const std::shared_ptr<TDBConnectProperties> connect = first->GetConnect();
    Produce("table", first); // connects
    WriteTestFile(FProject->DataPath() + "servers.xml",
                  ("<servers>\r\n  " + element.arg(FDatabase) + "\r\n</servers>\r\n").toUtf8());
    QVERIFY(FProject->AddDatabase(FConfig->path() + "/other.db3"));
    const std::shared_ptr<TServerDataItem> reloaded = Root();
    QCOMPARE(reloaded->GetConnect() == connect, kept);
    QCOMPARE(reloaded->GetConnect()->Connected(), kept);
    QCOMPARE(reloaded->Font()->Color, kept ? RGB(128, 0, 0) : RGB(0, 0, 0));
    if (!kept) return;
    QCOMPARE(reloaded->GetNode(), first->GetNode());
    const QByteArray saved = ReadTestFile(FProject->DataPath() + "servers.xml");
    if (element.contains("colour")) QVERIFY(saved.contains("colour=\"red\""));
    if (element.contains("note")) QVERIFY(saved.contains("<note>mine</note>"));
}

QTEST_MAIN(TestDBProducer)
#include "tst_dbproducer.moc"
