/*
 * Runs the SQLite connection-properties class against a temporary database built from SchemaZoo,
 * and checks the helpers it relies on. Qt Test calls init before each slot and cleanup after it,
 * so every slot gets a fresh zoo.db at FPath and a fresh, unconnected FConn whose Server points at
 * that file. The slots cover opening, implicit reopening and closing, error texts, state
 * announcements on the project message bus, table paging, schema listings, field kinds, keywords
 * and identifier quoting. Many slots end with VerifyNoOpenStatement, which asks SQLite directly
 * whether the connection left any prepared statement behind.
 */
#include "database/DBFileConnectProp.h"
#include "database/SQLiteConnectProp.h"
#include "database/SqlQuote.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBus.h"
#include "foundation/TextKit.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

// A database with the awkward corners of real schemas: names with spaces, quotes and keywords, tables
// named like sqlite_master's columns, a WITHOUT ROWID table with a composite key, a two-column foreign
// key, unique, partial and expression indexes, a broken view, triggers spelled in another letter case.
static const char* const SchemaZoo = R"sql(
create table "my table" ("first col" integer primary key, "quote""d" text default 'x', "select" int not null,
                         plain, amount real);
create table name (name text, type text, tbl_name text);
create table tbl_name (x);
create table IntArray (v integer);
create table pairs (a text not null, b integer not null, payload blob, primary key (a, b)) without rowid;
create table child (id integer primary key, pa text, pb integer,
                    foreign key (pa, pb) references pairs (a, b) on delete cascade on update set null);
create table uniq (u text unique, v text);
create table kinds (d date, t TIME, dt DateTime, n numeric(18,0), n2 NUMERIC(10,0), n3 numeric(10,2),
                    n4 numeric(10, 0), i integer, s varchar(20), b blob, r real);
create unique index "ix ""uniq""" on "my table" ("select");
create index ix_partial on "my table" (plain) where plain is not null;
create index ix_expr on "my table" (lower("quote""d"));
create view "v good" as select * from "my table";
create view v_broken as select * from gone;
create trigger TR_UPPER after insert on "MY TABLE" begin select 1; end;
create trigger tr_lower before delete on "my table" begin select 1; end;
create trigger tr_name after insert on name begin select 1; end;
insert into "my table" values (1, 'one', 10, null, 1.5), (2, null, 20, 'p', null),
                              (9223372036854775807, cast(x'41ff' as text), 30, x'0001', -0.25);
insert into name values ('my table', 'table', 'my table');
insert into pairs values ('a', 1, x'ff'), ('a', 2, null);
)sql";

// Holds the shared fixture for all slots; each slot ending in _data supplies rows for the slot of
// the same name, which runs once per row.
class TestSQLiteConnect : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newConnection();
    void baseConnection();
    void connectAndDisconnect();
    void cannotOpen();
    void fileNameThatIsNotUtf8();
    void connectReadsTheFile_data();
    void connectReadsTheFile();
    void openSqlRunsEveryStatement();
    void errorTexts_data();
    void errorTexts();
    void neverConnectedUsesServerFile();
    void reopensAfterDisconnect();
    void announcesEachChangeOfStateOnce_data();
    void announcesEachChangeOfStateOnce();
    void failingListenerDoesNotFailTheStatement();
    void execSql();
    void openTablePagesWithQuotedName();
    void tableValuesAsStored();
    void tableAndViewNames();
    void failingNameListClosesConnection();
    void failingSchemaListLeavesConnectionOpen_data();
    void failingSchemaListLeavesConnectionOpen();
    void quotedNameInEverySchemaStatement();
    void columns();
    void compositeKeyColumnsAreKeys();
    void generatedColumnsAreColumns();
    void indexes();
    void foreignKeys();
    void triggers();
    void metaSql_data();
    void metaSql();
    void fieldKinds_data();
    void fieldKinds();
    void keywords();
    void quoteIdentifier_data();
    void quoteIdentifier();
    void quoteIdentifierIfNeeded_data();
    void quoteIdentifierIfNeeded();

private:
    // One directory serves every slot and is removed with the test object, so files written by one
    // slot stay until then.
    QTemporaryDir FDir;
    // Set by every init to the path MakeSqliteFile returns, and used both for Server and for
    // overwriting the file.
    QString FPath;
    // Reset in cleanup, and earlier by slots that test what survives the connection being freed;
    // resetting an already empty pointer is harmless.
    std::unique_ptr<TSQLiteDBConnectProperties> FConn;
    // Walks SQLite's own list of prepared statements rather than trusting the class's bookkeeping.
    void VerifyNoOpenStatement();
    // Connects to the database, then overwrites its file with bytes that are no database: from then on
    // every statement fails with "file is not a database".
    void ConnectThenSpoilFile();
};

// No Connect here, so slots that never call Connect test the paths that open the file on demand.
void TestSQLiteConnect::init() {
    FPath = MakeSqliteFile(FDir.filePath(QStringLiteral("zoo.db")), SchemaZoo);
    FConn = std::make_unique<TSQLiteDBConnectProperties>();
    FConn->SetServer(FPath);
}

// Freeing the connection after each slot closes any handle it holds before the next init rebuilds
// the file.
void TestSQLiteConnect::cleanup() {
    FConn.reset();
}

void TestSQLiteConnect::VerifyNoOpenStatement() {
    // The check runs only while a handle is open; sqlite3_next_stmt with nullptr returns the
    // connection's first prepared statement, so any non-null result means one was not finalised.
    if (const SqliteHandle& handle = FConn->Connection().Handle())
        QVERIFY2(sqlite3_next_stmt(handle.get(), nullptr) == nullptr, "a statement was left unfinalised");
}

void TestSQLiteConnect::ConnectThenSpoilFile() {
    // Connecting first matters: the handle is already open when the file is replaced, so the
    // failure shows up later, on the statements under test, instead of in Connect.
    FConn->Connect("");
    WriteTestFile(FPath, QByteArray(4096, 'j'));
}

