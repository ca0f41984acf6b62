/*
 * Tests the connection settings: how TDBConnectProperties and its SQLite kind read and write a
 * server element, copy settings with Assign, and make fresh objects of their own class through
 * newInstance. Most tests build an in-memory TxmlNode, save into it or load from it, and compare
 * the accessors. One test goes through a file on disk to check the bytes written. The data-driven
 * tests take their cases from QTest tables through QFETCH.
 */
#include "database/SQLiteConnectProp.h"
#include "foundation/xXML.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <typeinfo>

using ConnectionMaker = std::function<std::unique_ptr<TDBConnectProperties>()>;
// Registering the type lets the maker functions travel through QTest's data table as a column of
// their own type.
Q_DECLARE_METATYPE(ConnectionMaker)

class TestDBConnectProp : public QObject {
    Q_OBJECT
private slots:
    void loadFromEmptyElement();
    void winAuthReading_data();
    void winAuthReading();
    void saveWritesEveryAttribute();
    void saveAndLoadKeepPathAndPassword();
    void pathIsWrittenAsUtf8Once();
    void assignCopiesOnlyTheSavedSettings();
    void assignPassword_data();
    void assignPassword();
    void newInstanceIsAFreshObjectOfTheSameClass_data();
    void newInstanceIsAFreshObjectOfTheSameClass();
};

// Loading an element without attributes resets settings that were set before: server, login and
// password become empty and Windows authentication goes off, while storing the password is on.
void TestDBConnectProp::loadFromEmptyElement() {
    TDBConnectProperties conn;
    conn.SetServer("old");
    conn.SetLogin("old");
    conn.SetPassword("old");
    conn.SetWinAuthentication(true);
    TxmlNode server("server");
    conn.Load(server);
    QCOMPARE(conn.Server(), QString());
    QCOMPARE(conn.Login(), QString());
    QCOMPARE(conn.Password(), QString());
    QVERIFY(!conn.WinAuthentication());
    QVERIFY(conn.StorePassword());
}

// Values that count as on are "1", "7" and "true" in any letter case; "0", "no" and empty text
// count as off.
void TestDBConnectProp::winAuthReading_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("tRUE") << "tRUE" << true;
    QTest::newRow("7") << "7" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDBConnectProp::winAuthReading() {
    QFETCH(QString, value);
    QFETCH(bool, expected);
    TxmlNode server("server");
    server.SetAttr("winauth", value);
    TDBConnectProperties conn;
    conn.Load(server);
    QCOMPARE(conn.WinAuthentication(), expected);
}

// Save overwrites an attribute that is already there and writes the flag as "1" or "0". The
// password is never written as given: the stored value is non-empty and differs from "pw".
void TestDBConnectProp::saveWritesEveryAttribute() {
    TDBConnectProperties conn;
    conn.SetServer("/data/a.db");
    conn.SetLogin("me");
    conn.SetPassword("pw");
    conn.SetWinAuthentication(true);
    TxmlNode server("server");
    server.SetAttr("server", "replaced");
    conn.Save(server);
    QCOMPARE(server.GetAttr("server"), QStringLiteral("/data/a.db"));
    QCOMPARE(server.GetAttr("login"), QStringLiteral("me"));
    QCOMPARE(server.GetAttr("winauth"), QStringLiteral("1"));
    QVERIFY(!server.GetAttr("password").isEmpty());
    QVERIFY(server.GetAttr("password") != QStringLiteral("pw"));

    // With storing turned off, Save keeps a password attribute but leaves it empty, rather than
    // removing it.
    conn.SetStorePassword(false);
    conn.SetWinAuthentication(false);
    conn.Save(server);
    QVERIFY(server.ValueExists("password"));
    QCOMPARE(server.GetAttr("password"), QString());
    QCOMPARE(server.GetAttr("winauth"), QStringLiteral("0"));
}

// The round trip keeps a non-ASCII path and a password holding quotes and XML-special characters.
// For the SQLite kind, the database reads back equal to the server path, and the login reads back
// as "Admin" although none was set.
void TestDBConnectProp::saveAndLoadKeepPathAndPassword() {
    TSQLiteDBConnectProperties source;
    source.SetServer("/home/jürgen/база данных/ß.db3");
    source.SetPassword("pässwörd \"<&>\"");
    TxmlNode server("server");
    source.Save(server);
    TSQLiteDBConnectProperties target;
    target.Load(server);
    QCOMPARE(target.Server(), source.Server());
    QCOMPARE(target.Database(), source.Server());
    QCOMPARE(target.Login(), QStringLiteral("Admin"));
    QCOMPARE(target.Password(), source.Password());
}

// A real file is used to check that the path's bytes appear in it as one UTF-8 encoding, which a
// second encoding would not contain, and that loading the file gives the same path back. On
// failure, QVERIFY2 prints the file's bytes.
void TestDBConnectProp::pathIsWrittenAsUtf8Once() {
    QTemporaryDir dir;
    const QString file = dir.filePath("servers.xml");
    const QString path = QStringLiteral("/tmp/日本/é.db");
    {
        TxmlNode document;
        TxmlNode* servers = document.Add("servers");
        TSQLiteDBConnectProperties conn;
        conn.SetServer(path);
        conn.Save(*servers->Add("server"));
        document.SaveToFile(file);
    }
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY2(bytes.contains(path.toUtf8()), bytes.constData());

    std::unique_ptr<TxmlNode> root = LoadXMLFile(file);
    TxmlNode* server = root->FindNode("servers")->FindNode("server");
    QVERIFY(server);
    TSQLiteDBConnectProperties conn;
    conn.Load(*server);
    QCOMPARE(conn.Server(), path);
}