// Pins the defaults of a fresh SQLite connection and shows that Server and Database are one value
// here: setting either, or reading the Qt property "Database", gives the same path.
void TestSQLiteConnect::newConnection() {
    TSQLiteDBConnectProperties conn;
    QCOMPARE(conn.Login(), QStringLiteral("Admin"));
    QVERIFY(conn.StorePassword());
    QVERIFY(!conn.WinAuthentication());
    QCOMPARE(conn.ServerVersion(), 0);
    QVERIFY(!conn.Connected());
    // Validity depends only on a server being set; no login is needed for this kind.
    QVERIFY(!conn.Valid());
    conn.SetServer("/x/y.db");
    QVERIFY(conn.Valid());
    QCOMPARE(conn.Database(), QStringLiteral("/x/y.db"));
    conn.SetDatabase("/z.db");
    QCOMPARE(conn.Server(), QStringLiteral("/z.db"));
    QCOMPARE(conn.property("Database").toString(), QStringLiteral("/z.db"));
    QCOMPARE(conn.FileMask(), QString());
    QVERIFY(!conn.EditAfterIns());
    QVERIFY_THROWS_EXCEPTION(EAbstractError, conn.GetTable("t"));
    QCOMPARE(MetaTypeNames[dbmTable], QStringLiteral("table"));
    QCOMPARE(MetaTypeNames[dbmTrigger], QStringLiteral("trigger"));
    // MetaTypeNames has exactly these five entries in this order, so indexing it with dbmTable
    // gives "table" and with dbmTrigger gives "trigger".
    QCOMPARE(QStringList(MetaTypeNames.begin(), MetaTypeNames.end()),
             (QStringList{"table", "view", "{stored}", "{function}", "trigger"}));
}

// The base class is valid only with server, database and either Windows authentication or a login;
// its Connect and OpenSQL throw EAbstractError.
void TestSQLiteConnect::baseConnection() {
    TDBConnectProperties base;
    QVERIFY(!base.Valid());
    base.SetServer("srv");
    base.SetDatabase("db");
    QVERIFY(!base.Valid());
    base.SetWinAuthentication(true);
    QVERIFY(base.Valid());
    base.SetWinAuthentication(false);
    base.SetLogin("me");
    QVERIFY(base.Valid());
    QCOMPARE(base.Server(), QStringLiteral("srv"));
    // The base keyword list splits on ';' into 34 parts; the SQLite list (see keywords) is much
    // longer.
    QCOMPARE(base.Keywords().split(';').size(), 34);
    QVERIFY_THROWS_EXCEPTION(EAbstractError, base.Connect(""));
    QVERIFY_THROWS_EXCEPTION(EAbstractError, base.OpenSQL("select 1"));

    TDBServerConnectProperties server;
    QVERIFY_THROWS_EXCEPTION(EAbstractError, server.GetServerList());

    // A file kind keeps the database in Server, so Server alone makes it valid once a login is set.
    TDBFileConnectProperties file;
    file.SetServer("a.db");
    QCOMPARE(file.Database(), QStringLiteral("a.db"));
    file.SetLogin("me");
    QVERIFY(file.Valid());
    // The file kind throws here, while the SQLite kind returns an empty mask.
    QVERIFY_THROWS_EXCEPTION(EAbstractError, file.FileMask());
}

void TestSQLiteConnect::connectAndDisconnect() {
    // The argument to Connect is not used for SQLite.
    FConn->Connect("ignored");
    QVERIFY(FConn->Connected());
    sqlite3* first = FConn->Connection().Handle().get();
    // Changing Server while connected does not switch files; the pointer comparison proves the
    // second Connect kept the same handle.
    FConn->SetServer(FDir.filePath("other.db")); // an open connection is not reopened
    FConn->Connect("");
    QCOMPARE(FConn->Connection().Handle().get(), first);
    FConn->Disconnect();
    QVERIFY(!FConn->Connected());
    FConn->SetServer(FPath);
    FConn->Connect("");
    QVERIFY(FConn->Connected());
}

// A missing file is reported as "Cannot open file <path>" without SQLite's text, and Connect must
// not create the file as a side effect.
void TestSQLiteConnect::cannotOpen() {
    const QString missing = FDir.filePath("missing.db");
    FConn->SetServer(missing);
    try {
        FConn->Connect("");
        QFAIL("connected to a missing file");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot open file %1").arg(missing));
    }
    QVERIFY(!FConn->Connected());
    QVERIFY(!QFile::exists(missing));
}

// A file whose name is not UTF-8 (written into the server list by hand, in Latin-1) is opened under the
// bytes of its name; a message shows those bytes.
void TestSQLiteConnect::fileNameThatIsNotUtf8() {
    // The literal is split so that "e" is not read as a further hex digit of the preceding escape,
    // which would change the byte value.
    const QByteArray name = QFile::encodeName(FDir.path()) + "/Gr\xF6\xDF"
                                                             "e.db";
    // Renaming with raw byte paths puts the database under a name that is not valid UTF-8 and so
    // cannot be produced from an ordinary QString.
    QCOMPARE(::rename(QFile::encodeName(FPath).constData(), name.constData()), 0);
    // DecodeKeepingBytes keeps the raw bytes, so the path handed to SQLite names the renamed file;
    // GetTableNames finding "pairs" proves it was opened.
    FConn->SetServer(TextKit::DecodeKeepingBytes(name));
    FConn->Connect("");
    QStringList tables;
    FConn->GetTableNames(tables);
    QVERIFY(tables.contains("pairs"));
    FConn->Disconnect();
    // With the file gone, the next Connect fails, and the message shows each byte that is not
    // UTF-8 as a \x escape in capitals.
    QCOMPARE(::unlink(name.constData()), 0);
    try {
        FConn->Connect("");
        QFAIL("connected to a missing file");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), "Cannot open file " + FDir.path() + "/Gr\\xF6\\xDFe.db");
    }
}

// These declarations let QFETCH carry enums and std::function values through data rows.
Q_DECLARE_METATYPE(TDBMetadata)
Q_DECLARE_METATYPE(FieldKind)

using FileMaker = std::function<QByteArray(const QByteArray& database)>;
Q_DECLARE_METATYPE(FileMaker)

void TestSQLiteConnect::connectReadsTheFile_data() {
    QTest::addColumn<FileMaker>("contents"); // the file's bytes, made from a sound database's bytes
    QTest::addColumn<QString>("message");    // SQLite's text, after the file's name; empty when it connects
    // Passing the size keeps the trailing NUL, so the header is the full 16 bytes every SQLite
    // database file starts with.
    const QByteArray header("SQLite format 3\0", 16);
    // clang-format off
    QTest::newRow("text file")           << FileMaker([](const QByteArray&) { return QByteArray(4096, 'j'); })
                                         << "file is not a database";
    // A correct header does not help when the pages behind it are filler.
    QTest::newRow("junk after a header") << FileMaker([header](const QByteArray&) { return header + QByteArray(8192, '\x5a'); })
                                         << "file is not a database";
    // Half of a file that holds the 2000-row table cuts through its pages, which SQLite reports as
    // a malformed image rather than as no database.
    QTest::newRow("truncated copy")      << FileMaker([](const QByteArray& db) { return db.left(db.size() / 2); })
                                         << "database disk image is malformed";
    // An empty file connects, and SQLite treats it as a new, empty database.
    QTest::newRow("zero bytes")          << FileMaker([](const QByteArray&) { return QByteArray(); })
                                         << "";
    QTest::newRow("sound copy")          << FileMaker([](const QByteArray& db) { return db; })
                                         << "";
    // clang-format on
}

// Connect reads the schema once: a file that is not a database fails there, with the file's name and
// SQLite's own text, and the connection stays closed. SQLite takes a file of zero bytes for an empty
// database.
void TestSQLiteConnect::connectReadsTheFile() {
    QFETCH(FileMaker, contents);
    QFETCH(QString, message);
    FConn->Connect("");
    // 2000 rows of 100 random bytes make the file about 200000 bytes long, so halving it leaves
    // real pages on both sides of the cut.
    FConn->ExecSQL("create table big (x); with recursive c(n) as (select 1 union all select n + 1 from c "
                   "where n < 2000) insert into big select randomblob(100) from c");
    // Disconnecting before reading makes the copied bytes those of the database on disk, including
    // the new table.
    FConn->Disconnect();
    const QString copy = FDir.filePath("copy.db");
    WriteTestFile(copy, contents(ReadTestFile(FPath)));
    FConn->SetServer(copy);
    if (message.isEmpty()) {
        FConn->Connect("");
        QVERIFY(FConn->Connected());
        QStringList tables;
        FConn->GetTableNames(tables);
        // The table list of the zero-byte copy is empty, while the sound copy still contains
        // "big".
        QCOMPARE(tables.contains("big"), ReadTestFile(copy).size() > 0);
        return;
    }
    try {
        FConn->Connect("");
        QFAIL("connected to a file that is no database");
    } catch (const EDatabaseError& e) {
        // The message joins the path and SQLite's text, e.g. "Cannot open file /tmp/x/copy.db:
        // file is not a database." with a final full stop.
        QCOMPARE(e.Message(), "Cannot open file " + copy + ": " + message + ".");
    }
    QVERIFY(!FConn->Connected());
    // The statements that would open it again fail the same way and leave it closed too.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FConn->OpenSQL("select 1"));
    QVERIFY(!FConn->Connected());
}

void TestSQLiteConnect::openSqlRunsEveryStatement() {
    FConn->Connect("");
    // Every statement in the text runs, and the returned rows belong to the last one.
    auto rows = FConn->OpenSQL("insert into tbl_name values (1); insert into tbl_name values (2);"
                               "select x, x as X from tbl_name order by x");
    // Column names are compared without regard to case, so "X" clashes with "x" and is renamed by
    // appending "_1".
    QCOMPARE(rows->Fields(1).FieldName(), QStringLiteral("X_1"));
    QCOMPARE(rows->Fields(0).AsInteger(), 1);
    rows->Next();
    QCOMPARE(rows->Fields(0).AsInteger(), 2);
    rows->Next();
    QVERIFY(rows->Eof());
    // A dataset still positioned at its end must not keep its statement prepared.
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::errorTexts_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("empty") << " \n" << "Empty SQL Statement";
    QTest::newRow("comment") << "/* nothing */" << "Empty SQL Statement";
    QTest::newRow("no table") << "select * from gone" << "no such table: gone";
    // A view over a missing table fails only when used, and SQLite names the table with its schema
    // prefix.
    QTest::newRow("broken view") << "select * from v_broken" << "no such table: main.gone";
    // The first statement runs, then the error of the second one is reported as it stands.
    QTest::newRow("second fails") << "insert into tbl_name values (5); select * from gone" << "no such table: gone";
    QTest::newRow("constraint") << R"(insert into "my table" ("select") values (null))" << "NOT NULL constraint failed: my table.select";
    // clang-format on
}

// OpenSQL and ExecSQL must raise the same text for the same SQL, leave no statement behind and
// keep the connection open.
void TestSQLiteConnect::errorTexts() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    FConn->Connect("");
    try {
        FConn->OpenSQL(sql);
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), message);
    }
    VerifyNoOpenStatement();
    try {
        FConn->ExecSQL(sql);
        QFAIL("no error from ExecSQL");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), message);
    }
    VerifyNoOpenStatement();
    QVERIFY(FConn->Connected());
}

void TestSQLiteConnect::neverConnectedUsesServerFile() {
    // Without Connect, OpenSQL opens the Server file itself and the connection stays open
    // afterwards.
    FConn->OpenSQL("insert into tbl_name values ('kept')");
    QVERIFY(FConn->Connected());
    FConn.reset();

    TSQLiteDBConnectProperties again;
    again.SetServer(FPath);
    // A new object on the same file sees the row, so the insert was written to disk, not held in
    // the freed connection.
    QCOMPARE(again.OpenSQL("select count(*) from tbl_name where x = 'kept'")->Fields(0).AsInteger(), 1);

    TSQLiteDBConnectProperties nowhere;
    // No server was ever set, so the statement fails and nothing opens.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, nowhere.OpenSQL("create table lost (x)"));
    QVERIFY(!nowhere.Connected());
}

void TestSQLiteConnect::reopensAfterDisconnect() {
    FConn->Connect("");
    // Opened with offset 0 and limit 100, larger than the table's 3 rows.
    auto open = FConn->OpenTable("my table", 0, 100);
    FConn->Disconnect();
    QVERIFY(!FConn->Connected());
    // A dataset outlives the closing of its connection and still reads its rows.
    int rows = 0;
    for (; !open->Eof(); open->Next())
        ++rows;
    // Three rows are read after Disconnect, so the dataset keeps its rows without the live
    // connection.
    QCOMPARE(rows, 3);

    // The file opened again is the one of the last Connect, whatever Server says now.
    FConn->SetServer(FDir.filePath("elsewhere.db"));
    QStringList tables;
    FConn->GetTableNames(tables);
    QVERIFY(FConn->Connected());
    QVERIFY(tables.contains("pairs"));
    // Reopening uses the database name kept by the connection from the last Connect, not the
    // Server changed afterwards.
    QCOMPARE(FConn->Connection().DatabaseName(), FPath);

    // Even a connection freed first leaves its datasets readable.
    auto orphan = FConn->OpenTable("pairs", 0, 10);
    // The dataset is used after its connection object has been destroyed.
    FConn.reset();
    QCOMPARE(orphan->FieldByName("b").AsInteger(), 1);
    orphan->Next();
    QCOMPARE(orphan->FieldByName("b").AsInteger(), 2);
    orphan->Next();
    QVERIFY(orphan->Eof());
}