// Assign takes server, login, Windows authentication and password, but the target keeps its own
// database ("mine") and does not take the server version: the source's 7 leaves the target at 0.
void TestDBConnectProp::assignCopiesOnlyTheSavedSettings() {
    TDBConnectProperties source;
    source.SetServer("srv");
    source.SetDatabase("db");
    source.SetLogin("me");
    source.SetWinAuthentication(true);
    source.SetServerVersion(7);
    source.SetPassword("pw");
    TDBConnectProperties target;
    target.SetDatabase("mine");
    target.Assign(source);
    QCOMPARE(target.Server(), QStringLiteral("srv"));
    QCOMPARE(target.Login(), QStringLiteral("me"));
    QVERIFY(target.WinAuthentication());
    QCOMPARE(target.Password(), QStringLiteral("pw"));
    QCOMPARE(target.Database(), QStringLiteral("mine"));
    QCOMPARE(target.ServerVersion(), 0);

    // Through the property-set base as well.
    TSQLiteDBConnectProperties file;
    // Called through the TCustomProperties references, Assign still copies the connection
    // settings, and the SQLite kind takes the source's server as its database.
    static_cast<TCustomProperties&>(file).Assign(static_cast<const TCustomProperties&>(source));
    QCOMPARE(file.Database(), QStringLiteral("srv"));
    QCOMPARE(file.Login(), QStringLiteral("me"));
}

// The password arrives unchanged only when both sides store it. When the source does not store it,
// it arrives empty. When only the target does not store it, it arrives neither empty nor as "pw".
// The target's own store flag is never overwritten.
void TestDBConnectProp::assignPassword_data() {
    QTest::addColumn<bool>("sourceStores");
    QTest::addColumn<bool>("targetStores");
    QTest::addColumn<bool>("arrivesPlain");
    QTest::addColumn<bool>("arrivesEmpty");
    QTest::newRow("both store") << true << true << true << false;
    QTest::newRow("source does not") << false << true << false << true;
    QTest::newRow("target does not") << true << false << false << false;
    QTest::newRow("neither") << false << false << false << true;
}

void TestDBConnectProp::assignPassword() {
    QFETCH(bool, sourceStores);
    QFETCH(bool, targetStores);
    QFETCH(bool, arrivesPlain);
    QFETCH(bool, arrivesEmpty);
    TDBConnectProperties source;
    source.SetPassword("pw");
    source.SetStorePassword(sourceStores);
    TDBConnectProperties target;
    target.SetStorePassword(targetStores);
    target.Assign(source);
    QCOMPARE(target.Password() == QStringLiteral("pw"), arrivesPlain);
    QCOMPARE(target.Password().isEmpty(), arrivesEmpty);
    QCOMPARE(target.StorePassword(), targetStores);
}

// The generic lambda takes a null pointer of the wanted class only to name its type, which
// std::remove_pointer_t extracts for make_unique.
void TestDBConnectProp::newInstanceIsAFreshObjectOfTheSameClass_data() {
    QTest::addColumn<ConnectionMaker>("make");
    const auto maker = [](auto* tag) {
        return ConnectionMaker([] { return std::make_unique<std::remove_pointer_t<decltype(tag)>>(); });
    };
    QTest::newRow("base") << maker(static_cast<TDBConnectProperties*>(nullptr));
    QTest::newRow("server") << maker(static_cast<TDBServerConnectProperties*>(nullptr));
    QTest::newRow("file") << maker(static_cast<TDBFileConnectProperties*>(nullptr));
    QTest::newRow("SQLite") << maker(static_cast<TSQLiteDBConnectProperties*>(nullptr));
}

// A database item makes "a new connection of the same class" through the virtual constructor: the new
// object has the class of the one asked, and none of its settings.
void TestDBConnectProp::newInstanceIsAFreshObjectOfTheSameClass() {
    // A second, untouched object of the same class supplies the default settings to compare with,
    // so the test need not know each class's defaults.
    QFETCH(ConnectionMaker, make);
    const std::unique_ptr<TDBConnectProperties> original = make();
    const std::unique_ptr<TDBConnectProperties> fresh = make();
    original->SetServer("/data/one.db");
    original->SetLogin("someone");
    original->SetWinAuthentication(true);
    // Calling newInstance through a base reference makes it dispatch virtually. Comparing typeid
    // names checks the dynamic class, and the last check shows that the original kept its
    // settings.
    const TDBConnectProperties& asBase = *original;
    const std::unique_ptr<TDBConnectProperties> made = asBase.newInstance();
    QVERIFY(made);
    QVERIFY(made.get() != original.get());
    QCOMPARE(typeid(*made).name(), typeid(*original).name());
    QCOMPARE(made->Server(), fresh->Server());
    QCOMPARE(made->Login(), fresh->Login());
    QCOMPARE(made->WinAuthentication(), fresh->WinAuthentication());
    QCOMPARE(original->Server(), QStringLiteral("/data/one.db"));
}

// QTEST_GUILESS_MAIN runs under a QCoreApplication, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestDBConnectProp)
#include "tst_dbconnectprop.moc"