void TestSQLiteConnect::announcesEachChangeOfStateOnce_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("announced"); // the state read at each "server.state", in order
    // Any call that needs the database after a Disconnect opens it again, so three changes are
    // announced.
    const QStringList reopened{"open", "closed", "open"};
    // clang-format off
    QTest::newRow("connect twice")                << QStringList{"connect", "connect"}                  << QStringList{"open"};
    QTest::newRow("disconnect twice")             << QStringList{"connect", "disconnect", "disconnect"} << QStringList{"open", "closed"};
    QTest::newRow("statement after disconnect")   << QStringList{"connect", "disconnect", "select"}     << reopened;
    QTest::newRow("failing statement")            << QStringList{"connect", "disconnect", "bad select"} << reopened;
    QTest::newRow("page of a table")              << QStringList{"connect", "disconnect", "page"}       << reopened;
    QTest::newRow("column list")                  << QStringList{"connect", "disconnect", "columns"}    << reopened;
    QTest::newRow("index list")                   << QStringList{"connect", "disconnect", "indexes"}    << reopened;
    QTest::newRow("SQL text")                     << QStringList{"connect", "disconnect", "sql text"}   << reopened;
    QTest::newRow("table names")                  << QStringList{"connect", "disconnect", "names"}      << reopened;
    // The first select opens the file on demand; the second finds it open and announces nothing.
    QTest::newRow("never connected")              << QStringList{"select", "select"}                    << QStringList{"open"};
    // A failing GetTableNames closes the connection, so a "closed" follows the "open".
    QTest::newRow("failing name list closes")     << QStringList{"connect", "spoil", "names"}           << QStringList{"open", "closed"};
    // A file that cannot be opened never reaches the open state, so nothing is announced.
    QTest::newRow("file that cannot be opened")   << QStringList{"missing", "connect", "select"}        << QStringList{};
    // ExecSQL does not open a closed connection; it fails (see execSql) without a change of state.
    QTest::newRow("exec on a closed connection")  << QStringList{"exec"}                                << QStringList{};
    QTest::newRow("exec on an open connection")   << QStringList{"connect", "exec", "disconnect"}       << QStringList{"open", "closed"};
    // clang-format on
}

// Whatever opens or closes the connection, a statement of a page as much as Connect and Disconnect, it
// announces the change once on the program's bus, so whoever shows the state can follow it.
void TestSQLiteConnect::announcesEachChangeOfStateOnce() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, announced);
    // The listener checks that the message carries this very connection object and reads its state
    // when the message arrives, so each announcement must go out after the change has happened.
    struct Listener : IMessageBusClient {
        const TDBConnectProperties* Connection = nullptr;
        QStringList States;
        void HandleMessage(const QString&, const QVariant& data) override {
            QCOMPARE(VariantToObject<TDBConnectProperties>(data), Connection);
            States << (Connection->Connected() ? "open" : "closed");
        }
    };
    auto listener = std::make_shared<Listener>();
    listener->Connection = FConn.get();
    // The bus is global; the scope guard removes it at the end so no other slot publishes to this
    // listener.
    ProjectMessageBus = std::make_shared<TMessageBus>();
    const auto noBus = qScopeGuard([] { ProjectMessageBus.reset(); });
    ProjectMessageBus->Subscribe(QStringList{"server.state"}, listener);

    // std::map::at throws std::out_of_range for a step name missing from this map.
    const std::map<QString, std::function<void()>> actions = {
        {"connect", [&] { FConn->Connect(""); }},
        {"disconnect", [&] { FConn->Disconnect(); }},
        {"select", [&] { FConn->OpenSQL("select count(*) from pairs"); }},
        {"bad select", [&] { FConn->OpenSQL("selec 1"); }},
        {"page", [&] { FConn->OpenTable("pairs", 0, 10); }},
        {"columns", [&] { FConn->GetColumns("pairs"); }},
        {"indexes", [&] { FConn->GetIndexes("pairs"); }},
        {"sql text", [&] { FConn->GetMetaSQL(dbmTable, "pairs"); }},
        {"names",
         [&] {
             QStringList names;
             FConn->GetTableNames(names);
         }},
        {"spoil", [&] { WriteTestFile(FPath, QByteArray(4096, 'j')); }},
        {"missing", [&] { FConn->SetServer(FDir.filePath("missing.db")); }},
        {"exec", [&] { FConn->ExecSQL("create table more (x)"); }},
    };
    for (const QString& step : steps) {
        try {
            // Steps run in order and each exception is swallowed, so a failing step still lets
            // later steps and announcements be checked.
            actions.at(step)();
        } catch (const Exception&) {
            // Failing steps fail on purpose; what counts is what they announce.
        }
    }
    QCOMPARE(listener->States, announced);
}

// The statement that opened the connection again has run when the announcement goes out: a listener that
// fails is reported to the application's handler, and the caller still gets its rows.
void TestSQLiteConnect::failingListenerDoesNotFailTheStatement() {
    struct Failing : IMessageBusClient {
        // Throws on every message, so both announcements below fail.
        void HandleMessage(const QString&, const QVariant&) override { throw Exception("listener failed"); }
    };
    QStringList reported;
    // Gathers the messages passed to the application's error handler, so the listener's exceptions
    // can be counted instead of reaching the caller.
    const AppErrors::Replace errors([&](const QString& message) { reported << message; });
    ProjectMessageBus = std::make_shared<TMessageBus>();
    const auto noBus = qScopeGuard([] { ProjectMessageBus.reset(); });
    ProjectMessageBus->Subscribe(QStringList{"server.state"}, std::make_shared<Failing>());

    // The count is 2 because pairs holds two rows; getting it proves the listener's failure did
    // not cancel the statement that opened the connection.
    QCOMPARE(FConn->OpenSQL("select count(*) from pairs")->Fields(0).AsInteger(), 2);
    QVERIFY(FConn->Connected());
    FConn->Disconnect();
    QVERIFY(!FConn->Connected());
    // One report for the opening by OpenSQL and one for Disconnect.
    QCOMPARE(reported, (QStringList{"listener failed", "listener failed"}));
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::execSql() {
    // Unlike OpenSQL, ExecSQL never opens the file by itself, so it fails with a closed-database
    // message.
    try {
        FConn->ExecSQL("insert into tbl_name values (1)");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot perform this operation on a closed database"));
    }
    FConn->Connect("");
    FConn->ExecSQL("insert into tbl_name values (1); insert into tbl_name values (2)");
    // Statements run until the bad one: 3 is inserted, 4 never runs.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FConn->ExecSQL("insert into tbl_name values (3); bogus; "
                                                            "insert into tbl_name values (4)"));
    VerifyNoOpenStatement();
    // "1,2,3" shows the insert of 3 before the failure was kept, not rolled back.
    QCOMPARE(FConn->OpenSQL("select group_concat(x) from tbl_name")->Fields(0).AsString(),
             QStringLiteral("1,2,3"));
}

void TestSQLiteConnect::openTablePagesWithQuotedName() {
    FConn->Connect("");
    // The table with the odd name is filled with n from 1 to 350.
    FConn->ExecSQL(R"(create table t (x); create table "select" (x); create table "we""ird name" (n integer);
                      with recursive c(n) as (select 1 union all select n + 1 from c where n < 350)
                      insert into "we""ird name" select n from c)");
    // The name is passed unquoted; OpenTable quotes it itself, doubling the inner quote.
    auto page = FConn->OpenTable("we\"ird name", 200, 100);
    QCOMPARE(page->SelectSQL(), QStringLiteral(R"(select * from "we""ird name" limit 100 offset 200)"));
    // Offset 200 skips n 1 to 200, so the page starts at 201 and holds the 100 rows 201 to 300.
    QCOMPARE(page->Fields(0).AsInteger(), 201);
    int rows = 0;
    for (; !page->Eof(); page->Next())
        ++rows;
    QCOMPARE(rows, 100);

    // Even a plain name is quoted in the generated SELECT.
    QCOMPARE(FConn->OpenTable("t", 200, 100)->SelectSQL(),
             QStringLiteral(R"(select * from "t" limit 100 offset 200)"));
    // Offset 1 lands on the second row, whose key is 2.
    QCOMPARE(FConn->OpenTable("my table", 1, 1)->Fields(0).AsInteger(), 2);
    QCOMPARE(FConn->OpenTable("name", 0, 10)->FieldByName("name").AsString(), QStringLiteral("my table"));
    QCOMPARE(FConn->OpenTable("select", 0, 1)->SelectSQL(),
             QStringLiteral(R"(select * from "select" limit 1 offset 0)"));
    // Offsets past 32 bits are passed whole.
    auto far = FConn->OpenTable("we\"ird name", 5'000'000'000LL, 100);
    QVERIFY(far->SelectSQL().endsWith("offset 5000000000"));
    QVERIFY(far->Eof());
    // A name that reaches SQLite as a name: a table that does not exist, not an injected statement.
    try {
        // The whole text is quoted as one identifier, so SQLite looks for a table of that name.
        FConn->OpenTable(R"(t"; drop table pairs; --)", 0, 1);
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral(R"(no such table: t"; drop table pairs; --)"));
    }
    // pairs still holds its two rows, so no part of the name ran as a statement.
    QVERIFY(FConn->OpenSQL("select count(*) from pairs")->Fields(0).AsInteger() == 2);
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::tableValuesAsStored() {
    // Read without Connect, so OpenTable opens the file on demand.
    auto rows = FConn->OpenTable("my table", 0, 100);
    QCOMPARE(rows->FieldCount(), 5);
    // Field names come back unquoted, exactly as declared.
    QCOMPARE(rows->Fields(1).FieldName(), QStringLiteral("quote\"d"));
    QCOMPARE(rows->FieldByName("select").AsInteger(), 10);
    rows->Next();
    QVERIFY(rows->FieldByName("quote\"d").IsNull());
    QVERIFY(rows->FieldByName("amount").IsNull());
    QCOMPARE(rows->FieldByName("plain").DisplayText(), QStringLiteral("p"));
    rows->Next();
    // The third row's key is the largest 64-bit integer and must survive both as a number and as
    // text.
    QCOMPARE(rows->Fields(0).AsInteger(), std::numeric_limits<qint64>::max());
    QCOMPARE(rows->Fields(0).DisplayText(), QStringLiteral("9223372036854775807"));
    // The text made by the cast keeps its raw bytes; DisplayText shows the byte that is not valid
    // UTF-8 as U+FFFD.
    QCOMPARE(rows->Fields(1).AsBytes(), QByteArray("A\xff"));
    QCOMPARE(rows->Fields(1).DisplayText(), QStringLiteral("A\uFFFD"));
    // A column without a type keeps whatever was stored, here a blob.
    QCOMPARE(rows->FieldByName("plain").Storage(), StorageClass::Blob);
    QCOMPARE(rows->FieldByName("plain").AsBytes(), QByteArray("\x00\x01", 2));
    QCOMPARE(rows->FieldByName("amount").DisplayText(), QStringLiteral("-0.25"));
    rows->Next();
    QVERIFY(rows->Eof());
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::tableAndViewNames() {
    QStringList names{"kept"};
    // Names are appended after what the list already holds, in alphabetical order; IntArray is not
    // among them.
    FConn->GetTableNames(names);
    QCOMPARE(names, (QStringList{"kept", "child", "kinds", "my table", "name", "pairs", "tbl_name", "uniq"}));
    QStringList views;
    FConn->GetViewNames(views);
    // The view whose table is missing is still listed.
    QCOMPARE(views, (QStringList{"v good", "v_broken"}));
    // IntArray is left out of the names only: its columns are still there.
    QCOMPARE(FConn->GetColumns("intarray")->Count(), 1);
}

void TestSQLiteConnect::failingNameListClosesConnection() {
    // The file is spoiled after connecting, so the failure shows up on the next statement.
    ConnectThenSpoilFile();
    QStringList names{"kept"};
    try {
        FConn->GetTableNames(names);
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        // The text is SQLite's alone, without the "Cannot open file" prefix Connect adds.
        QCOMPARE(e.Message(), QStringLiteral("file is not a database"));
    }
    QVERIFY(!FConn->Connected());
    // Nothing from the failed listing is appended to the list.
    QCOMPARE(names, QStringList{"kept"});

    // A failing schema list leaves the connection open and nothing allocated.
    MakeSqliteFile(FPath, SchemaZoo);
    FConn->Connect("");
    try {
        FConn->GetColumns("v_broken");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        // The error comes from the view's missing table; unlike the table-name list, this failure
        // leaves the connection open.
        QCOMPARE(e.Message(), QStringLiteral("no such table: main.gone"));
    }
    QVERIFY(FConn->Connected());
    VerifyNoOpenStatement();
}

using ConnectionCall = std::function<void(TSQLiteDBConnectProperties&)>;
// Lets each data row carry the call to make on the connection.
Q_DECLARE_METATYPE(ConnectionCall)

void TestSQLiteConnect::failingSchemaListLeavesConnectionOpen_data() {
    QTest::addColumn<ConnectionCall>("call");
    QTest::newRow("columns") << ConnectionCall([](auto& c) { c.GetColumns("pairs"); });
    QTest::newRow("indexes") << ConnectionCall([](auto& c) { c.GetIndexes("pairs"); });
    QTest::newRow("triggers") << ConnectionCall([](auto& c) { c.GetTriggers("pairs"); });
    QTest::newRow("foreign keys") << ConnectionCall([](auto& c) { c.GetForeignKeys("pairs"); });
    QTest::newRow("meta sql") << ConnectionCall([](auto& c) { c.GetMetaSQL(dbmTable, "pairs"); });
    QTest::newRow("open table") << ConnectionCall([](auto& c) { c.OpenTable("pairs", 0, 100); });
}

// On a file that is no longer a database every statement fails with SQLite's text; none of these calls
// closes the connection, and none leaves a statement behind.
void TestSQLiteConnect::failingSchemaListLeavesConnectionOpen() {
    // Each call below fails on the spoiled file, unlike GetTableNames, without closing the
    // connection.
    QFETCH(ConnectionCall, call);
    ConnectThenSpoilFile();
    try {
        call(*FConn);
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("file is not a database"));
    }
    QVERIFY(FConn->Connected());
    VerifyNoOpenStatement();
}

// A name with a double quote and a space reaches every schema statement as that one name.
void TestSQLiteConnect::quotedNameInEverySchemaStatement() {
    FConn->Connect("");
    // The table, the index and the trigger all have names with a doubled quote; the table also has
    // a space in its name.
    FConn->ExecSQL(R"(create table "a""b c" (k integer primary key, p text references pairs (a));
                      create index "i""x" on "a""b c" (p);
                      create trigger "t""r" after insert on "a""b c" begin select 1; end)");
    const QString name = "a\"b c";
    QCOMPARE(FConn->GetColumns(name)->Count(), 2);
    auto indexes = FConn->GetIndexes(name);
    QCOMPARE(indexes->Count(), 1);
    QCOMPARE(indexes->GetItem(0)->Name, QStringLiteral("i\"x"));
    // The index's only column is p.
    QCOMPARE(indexes->GetItem(0)->Columns->GetItem(0)->Field, QStringLiteral("p"));
    QCOMPARE(FConn->GetTriggers(name)->GetItem(0)->Name, QStringLiteral("t\"r"));
    QCOMPARE(FConn->GetForeignKeys(name)->GetItem(0)->ForeignTable, QStringLiteral("pairs"));
    // The stored SQL keeps the name as written, quotes doubled; SQLite writes the leading keywords
    // in capitals.
    QVERIFY(FConn->GetMetaSQL(dbmTable, name).startsWith("CREATE TABLE \"a\"\"b c\""));
    // The new table has no rows, so its first page is empty.
    QVERIFY(FConn->OpenTable(name, 0, 1)->Eof());
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::columns() {
    // Asked before Connect, so the column list opens the file itself.
    auto list = FConn->GetColumns("my table");
    QCOMPARE(list->Count(), 5);
    const TDBColumn* key = list->GetItem(0);
    QCOMPARE(key->Field, QStringLiteral("first col"));
    // The type is reported in capitals though declared "integer".
    QCOMPARE(key->Datatype, QStringLiteral("INTEGER"));
    QVERIFY(key->IsKey);
    QVERIFY(key->IsNull); // table_info reports notnull 0 for an INTEGER PRIMARY KEY
    // The key column carries "primary key" in its comment; the other columns have an empty
    // comment.
    QCOMPARE(key->Comment, QStringLiteral("primary key"));
    QVERIFY(key->Origin.isEmpty());

    const TDBColumn* quoted = list->GetItem(1);
    QCOMPARE(quoted->Field, QStringLiteral("quote\"d"));
    // The default is SQL text, quotes included, not the value 'x' itself.
    QCOMPARE(quoted->DefaultValue, QStringLiteral("'x'"));
    QVERIFY(!quoted->IsKey);
    QVERIFY(quoted->Comment.isEmpty());

    const TDBColumn* keyword = list->GetItem(2);
    QCOMPARE(keyword->Field, QStringLiteral("select"));
    QVERIFY(!keyword->IsNull);
    QVERIFY(keyword->DefaultValue.isEmpty());
    // A column declared without a type has an empty type, not a guessed one.
    QCOMPARE(list->GetItem(3)->Datatype, QString());

    // Columns of a view, and of tables whose names are the names of sqlite_master's columns.
    QCOMPARE(FConn->GetColumns("v good")->Count(), 5);
    QCOMPARE(FConn->GetColumns("name")->GetItem(2)->Field, QStringLiteral("tbl_name"));
    QCOMPARE(FConn->GetColumns("tbl_name")->GetItem(0)->Field, QStringLiteral("x"));
    // An unknown table yields an empty list, not an error, while a broken view throws.
    QCOMPARE(FConn->GetColumns("no such table")->Count(), 0);
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::compositeKeyColumnsAreKeys() {
    // pairs has a two-column primary key and no rowid.
    auto list = FConn->GetColumns("pairs");
    QCOMPARE(list->Count(), 3);
    QVERIFY(list->GetItem(0)->IsKey);
    QVERIFY(list->GetItem(1)->IsKey);
    // Every column of the composite key is marked as a key and carries the comment, not just the
    // first.
    QCOMPARE(list->GetItem(1)->Comment, QStringLiteral("primary key"));
    QVERIFY(!list->GetItem(2)->IsKey);
    // Primary key columns of a table without rowid cannot be null here.
    QVERIFY(!list->GetItem(0)->IsNull);
}

// The columns listed are those a row of the table shows: generated columns among them, the hidden
// columns of a virtual table not.
void TestSQLiteConnect::generatedColumnsAreColumns() {
    FConn->Connect("");
    // c is a virtual generated column and d a stored one; the fts5 table adds hidden columns to
    // ft.
    FConn->ExecSQL("create table g (a, b integer not null, c as (a + b), d int as (a * b) stored);"
                   "create virtual table ft using fts5 (body)");
    auto list = FConn->GetColumns("g");
    QStringList names;
    for (qsizetype i = 0; i < list->Count(); ++i)
        names << list->GetItem(i)->Field;
    // Both kinds of generated column appear in declared order, and the table's rows show the same
    // four columns.
    QCOMPARE(names, (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(FConn->OpenTable("g", 0, 1)->FieldCount(), 4);
    QVERIFY(!list->GetItem(1)->IsNull);
    // b is declared not null, c is not.
    QVERIFY(list->GetItem(2)->IsNull);
    // The type comes from the declared "int", in capitals.
    QCOMPARE(list->GetItem(3)->Datatype, QStringLiteral("INT"));
    QVERIFY(!list->GetItem(3)->IsKey);
    QVERIFY(list->GetItem(3)->Comment.isEmpty());

    auto virtualColumns = FConn->GetColumns("ft");
    QCOMPARE(virtualColumns->Count(), 1);
    QCOMPARE(virtualColumns->GetItem(0)->Field, QStringLiteral("body"));
}

// Indexes are gathered into a map keyed by name, so the checks do not depend on the order
// GetIndexes returns them.
void TestSQLiteConnect::indexes() {
    auto list = FConn->GetIndexes("my table");
    QMap<QString, const TDBIndex*> byName;
    for (qsizetype i = 0; i < list->Count(); ++i)
        byName.insert(list->GetItem(i)->Name, list->GetItem(i));
    // Indexes the schema creates with create index are listed; their names come back unquoted.
    QCOMPARE(byName.keys(), (QStringList{"ix \"uniq\"", "ix_expr", "ix_partial"}));
    QVERIFY(byName["ix \"uniq\""]->IsUnique);
    QCOMPARE(byName["ix \"uniq\""]->Columns->Count(), 1);
    QCOMPARE(byName["ix \"uniq\""]->Columns->GetItem(0)->Field, QStringLiteral("select"));
    QVERIFY(!byName["ix_partial"]->IsUnique);
    QCOMPARE(byName["ix_partial"]->Columns->GetItem(0)->Field, QStringLiteral("plain"));
    QCOMPARE(byName["ix_expr"]->Columns->Count(), 1);
    // The expression index has one column entry with an empty field name.
    QCOMPARE(byName["ix_expr"]->Columns->GetItem(0)->Field, QString()); // an expression has no column name

    // Indexes that constraints make, under SQLite's own names.
    auto uniq = FConn->GetIndexes("uniq");
    QCOMPARE(uniq->Count(), 1);
    // A unique column constraint gives an index named by SQLite.
    QCOMPARE(uniq->GetItem(0)->Name, QStringLiteral("sqlite_autoindex_uniq_1"));
    QVERIFY(uniq->GetItem(0)->IsUnique);
    auto pairs = FConn->GetIndexes("pairs");
    // The primary key of the table without rowid shows as one index with both key columns in
    // order.
    QCOMPARE(pairs->Count(), 1);
    QCOMPARE(pairs->GetItem(0)->Columns->Count(), 2);
    QCOMPARE(pairs->GetItem(0)->Columns->GetItem(1)->Field, QStringLiteral("b"));

    // Deleting one record frees only its own column list (the sanitizer sees any leak).
    list->Delete(0);
    QCOMPARE(list->Count(), 2);
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::foreignKeys() {
    // The one two-column foreign key on child is listed as two records, one for each pair of
    // columns.
    auto list = FConn->GetForeignKeys("child");
    QCOMPARE(list->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TDBForeignKey* key = list->GetItem(i);
        QCOMPARE(key->ForeignTable, QStringLiteral("pairs"));
        QCOMPARE(key->UpdateRule, QStringLiteral("SET NULL"));
        // Rules come back in capitals, as SQLite reports them.
        QCOMPARE(key->DeleteRule, QStringLiteral("CASCADE"));
    }
    QCOMPARE(list->GetItem(0)->Columns, QStringLiteral("pa"));
    QCOMPARE(list->GetItem(0)->ForeignColumns, QStringLiteral("a"));
    QCOMPARE(list->GetItem(1)->Columns, QStringLiteral("pb"));
    QCOMPARE(list->GetItem(1)->ForeignColumns, QStringLiteral("b"));
    // A table that is only referenced has no foreign keys of its own.
    QCOMPARE(FConn->GetForeignKeys("pairs")->Count(), 0);
}

void TestSQLiteConnect::triggers() {
    auto list = FConn->GetTriggers("my table");
    QStringList names;
    for (qsizetype i = 0; i < list->Count(); ++i) {
        names << list->GetItem(i)->Name;
        // Trigger event, type and per-row flag are not worked out from the SQL: every record keeps
        // unknown and false.
        QCOMPARE(list->GetItem(i)->Event, teUnknown);
        QCOMPARE(list->GetItem(i)->TriggerType, ttUnknown);
        QVERIFY(!list->GetItem(i)->EachRow);
    }
    // TR_UPPER is declared on "MY TABLE" and still found for "my table", so the match ignores
    // letter case.
    QCOMPARE(names, (QStringList{"TR_UPPER", "tr_lower"}));
    // The SQL is the text SQLite stored, keywords in capitals and the rest as written.
    QVERIFY(list->GetItem(1)->SQL.startsWith("CREATE TRIGGER tr_lower before delete"));

    // A table called name once matched every trigger; tbl_name no trigger at all.
    auto named = FConn->GetTriggers("name");
    // Only the trigger declared on name is returned.
    QCOMPARE(named->Count(), 1);
    QCOMPARE(named->GetItem(0)->Name, QStringLiteral("tr_name"));
    QCOMPARE(FConn->GetTriggers("tbl_name")->Count(), 0);
    // Looking up in capitals finds both triggers too.
    QCOMPARE(FConn->GetTriggers("MY TABLE")->Count(), 2);
}

void TestSQLiteConnect::metaSql_data() {
    QTest::addColumn<TDBMetadata>("meta");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    // clang-format off
    QTest::newRow("table") << dbmTable << "tbl_name" << "CREATE TABLE tbl_name (x)";
    // A table named like a column of sqlite_master still gives its own SQL.
    QTest::newRow("table called name") << dbmTable << "name" << "CREATE TABLE name (name text, type text, tbl_name text)";
    QTest::newRow("quoted name") << dbmView << "v good" << "CREATE VIEW \"v good\" as select * from \"my table\"";
    QTest::newRow("broken view") << dbmView << "v_broken" << "CREATE VIEW v_broken as select * from gone";
    QTest::newRow("trigger") << dbmTrigger << "tr_name" << "CREATE TRIGGER tr_name after insert on name begin select 1; end";
    // The name belongs to a table, so asking for a view of that name returns an empty string.
    QTest::newRow("view of a table") << dbmView << "name" << "";
    // Stored procedures and functions have no SQL here and give empty text.
    QTest::newRow("stored procedure") << dbmStoredProcedure << "name" << "";
    QTest::newRow("function") << dbmFunction << "x" << "";
    // Missing objects, including a name with a quote in it, give empty text rather than an error.
    QTest::newRow("missing") << dbmTable << "gone" << "";
    QTest::newRow("quote in name") << dbmTable << "a\"b" << "";
    // clang-format on
}

void TestSQLiteConnect::metaSql() {
    QFETCH(TDBMetadata, meta);
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QCOMPARE(FConn->GetMetaSQL(meta, name), sql);
    VerifyNoOpenStatement();
}

void TestSQLiteConnect::fieldKinds_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<FieldKind>("kind");
    QTest::newRow("date") << "d" << FieldKind::Date;
    QTest::newRow("TIME") << "t" << FieldKind::Time;
    QTest::newRow("DateTime") << "dt" << FieldKind::DateTime;
    // Of the four numeric declarations, only "numeric(18,0)" gives LargeInt; the others, with
    // another precision, a scale or a space, give Float.
    QTest::newRow("numeric(18,0)") << "n" << FieldKind::LargeInt;
    QTest::newRow("NUMERIC(10,0)") << "n2" << FieldKind::Float;
    QTest::newRow("numeric(10,2)") << "n3" << FieldKind::Float;
    QTest::newRow("numeric(10, 0)") << "n4" << FieldKind::Float;
    QTest::newRow("integer") << "i" << FieldKind::Integer;
    QTest::newRow("varchar") << "s" << FieldKind::Text;
    QTest::newRow("blob") << "b" << FieldKind::Blob;
    QTest::newRow("real") << "r" << FieldKind::Float;
}

void TestSQLiteConnect::fieldKinds() {
    QFETCH(QString, column);
    QFETCH(FieldKind, kind);
    // kinds has no rows, so each kind must come from the declared type, not from stored values.
    auto query = FConn->OpenTable("kinds", 0, 1);
    QCOMPARE(query->FieldByName(column).Kind(), kind);
}

void TestSQLiteConnect::keywords() {
    const QStringList words = FConn->Keywords().split(';');
    // 117 entries but 114 distinct ones, so some words repeat; "date" appears twice.
    QCOMPARE(words.size(), 117);
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 114);
    QCOMPARE(words.first(), QStringLiteral("alter"));
    QCOMPARE(words.last(), QStringLiteral("datetime"));
    // Core statement words are absent from this list.
    for (const char* absent : {"select", "from", "where"})
        QVERIFY(!words.contains(absent));
    QCOMPARE(words.count("date"), 2);
}

void TestSQLiteConnect::quoteIdentifier_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    // clang-format off
    QTest::newRow("plain") << "t" << "\"t\"";
    QTest::newRow("space") << "my table" << "\"my table\"";
    // Each inner quote is doubled: a"b"" becomes "a""b""""", with outer quotes added.
    QTest::newRow("quotes") << "a\"b\"\"" << "\"a\"\"b\"\"\"\"\"";
    QTest::newRow("keyword") << "select" << "\"select\"";
    // An empty name becomes a pair of quotes.
    QTest::newRow("empty") << "" << "\"\"";
    // clang-format on
}

void TestSQLiteConnect::quoteIdentifier() {
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteIdentifier(name), quoted);
}

void TestSQLiteConnect::quoteIdentifierIfNeeded_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("plain") << "items" << "items";
    QTest::newRow("underscore and digits") << "_order_items2" << "_order_items2";
    // rowid is not treated as a keyword and stays bare.
    QTest::newRow("not a keyword") << "rowid" << "rowid";
    QTest::newRow("space") << "my table" << "\"my table\"";
    QTest::newRow("percent") << "50%" << "\"50%\"";
    QTest::newRow("starts with a digit") << "1abc" << "\"1abc\"";
    QTest::newRow("keyword") << "select" << "\"select\"";
    // Keywords are matched regardless of case, so ORDER and Table are quoted too.
    QTest::newRow("keyword in capitals") << "ORDER" << "\"ORDER\"";
    QTest::newRow("keyword in mixed case") << "Table" << "\"Table\"";
    // key is quoted as a keyword even though SQLite would accept it bare.
    QTest::newRow("keyword SQLite falls back from") << "key" << "\"key\"";
    // A quote inside the name is doubled as in QuoteIdentifier.
    QTest::newRow("quote") << "a\"b" << "\"a\"\"b\"";
    QTest::newRow("line break") << "two\nlines" << "\"two\nlines\"";
    // Any character outside the bare set, non-ASCII letters and $ included, makes the name quoted.
    QTest::newRow("beyond ASCII") << "café" << "\"café\"";
    QTest::newRow("dollar") << "a$b" << "\"a$b\"";
    QTest::newRow("empty") << "" << "\"\"";
    // clang-format on
}

// The text names the table in a statement that SQLite runs.
void TestSQLiteConnect::quoteIdentifierIfNeeded() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Besides the expected text, the result is run through a real SQLite database to prove it is
    // valid.
    QCOMPARE(QuoteIdentifierIfNeeded(name), text);
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The table is always created under the fully quoted name, so the SELECT can only succeed if
    // the text names that same table.
    const QByteArray create = ("create table " + QuoteIdentifier(name) + " (x)").toUtf8();
    const QByteArray select = ("select * from " + text + " where x = 1").toUtf8();
    // Neither call passes a callback or an error buffer; their return codes are checked after the
    // handle is closed.
    const int created = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    const int selected = sqlite3_exec(db, select.constData(), nullptr, nullptr, nullptr);
    // The message is copied before sqlite3_close because it belongs to the handle and goes with
    // it.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    QCOMPARE(created, SQLITE_OK);
    QVERIFY2(selected == SQLITE_OK, qPrintable(message));
}

// Builds a main that runs every slot without a GUI application; the moc include is needed because
// a Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSQLiteConnect)
#include "tst_sqliteconnect.moc"
