/*
 * Tests the SQLite project-data module. The areas covered are start-up, reading servers.xml and
 * desktop.xml from the data folder, adding and removing databases, and publishing "servers.change"
 * on the module's message bus. Before each test, init sets the product name and makes a temporary
 * config whose XML folder holds the SQLite scheme. Start then creates the module and subscribes a
 * fresh Listener, and the test acts on the module. It checks the file bytes, the paths ServerPaths
 * reads from the in-memory "servers" node, and how many messages arrived. Many tests also make a
 * second module over the same folder to stand for another program. cleanup tears everything down
 * in a fixed order, so no module outlives the folder it reads.
 */
#include "database/ServerList.h"
#include "database/dmSQLite.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/TextKit.h"
#include "foundation/XMLIni.h"
#include "foundation/xXML.h"
#include "support/DocumentTypes.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/TimeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTest>
#include <optional>
#include <unistd.h>

namespace {

// Every message of one subject, with its data.
struct Listener : IMessageBusClient {
    // Each message's payload is appended in arrival order. Its size counts how often the list was
    // published, and an entry is either the added element or null for a removal.
    QList<QVariant> Data;
    void HandleMessage(const QString&, const QVariant& data) override { Data << data; }
};

// Returns one entry per child of the "servers" node, in document order and whatever the child's
// kind, so comments and unknown elements count too. A module without that node gives an empty
// list.
QStringList ServerPaths(TProjectData& project) {
    QStringList paths;
    TxmlNode* servers = project.Servers()->FindNode("servers");
    for (int i = 0; servers && i < servers->Count(); ++i)
        paths << servers->GetNodes(i)->GetAttr("server");
    return paths;
}

// A kind that names no scheme of its own.
class NamelessProjectData : public TFileProjectData {
public:
    using TFileProjectData::TFileProjectData;
    // With InitScheme doing nothing, no scheme name is set by the kind itself, so Create has to
    // fall back to the product name or refuse to build the module.
    void InitScheme() override {}
    QString FileFilter() const override { return "x"; }
};

// An effective user id of 0 is root, which ignores file modes, so tests that rely on a refused
// read or write skip themselves then.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace

// QTest runs each private slot as a test, calling init before it and cleanup after it. A slot
// ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TestProjectData : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUp();
    void schemeNameFallsBackToProductName();
    void startUpOverDataFolder_data();
    void startUpOverDataFolder();
    void unreadableServerList_data();
    void unreadableServerList();
    void cleanServerLists_data();
    void cleanServerLists();
    void addTwiceKeepsOneAndPublishesOnce();
    void pathsCompareExactly();
    void removeLastLeavesEmptyServers();
    void savingAnEmptyListWritesItsElement();
    void failedAddTakesElementOut();
    void failedRemovePutsElementBack();
    void failedSaveLeavesOldFile();
    void pathsWrittenOnceAsUtf8_data();
    void pathsWrittenOnceAsUtf8();
    void unknownContentKept();
    void serverTokens();
    void imageLists();
    void unreadableDesktopIsNotReplaced();
    void filesCutInTheirDocumentTypeAreToldAndKept_data();
    void filesCutInTheirDocumentTypeAreToldAndKept();
    void pathsRoundTrip_data();
    void pathsRoundTrip();
    void twoProgramsKeepEachOthersChanges();
    void savingKeepsAnotherProgramsChange();
    void handEditWhileRunningIsKept();
    void bytesThatAreNotUtf8AreKept_data();
    void bytesThatAreNotUtf8AreKept();
    void oneActionPublishesOnce_data();
    void oneActionPublishesOnce();
    void editInPlaceKeptOverAnotherProgramsChange_data();
    void editInPlaceKeptOverAnotherProgramsChange();
    void editInPlaceStaysOnItsCopy_data();
    void editInPlaceStaysOnItsCopy();
    void unsavableListIsNamed();

private:
    void Start();
    QByteArray WrittenList();
    QString DataPath() const;
    // DataPath ends in a slash, so the file name is appended directly.
    QString ServersFile() const { return DataPath() + "servers.xml"; }
    QString SchemeFolder() const { return FConfig->path() + "/XML"; }

    // Optional so that init can emplace a fresh temporary config for every test and cleanup can
    // reset it. This gives each test an empty folder tree.
    std::optional<TempConfig> FConfig;
    std::unique_ptr<TSQLiteProjectData> FProject;
    // Shared because the bus takes the subscriber as a shared pointer. The test keeps its own copy
    // to read the collected messages.
    std::shared_ptr<Listener> FChanges;
};

void TestProjectData::init() {
    // Set before every test because schemeNameFallsBackToProductName clears it. The expected data
    // path also ends in this same name.
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    // The scheme file written next is SQLite.xml, matching the scheme name startUp expects. Its
    // "tree" root is what startUp finds through XML().
    QVERIFY(QDir().mkpath(SchemeFolder()));
    WriteTestFile(SchemeFolder() + "/SQLite.xml", "<tree><node class=\"server\"/></tree>");
}

void TestProjectData::cleanup() {
    // The listener goes first, then the module, whose destruction clears the global pointers. The
    // config goes last, after everything that used its folder.
    FChanges = nullptr;
    FProject = nullptr;
    FConfig.reset();
}

QString TestProjectData::DataPath() const {
    return FConfig->path() + "/Marquellion/Tamberlouvian/";
}

void TestProjectData::Start() {
    // The previous module is destroyed before the new one is created. Its destructor, which clears
    // the globals as startUp checks, therefore runs before the new module sets them rather than
    // after.
    FProject = nullptr;
    FProject = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    // A new listener for each module, so message counts start at zero after every Start. Only
    // "servers.change" is subscribed.
    FChanges = std::make_shared<Listener>();
    FProject->Bus()->Subscribe(QStringList{"servers.change"}, FChanges);
}

// A list of 30 databases, as the program writes it.
QByteArray TestProjectData::WrittenList() {
    // Thirty names "base 1" to "base 30" put the first "base 12" at the twelfth entry, since "base
    // 1" does not contain it. Cutting after the "/>" that follows it therefore keeps exactly
    // twelve entries.
    Start();
    for (int i = 1; i <= 30; ++i)
        FProject->AddDatabase(FConfig->path() + QStringLiteral("/data/base %1.db3").arg(i));
    const QByteArray written = ReadTestFile(ServersFile());
    // The written file is removed so the test can put its cut copy in its place before the next
    // Start reads it.
    QFile::remove(ServersFile());
    return written;
}

void TestProjectData::startUp() {
    // No module exists yet, so every global pointer must be null. A leftover from another test
    // would show here.
    QVERIFY(!ProjectData && !ProjectMessageBus && !FileProjectData && !SQLiteProjectData);
    Start();
    QCOMPARE(ProjectData, FProject.get());
    QCOMPARE(FileProjectData, FProject.get());
    QCOMPARE(SQLiteProjectData, FProject.get());
    QCOMPARE(ProjectMessageBus, FProject->Bus());
    QCOMPARE(FProject->DataPath(), DataPath());
    QVERIFY(QFileInfo(DataPath()).isDir());
    // XMLPath carries a trailing slash that SchemeFolder does not.
    QCOMPARE(FProject->XMLPath(), SchemeFolder() + "/");
    QCOMPARE(FProject->XMLScheme, QString("SQLite"));
    QCOMPARE(FProject->DefaultServerClass(), QString("SQLite"));
    QCOMPARE(FProject->FileFilter(), QString("sqb;db3"));
    QVERIFY(!FProject->ServerIsFolder());
    QVERIFY(!FProject->CheckServerFolder(DataPath()));
    QVERIFY(FProject->XML()->FindNode("tree"));
    QVERIFY(FProject->ServersProblem().isEmpty());
    QVERIFY(FProject->DesktopIni());
    // The first run writes nothing: the server list file appears with the first database.
    QVERIFY(!QFile::exists(ServersFile()));

    // Destroying the only module must reset all four globals.
    FProject = nullptr;
    QVERIFY(!ProjectData && !ProjectMessageBus && !FileProjectData && !SQLiteProjectData);
}

void TestProjectData::schemeNameFallsBackToProductName() {
    // NamelessProjectData sets no scheme, so both the scheme name and the default server class
    // come from the product name set in init.
    auto named = TProjectData::Create<NamelessProjectData>(SchemeFolder());
    QCOMPARE(named->XMLScheme, QString("Tamberlouvian"));
    QCOMPARE(named->DefaultServerClass(), QString("Tamberlouvian"));
    // The first module is destroyed before the failing attempt, so the globals are free and the
    // check at the end tests only the failed construction.
    named = nullptr;

    // With the product name empty there is nothing to fall back to. Create must throw
    // EAssertionFailed, reporting unit "dmProject", instead of returning a module.
    ProductName.clear();
    try {
        TProjectData::Create<NamelessProjectData>(SchemeFolder());
        QFAIL("a module without a scheme name was made");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), QString("Assertion failure"));
        QCOMPARE(e.UnitName(), QString("dmProject"));
    }
    // A construction that threw leaves no global pointing at the half-made module.
    QVERIFY(!ProjectData && !ProjectMessageBus && !FileProjectData);
}

void TestProjectData::startUpOverDataFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("canSave");
    // Rows: an existing empty data folder, no folder at all, and a plain file named like the data
    // folder's parent. That file stops the folder from being made, so canSave is false.
    QTest::newRow("empty") << "empty" << true;
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("blocked by a file") << "blocked" << false;
}

void TestProjectData::startUpOverDataFolder() {
    QFETCH(QString, kind);
    QFETCH(bool, canSave);
    if (kind == "empty") QVERIFY(QDir().mkpath(DataPath()));
    if (kind == "blocked") WriteTestFile(FConfig->path() + "/Marquellion", "not a folder");

    Start();
    QVERIFY(ServerPaths(*FProject).isEmpty());
    QVERIFY(FProject->ServersProblem().isEmpty());
    // Start makes the data folder when it can, so it exists afterwards in the empty and missing
    // rows but not in the blocked one.
    QCOMPARE(QFileInfo(DataPath()).isDir(), canSave);

    const QString db = FConfig->path() + "/a.db3";
    if (canSave) {
        // In the rows that can save, the first add writes servers.xml and publishes once.
        QVERIFY(FProject->AddDatabase(db));
        QCOMPARE(ServerPaths(*FProject), QStringList{db});
        QVERIFY(ReadTestFile(ServersFile()).contains("a.db3"));
        QCOMPARE(FChanges->Data.size(), 1);
    } else {
        // When the folder cannot exist, the add throws. It leaves no "servers" node in memory and
        // publishes nothing. The blocking file keeps its bytes.
        QVERIFY_THROWS_EXCEPTION(Exception, FProject->AddDatabase(db));
        QVERIFY(ServerPaths(*FProject).isEmpty());
        QVERIFY(!FProject->Servers()->FindNode("servers"));
        QCOMPARE(FChanges->Data.size(), 0);
        QCOMPARE(ReadTestFile(FConfig->path() + "/Marquellion"), QByteArray("not a folder"));
    }
}

// Each row pairs a way of spoiling servers.xml with the reason the problem text must name. System
// errors appear as their system message and parser stops as sentences.
void TestProjectData::unreadableServerList_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Several rows share one reason, so the texts are built once here.
    const QString stopped = "the reading stopped before the end of the file";
    const QString other = "it holds something other than a list of databases";
    const QString inTag = "the file ends inside a tag, as a file cut short does";
    const QString listOpen =
        "the file ends before the element \"servers\" is closed, as a file cut short does";
    // clang-format off
    QTest::newRow("a folder")                         << "folder"     << "Is a directory";
    QTest::newRow("no permission")                    << "permission" << "Permission denied";
    QTest::newRow("not XML")                          << "text"       << other;
    QTest::newRow("another document")                 << "other"      << other;
    QTest::newRow("empty comment between entries")    << "comment"    << stopped;
    QTest::newRow("nameless end tag between entries") << "endtag"     << stopped;
    QTest::newRow("cut inside a value")               << "cut"        << inTag;
    QTest::newRow("cut after an entry")               << "entry"      << listOpen;
    QTest::newRow("cut after an entry's line end")    << "line end"   << listOpen;
    QTest::newRow("cut before the end tag")           << "end tag"    << listOpen;
    QTest::newRow("cut inside the end tag")           << "in end tag" << inTag;
    QTest::newRow("cut inside the head comment")      << "head"       << "the file ends inside a comment, as a file cut short does";
    QTest::newRow("head lines alone")                 << "head lines" << "the file ends after its head lines, before its first element, as a file cut short does";
    // clang-format on
}

// A list that cannot be read is reported, with its name and the reason, and never saved over: adding fails
// with the report and the user's file stays as it was.
void TestProjectData::unreadableServerList() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(DataPath()));
    // These rows cut a list the program itself wrote, so each cut falls on real output, line ends
    // included.
    const bool cutOfWritten =
        QStringList{"entry", "line end", "end tag", "in end tag", "head", "head lines"}.contains(kind);
    const QByteArray written = cutOfWritten ? WrittenList() : QByteArray();
    // A worked example: "entry" keeps up to and including the "/>" after "base 12" (+2 is its
    // length). "line end" (+4) also keeps the CR LF after it. "end tag" stops just before
    // "</servers>", and "in end tag" keeps its first six bytes, "</serv". "head" stops inside the
    // head comment, and "head lines" keeps only the declaration and comment lines.
    const QByteArray content =
        kind == "entry"        ? written.left(written.indexOf("/>", written.indexOf("base 12")) + 2)
        : kind == "line end"   ? written.left(written.indexOf("/>", written.indexOf("base 12")) + 4)
        : kind == "end tag"    ? written.left(written.indexOf("</servers>"))
        : kind == "in end tag" ? written.left(written.indexOf("</servers>") + 6)
        : kind == "head"       ? written.left(written.indexOf("by Velmara"))
        : kind == "head lines" ? written.left(written.indexOf("  <servers>"))
        : kind == "text"       ? QByteArray("servers: /home/me/a.db3\n")
        : kind == "other"      ? QByteArray("<settings><server server=\"/x.db3\"/></settings>")
        : kind == "comment"
            ? QByteArray("<servers>\r\n<server class=\"SQLite\" server=\"/x.db3\"/>\r\n<!---->\r\n"
                         "<server class=\"SQLite\" server=\"/y.db3\"/>\r\n</servers>\r\n")
        : kind == "endtag"
            ? QByteArray("<servers>\r\n<server class=\"SQLite\" server=\"/x.db3\"/>\r\n</ >\r\n"
                         "<server class=\"SQLite\" server=\"/y.db3\"/>\r\n</servers>\r\n")
        : kind == "cut" ? QByteArray("<servers>\r\n  <server class=\"SQLite\" server=\"/x.db3\" />\r\n"
                                     "  <server class=\"SQLite\" server=\"/home/me/da")
                        : QByteArray("<servers><server class=\"SQLite\" server=\"/x.db3\"/></servers>");
    // Guards against a marker not being found. Every cut of the written list must be non-empty and
    // shorter than the whole.
    QVERIFY(!cutOfWritten || (!content.isEmpty() && content.size() < written.size()));
    if (kind == "folder") {
        // A folder at the file's path makes the read fail with the system's "Is a directory"
        // message.
        QVERIFY(QDir().mkpath(ServersFile()));
    } else {
        WriteTestFile(ServersFile(), content);
        if (kind == "permission") {
            // The owner may write but not read the file, so opening it for reading fails with
            // "Permission denied". Root reads it anyway, so that case is skipped.
            if (RunningAsRoot()) QSKIP("root reads every file");
            QVERIFY(QFile::setPermissions(ServersFile(), QFileDevice::WriteOwner));
        }
    }

    Start();
    // The whole problem text is compared: the file's full path in quotes, the row's reason, and
    // the promise that nothing is saved over the file.
    QCOMPARE(FProject->ServersProblem(), "The list of databases \"" + ServersFile() +
                                             "\" could not be read: " + reason +
                                             ".\nThe file is left as it is, and no change to the list is "
                                             "saved until it can be read.");
    QVERIFY(ServerPaths(*FProject).isEmpty());
    // Both a change and a plain save throw while the list is unreadable, so the file cannot be
    // replaced by the empty list held in memory.
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->AddDatabase(FConfig->path() + "/a.db3"));
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->SaveServers());
    QVERIFY(ServerPaths(*FProject).isEmpty());
    QCOMPARE(FChanges->Data.size(), 0);

    if (kind == "folder") {
        QVERIFY(QFileInfo(ServersFile()).isDir());
    } else {
        // Read permission comes back so the test can read the file and compare its bytes with what
        // it wrote.
        QFile::setPermissions(ServersFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadTestFile(ServersFile()), content);
    }
}

// Rows of files that read without a problem, with how many servers each holds.
void TestProjectData::cleanServerLists_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("servers");
    // clang-format off
    QTest::newRow("empty file") << QByteArray() << 0;
    // Blank or empty files count as an empty list rather than a cut one.
    QTest::newRow("blank file") << QByteArray(" \r\n\t\r\n") << 0;
    QTest::newRow("whole, blanks after it") << QByteArray("<servers><server class=\"SQLite\" server=\"/a.db3\"/></servers>\r\n  \r\n") << 1;
    // A quote inside a CDATA section or a processing instruction still lets the file read whole.
    // The one server after it is found.
    QTest::newRow("quotes in a CDATA section") << QByteArray("<servers><![CDATA[a=\"b]]><server class=\"SQLite\" server=\"/a.db3\"/></servers>") << 1;
    QTest::newRow("quotes in instructions") << QByteArray("<servers><?pi a=\"b ?><server class=\"SQLite\" server=\"/a.db3\"/></servers><?pi c='>\"?>") << 1;
    QTest::newRow("empty servers") << QByteArray("<servers/>") << 0;
    // Element names match in any letter case.
    QTest::newRow("two servers, any case") << QByteArray("<SERVERS><server class=\"sqlite\" server=\"/a.db3\"/><Server class=\"SQLITE\" server=\"/b.db3\"/></SERVERS>") << 2;
    // clang-format on
}

void TestProjectData::cleanServerLists() {
    QFETCH(QByteArray, content);
    QFETCH(int, servers);
    QVERIFY(QDir().mkpath(DataPath()));
    WriteTestFile(ServersFile(), content);
    Start();
    QVERIFY(FProject->ServersProblem().isEmpty());
    QCOMPARE(ServerPaths(*FProject).size(), servers);
    if (servers > 0) QCOMPARE(ServerPaths(*FProject).first(), "/a.db3");
    // Each clean file, even an empty one, accepts a new database, which grows the list by exactly
    // one.
    QVERIFY(FProject->AddDatabase(FConfig->path() + "/c.db3"));
    QCOMPARE(ServerPaths(*FProject).size(), servers + 1);
}

void TestProjectData::addTwiceKeepsOneAndPublishesOnce() {
    Start();
    const QString db = FConfig->path() + "/data/x.db3";
    // The new element takes its class from DefaultServerClass and the path as given. The single
    // message carries that same element.
    TxmlNode* added = FProject->AddDatabase(db);
    QVERIFY(added);
    QCOMPARE(added->GetAttr("class"), QString("SQLite"));
    QCOMPARE(added->GetAttr("server"), db);
    QCOMPARE(FChanges->Data.size(), 1);
    QCOMPARE(VariantToObject<TxmlNode>(FChanges->Data[0]), added);

    // Neither the same path nor one that resolves to it through "." and ".." adds an element or
    // publishes anything. Both return null.
    QVERIFY(!FProject->AddDatabase(db));
    QVERIFY(!FProject->AddDatabase(FConfig->path() + "/data/../data/./x.db3"));
    QCOMPARE(FChanges->Data.size(), 1);
    QCOMPARE(FProject->FindDatabase(db), added);

    const QByteArray saved = ReadTestFile(ServersFile());
    // The saved file starts with the XML declaration and a head comment, each ending in CR LF. It
    // holds the path once.
    QVERIFY(saved.startsWith("<?xml version=\"1.0\"?>\r\n<!-- created by Velmara XML package -->\r\n"));
    QCOMPARE(saved.count("<server "), 1);

    // A relative name is the file in the current folder.
    const QString current = QDir::currentPath();
    // The current folder is restored before the check, so a failed check cannot leave it changed
    // for later tests.
    QVERIFY(QDir::setCurrent(FConfig->path() + "/"));
    // From the config folder, "data/x.db3" names the file already listed, so the add returns null.
    const bool listed = !FProject->AddDatabase("data/x.db3");
    QDir::setCurrent(current);
    QVERIFY(listed);
}

// On Linux names that differ in letter case are different files.
void TestProjectData::pathsCompareExactly() {
    Start();
    QVERIFY(FProject->AddDatabase("/d/X.db3"));
    // Only the letter case differs, so this is a second database and a second message.
    QVERIFY(FProject->AddDatabase("/d/x.db3"));
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/X.db3", "/d/x.db3"}));
    QCOMPARE(FChanges->Data.size(), 2);
}

void TestProjectData::removeLastLeavesEmptyServers() {
    Start();
    TxmlNode* added = FProject->AddDatabase("/d/a.db3");
    // The removal publishes a null payload, the second message after the add's.
    FProject->RemoveServer(added);
    QVERIFY(ServerPaths(*FProject).isEmpty());
    QCOMPARE(FChanges->Data.size(), 2);
    QVERIFY(FChanges->Data[1].isNull());

    // Read back by a new module: an empty "servers" element.
    FProject = nullptr;
    // The file still holds a "servers" element, written even with no server left.
    QVERIFY(ReadTestFile(ServersFile()).contains("<servers"));
    Start();
    QVERIFY(FProject->ServersProblem().isEmpty());
    QVERIFY(FProject->Servers()->FindNode("servers"));
    QCOMPARE(FProject->Servers()->FindNode("servers")->Count(), 0);

    // Removing null is accepted and does nothing. An element that is not in the list raises
    // EAssertionFailed.
    FProject->RemoveServer(nullptr);
    TxmlNode stranger("server");
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FProject->RemoveServer(&stranger));
}

// The head lines alone are what a cut leaves of a list: an empty list is saved with its element, and reads
// back as empty.
void TestProjectData::savingAnEmptyListWritesItsElement() {
    Start();
    // Saving with no database writes the empty element "<servers />". The next module reads that
    // back as an empty list with no problem.
    FProject->SaveServers();
    QVERIFY(ReadTestFile(ServersFile()).contains("<servers />"));
    Start();
    QCOMPARE(FProject->ServersProblem(), QString());
    QVERIFY(FProject->AddDatabase("/d/a.db3"));
}

// A save that fails leaves memory as it was before the call: the element is not kept unpublished, so the
// next try after the folder is mended adds it.
void TestProjectData::failedAddTakesElementOut() {
    Start();
    FProject->AddDatabase("/d/a.db3");
    const QByteArray before = ReadTestFile(ServersFile());
    QVERIFY(QFile::remove(ServersFile()));
    QVERIFY(QDir().mkpath(ServersFile())); // a folder where the file should be

    // The add throws because a folder stands at the file's path. Memory still lists only a.db3,
    // and no second message is sent.
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->AddDatabase("/d/b.db3"));
    QCOMPARE(ServerPaths(*FProject), QStringList{"/d/a.db3"});
    QCOMPARE(FChanges->Data.size(), 1);

    // Once the folder is gone, the same add succeeds and writes the file again, showing the failed
    // attempt left nothing behind.
    QVERIFY(QDir().rmdir(ServersFile()));
    QVERIFY(FProject->AddDatabase("/d/b.db3"));
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/a.db3", "/d/b.db3"}));
    QVERIFY(before.size() > 0);
}

void TestProjectData::failedRemovePutsElementBack() {
    Start();
    FProject->AddDatabase("/d/a.db3");
    TxmlNode* middle = FProject->AddDatabase("/d/b.db3");
    FProject->AddDatabase("/d/c.db3");
    // The token lets the test see whether the middle element is still the listed one after the
    // failed removal.
    const std::weak_ptr<const void> token = FProject->ListOfServers().Token(middle);
    QVERIFY(QFile::remove(ServersFile()));
    QVERIFY(QDir().mkpath(ServersFile()));

    // The save fails, so the removal is undone. The element is back between a and c, still found
    // by path, with a live token, and no message was sent.
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->RemoveServer(middle));
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/a.db3", "/d/b.db3", "/d/c.db3"}));
    QCOMPARE(FProject->FindDatabase("/d/b.db3"), middle);
    QVERIFY(!token.expired());
    QCOMPARE(FChanges->Data.size(), 3);

    // The element is whole again: a second removal works once the file can be written.
    QVERIFY(QDir().rmdir(ServersFile()));
    // With the file writable again, the same element is removed. Its token expires and a fourth
    // message is published.
    FProject->RemoveServer(middle);
    QVERIFY(token.expired());
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/a.db3", "/d/c.db3"}));
    QCOMPARE(FChanges->Data.size(), 4);
}

// A save refused by the file system keeps the file that was there.
void TestProjectData::failedSaveLeavesOldFile() {
    if (RunningAsRoot()) QSKIP("root writes into read-only folders");
    Start();
    FProject->AddDatabase("/d/a.db3");
    const QByteArray before = ReadTestFile(ServersFile());
    const QFileDevice::Permissions permissions = QFile::permissions(DataPath());
    // The folder becomes read and search only while the file itself stays writable. Both changes
    // are still refused, so saving needs more than rewriting the file in place.
    QVERIFY(QFile::setPermissions(DataPath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->AddDatabase("/d/b.db3"));
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->RemoveServer(FProject->FindDatabase("/d/a.db3")));
    // Permissions are restored before reading, so the comparison and the later teardown can reach
    // the folder.
    QFile::setPermissions(DataPath(), permissions);
    QCOMPARE(ReadTestFile(ServersFile()), before);
    QCOMPARE(ServerPaths(*FProject), QStringList{"/d/a.db3"});
}

void TestProjectData::pathsWrittenOnceAsUtf8_data() {
    QTest::addColumn<QString>("name");
    // Paths with letters outside ASCII, markup characters and a character given as its UTF-8
    // bytes.
    QTest::newRow("umlaut") << QString::fromUtf8("Ünïcödé.db3");
    QTest::newRow("cyrillic and CJK") << QString::fromUtf8("база 日本.db3");
    QTest::newRow("markup characters") << QString("a&b <c> \"d\" 'e'.db3");
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80.db3");
}

void TestProjectData::pathsWrittenOnceAsUtf8() {
    QFETCH(QString, name);
    const QString db = "/data/" + name;
    Start();
    QVERIFY(FProject->AddDatabase(db));
    const QByteArray saved = ReadTestFile(ServersFile());
    QString escaped = name;
    // The expected attribute escapes &, <, > and the double quote, but not the apostrophe.
    // Ampersands are replaced first so the entities added after are not escaped again. For
    // example, "a&b <c>" becomes "a&amp;b &lt;c&gt;".
    escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
    // The search is for the attribute in UTF-8 with one round of escaping. A doubled "&amp;amp;"
    // would not match.
    QVERIFY2(saved.contains(("server=\"/data/" + escaped + "\"").toUtf8()), saved.constData());

    FProject = nullptr;
    // A new module reads the same path back, and adding it again is refused.
    Start();
    QCOMPARE(ServerPaths(*FProject), QStringList{db});
    QVERIFY(!FProject->AddDatabase(db));
}

void TestProjectData::unknownContentKept() {
    QVERIFY(QDir().mkpath(DataPath()));
    // The file holds things the list does not use: a root attribute, a comment, extra server
    // attributes, a child element, a group element and an element after the root.
    WriteTestFile(ServersFile(),
                  "<servers version=\"2\">\r\n"
                  "  <!-- my databases -->\r\n"
                  "  <server class=\"SQLite\" server=\"/a.db3\" colour=\"red\" login=\"me\">\r\n"
                  "    <note>keep me</note>\r\n"
                  "  </server>\r\n"
                  "  <group name=\"g\"/>\r\n"
                  "</servers>\r\n"
                  "<extra/>\r\n");
    Start();
    QVERIFY(FProject->AddDatabase("/b.db3"));
    const QByteArray saved = ReadTestFile(ServersFile());
    // Each of these pieces must be in the file written by the add, next to the new path.
    for (const char* kept : {"version=\"2\"", "my databases", "colour=\"red\"", "login=\"me\"",
                             "<note>keep me</note>", "<group name=\"g\"", "<extra", "server=\"/b.db3\""})
        QVERIFY2(saved.contains(kept), kept);
    QCOMPARE(ServerPaths(*FProject).size(), 4); // every child of "servers": comment, servers and group
}

void TestProjectData::serverTokens() {
    Start();
    TxmlNode* a = FProject->AddDatabase("/d/a.db3");
    // A token is a weak pointer tied to one listed element. Asking twice gives the same object.
    const std::weak_ptr<const void> token = FProject->ListOfServers().Token(a);
    QVERIFY(!token.expired());
    QCOMPARE(FProject->ListOfServers().Token(a).lock(), token.lock());
    // The "servers" node itself and null are not listed elements, so their tokens come back
    // already expired.
    QVERIFY(FProject->ListOfServers().Token(FProject->Servers()).expired());
    QVERIFY(FProject->ListOfServers().Token(nullptr).expired());
    // Destroying the module ends every token it handed out.
    FProject = nullptr;
    QVERIFY(token.expired());
}

void TestProjectData::imageLists() {
    Start();
    QCOMPARE(FProject->ilSQLEdit.Count(), 4);
    QCOMPARE(FProject->ilTree.Count(), 14);
    // Each picture's name equals the entry at the same index in the matching name table.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(FProject->ilSQLEdit.Name(i), QString(SQLEditImageNames[i]));
    for (int i = 0; i < 14; ++i)
        QCOMPARE(FProject->ilTree.Name(i), QString(TreeImageNames[i]));
    QCOMPARE(ImageIndexByName(FProject->ilTree, "database"), 0);
    QCOMPARE(ImageIndexByName(FProject->ilTree, "server"), 12);
    QCOMPARE(ImageIndexByName(FProject->ilTree, "index_column"), 13);
    // Lookup by name matches letter case exactly, and an unknown or empty name gives -1.
    QCOMPARE(ImageIndexByName(FProject->ilTree, "Server"), -1);
    QCOMPARE(ImageIndexByName(FProject->ilTree, ""), -1);
    QCOMPARE(ImageIndexByName(FProject->ilSQLEdit, "structure"), 3);

    // Every picture is drawn: 16 by 16, partly opaque, partly transparent, and no two alike.
    QList<QImage> seen;
    // Each picture must be 16 by 16. It must have more than 20 pixels with alpha above 128 and
    // fewer than all 256, so it is neither blank nor a solid block. It must not equal any picture
    // checked before.
    for (IconList* list : {&FProject->ilSQLEdit, &FProject->ilTree})
        for (int i = 0; i < list->Count(); ++i) {
            const QImage& image = list->Image(i);
            QCOMPARE(image.size(), QSize(16, 16));
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(opaque > 20 && opaque < 256, qPrintable(list->Name(i)));
            QVERIFY2(!seen.contains(image), qPrintable(list->Name(i)));
            seen << image;
        }

    // A sheet of every picture at four times its size, in the build folder, for people to look at.
    QImage sheet(seen.size() * 72, 72, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < seen.size(); ++i) {
        painter.drawImage(QRect(i * 72 + 4, 4, 64, 64), seen[i]);
        painter.drawImage(QPoint(i * 72 + 50, 50), seen[i]);
    }
    painter.end();
    QVERIFY(sheet.save(QCoreApplication::applicationDirPath() + "/tree-icons.png"));
}

// A desktop file that cannot be read gives empty settings that are never written over it.
void TestProjectData::unreadableDesktopIsNotReplaced() {
    // A folder named desktop.xml makes the desktop settings unreadable and stands where the file
    // would be written.
    QVERIFY(QDir().mkpath(DataPath() + "desktop.xml"));
    Start();
    IXMLIni& ini = *FProject->DesktopIni();
    // The key can still be opened and written, and the value reads back from memory.
    QVERIFY(ini.OpenKey("Desktop", true));
    ini.WriteBool("ShowQuest", true);
    QVERIFY(ini.ReadBool("ShowQuest", false));
    // After the flush the path is still a folder, so nothing was written over it.
    ini.Flush();
    QVERIFY(QFileInfo(DataPath() + "desktop.xml").isDir());
}

void TestProjectData::filesCutInTheirDocumentTypeAreToldAndKept_data() {
    QTest::addColumn<QByteArray>("servers");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<bool>("whole");
    // Both calls must give the same number of variants in the same order. Each row takes the entry
    // at one index from each list.
    const auto servers = DocumentTypeTexts("<servers><server class=\"SQLite\" server=\"/a.db3\"/></servers>");
    const auto desktop = DocumentTypeTexts("<Desktop ShowQuest=\"0\"/>");
    QCOMPARE(servers.size(), desktop.size());
    for (size_t i = 0; i < servers.size(); ++i)
        QTest::newRow(servers[i].Name.constData()) << servers[i].Text << desktop[i].Text << servers[i].Whole;
}

// The program starts over a server list and a desktop file that end inside their document type: each is
// told as cut short and kept as it is, byte for byte. Whole ones read past their document type.
void TestProjectData::filesCutInTheirDocumentTypeAreToldAndKept() {
    QFETCH(QByteArray, servers);
    QFETCH(QByteArray, desktop);
    QFETCH(bool, whole);
    QVERIFY(QDir().mkpath(DataPath()));
    WriteTestFile(ServersFile(), servers);
    WriteTestFile(DataPath() + "desktop.xml", desktop);
    // Start must finish within ReadTimeLimit for every row. The row's tag names the case in any
    // failure.
    WithinTimeLimit(ReadTimeLimit, QTest::currentDataTag(), [&] { Start(); });
    IXMLIni& ini = *FProject->DesktopIni();
    // Whole rows read past their document type. Both files give their values and report no
    // problem.
    if (whole) {
        QCOMPARE(FProject->ServersProblem(), QString());
        QCOMPARE(ServerPaths(*FProject), QStringList{"/a.db3"});
        QCOMPARE(FProject->DesktopProblem(), QString());
        QVERIFY(ini.OpenKey("Desktop", false));
        QCOMPARE(ini.ReadBool("ShowQuest", true), false);
        return;
    }
    const QString cut = "the file ends inside its document type, as a file cut short does";
    QVERIFY2(FProject->ServersProblem().contains(": " + cut + "."), qPrintable(FProject->ServersProblem()));
    QVERIFY2(FProject->DesktopProblem().contains(": " + cut + "."), qPrintable(FProject->DesktopProblem()));
    // A cut list refuses every change, like any unreadable list.
    QVERIFY_THROWS_EXCEPTION(Exception, FProject->AddDatabase(FConfig->path() + "/b.db3"));
    QVERIFY(ini.OpenKey("Desktop", true));
    ini.WriteBool("ShowQuest", true);
    // The desktop write is kept in memory, but Flush reports that it did not save.
    QVERIFY(!ini.Flush());
    QCOMPARE(ReadTestFile(ServersFile()), servers);
    QCOMPARE(ReadTestFile(DataPath() + "desktop.xml"), desktop);
}

void TestProjectData::pathsRoundTrip_data() {
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("line break") << "new\nline.db3";
    QTest::newRow("carriage return") << "new\r\nline.db3";
    QTest::newRow("tab") << "a\tb.db3";
    QTest::newRow("leading blanks") << "  x.db3";
    QTest::newRow("trailing blank") << "x.db3 ";
    QTest::newRow("quotes") << "\"q\" 'a'.db3";
    QTest::newRow("ampersand and less-than") << "R&D <1>.db3";
    QTest::newRow("CJK") << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC.db3");
    // clang-format on
}

// A path comes back from the file exactly as it was added, so the file is found after a restart and adding
// it again adds nothing.
void TestProjectData::pathsRoundTrip() {
    QFETCH(QString, name);
    const QString db = FConfig->path() + "/data/" + name;
    Start();
    QVERIFY(FProject->AddDatabase(db));
    FProject = nullptr;
    Start();
    // After the restart the path is exactly the one added, with its whitespace kept.
    QCOMPARE(ServerPaths(*FProject), QStringList{db});
    QVERIFY(FProject->FindDatabase(db));
    // Adding it again finds the listed copy, so the list is unchanged.
    QVERIFY(!FProject->AddDatabase(db));
    QCOMPARE(ServerPaths(*FProject), QStringList{db});
}

// Two programs over one data folder: each change is made to what the file holds at that moment.
void TestProjectData::twoProgramsKeepEachOthersChanges() {
    Start();
    // The test's module becomes program a. FProject is left empty so the second module, b, is made
    // separately.
    std::unique_ptr<TSQLiteProjectData> a = std::move(FProject);
    a->AddDatabase("/d/zoo.db3");
    a->AddDatabase("/d/many.db3");
    // b reads the file as a left it, so it starts with a's two databases.
    std::unique_ptr<TSQLiteProjectData> b = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    QCOMPARE(ServerPaths(*b), (QStringList{"/d/zoo.db3", "/d/many.db3"}));
    QVERIFY(b->AddDatabase("/d/Chinook.db3"));
    QCOMPARE(ServerPaths(*b), (QStringList{"/d/zoo.db3", "/d/many.db3", "/d/Chinook.db3"}));

    auto changes = std::make_shared<Listener>();
    a->Bus()->Subscribe(QStringList{"servers.change"}, changes);
    TxmlNode* zoo = a->FindDatabase("/d/zoo.db3");
    const std::weak_ptr<const void> zooToken = a->ListOfServers().Token(zoo);
    // a's removal first reads the file as b wrote it, so b's addition appears in a's list while
    // many.db3 goes.
    a->RemoveServer(a->FindDatabase("/d/many.db3"));
    QCOMPARE(ServerPaths(*a), (QStringList{"/d/zoo.db3", "/d/Chinook.db3"}));
    QVERIFY(!changes->Data.isEmpty()); // the tree reloads and shows the other program's database too
    // The element that stayed is the same one, with its token.
    QCOMPARE(a->FindDatabase("/d/zoo.db3"), zoo);
    QVERIFY(!zooToken.expired());

    // Both adds remain.
    QVERIFY(a->AddDatabase("/d/a.db3"));
    QVERIFY(b->AddDatabase("/d/b.db3"));
    a = nullptr;
    b = nullptr;
    Start();
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/zoo.db3", "/d/Chinook.db3", "/d/a.db3", "/d/b.db3"}));
}

// Saving the list as it is takes the same turn as a change: what another program added meanwhile is read
// in first and saved with it, and the tree is told.
void TestProjectData::savingKeepsAnotherProgramsChange() {
    Start();
    FProject->AddDatabase("/d/zoo.db3");
    const auto other = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    QVERIFY(other->AddDatabase("/d/other.db3"));
    // Messages from the first add are cleared, so the count below is the save's alone.
    FChanges->Data.clear();
    // The save reads the other module's addition before writing. It keeps it in memory and in the
    // file, and publishes once for it.
    FProject->SaveServers();
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/zoo.db3", "/d/other.db3"}));
    QVERIFY(ReadTestFile(ServersFile()).contains("/d/other.db3"));
    QCOMPARE(FChanges->Data.size(), 1);
}

void TestProjectData::handEditWhileRunningIsKept() {
    Start();
    FProject->AddDatabase("/d/zoo.db3");
    // The file is replaced behind the module's back. It keeps zoo.db3, adds hand.db3 and drops
    // nothing the module had.
    WriteTestFile(ServersFile(), "<servers>\r\n  <server class=\"SQLite\" server=\"/d/zoo.db3\"/>\r\n"
                                 "  <server class=\"SQLite\" server=\"/d/hand.db3\"/>\r\n</servers>\r\n");
    // The add reads the edited file first, finds hand.db3 listed already, and returns null.
    QVERIFY(!FProject->AddDatabase("/d/hand.db3"));
    QVERIFY(FProject->AddDatabase("/d/new.db3"));
    QCOMPARE(ServerPaths(*FProject), (QStringList{"/d/zoo.db3", "/d/hand.db3", "/d/new.db3"}));
    const QByteArray saved = ReadTestFile(ServersFile());
    QVERIFY(saved.contains("/d/hand.db3"));
    QVERIFY(saved.contains("/d/new.db3"));
}

// Rows of settings files holding bytes that are not valid UTF-8, with the bytes that must survive
// a save.
void TestProjectData::bytesThatAreNotUtf8AreKept_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("kept"); // stands in the file after a save
    QTest::addColumn<QString>("listed");  // the listed path, bytes that are not UTF-8 shown as \xNN
    // clang-format off
    QTest::newRow("servers.xml: Latin-1 path") << "servers.xml"
        << QByteArray("<servers>\r\n  <server class=\"SQLite\" server=\"/data/Gr\xF6\xDF" "e.db3\" />\r\n</servers>\r\n")
        << QByteArray("server=\"/data/Gr\xF6\xDF" "e.db3\"") << "/data/Gr\\xF6\\xDFe.db3";
    QTest::newRow("servers.xml: comment with a byte in a - pair") << "servers.xml"
        << QByteArray("<servers>\r\n  <server class=\"SQLite\" server=\"/d/a.db3\" />\r\n  <!--a-\xC1-x -->\r\n</servers>\r\n")
        << QByteArray("<!--a-\xC1-x-->") << "/d/a.db3";
    // No path is checked for the desktop row, so its listed column is empty.
    QTest::newRow("desktop.xml: Latin-1 value") << "desktop.xml"
        << QByteArray("<Desktop ShowQuest=\"False\" note=\"f\xFCr mich\" />\r\n")
        << QByteArray("note=\"f\xFCr mich\"") << "";
    // clang-format on
}

// Bytes of the user's settings files that are not UTF-8 are written back as they were read: nothing is
// replaced by U+FFFD. A path listed so is found again and not added twice.
void TestProjectData::bytesThatAreNotUtf8AreKept() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, kept);
    QFETCH(QString, listed);
    QVERIFY(QDir().mkpath(DataPath()));
    WriteTestFile(DataPath() + file, content);
    Start();
    QVERIFY(FProject->ServersProblem().isEmpty());
    // For desktop.xml a changed value is flushed, which rewrites the whole file around the odd
    // value.
    if (file == "desktop.xml") {
        IXMLIni& ini = *FProject->DesktopIni();
        QVERIFY(ini.OpenKey("Desktop", false));
        ini.WriteBool("ShowQuest", true);
        QVERIFY(ini.Flush());
    } else {
        const std::vector<TxmlNode*> servers = FProject->ListOfServers().Servers();
        QCOMPARE(servers.size(), size_t(1));
        // The path read from the file is used unchanged. ShowKeptBytes prints its non-UTF-8 bytes
        // as \xNN for the comparison.
        const QString path = servers[0]->GetAttr("server");
        QCOMPARE(TextKit::ShowKeptBytes(path), listed);
        QCOMPARE(FProject->FindDatabase(path), servers[0]);
        // The path as read finds its element, so adding it again is refused. A different add
        // forces the save checked below.
        QVERIFY(!FProject->AddDatabase(path));
        QVERIFY(FProject->AddDatabase("/d/new.db3"));
    }
    const QByteArray saved = ReadTestFile(DataPath() + file);
    QVERIFY2(saved.contains(kept), saved.constData());
    QVERIFY(!saved.contains("\xEF\xBF\xBD"));
}

using ListAction = std::function<void(TProjectData&)>;
// Registering the std::function type lets it be a column of QTest data.
Q_DECLARE_METATYPE(ListAction)

void TestProjectData::oneActionPublishesOnce_data() {
    QTest::addColumn<ListAction>("action");
    QTest::addColumn<bool>("addsNew"); // the one message carries the new element
    // clang-format off
    QTest::newRow("add")                    << ListAction([](TProjectData& p) { p.AddDatabase("/d/new.db3"); }) << true;
    QTest::newRow("add one listed by hand") << ListAction([](TProjectData& p) { p.AddDatabase("/d/hand.db3"); }) << false;
    QTest::newRow("remove")                 << ListAction([](TProjectData& p) { p.RemoveServer(p.FindDatabase("/d/zoo.db3")); }) << false;
    QTest::newRow("remove one gone by hand") << ListAction([](TProjectData& p) { p.RemoveServer(p.FindDatabase("/d/old.db3")); }) << false;
    // This closure first rewrites the file with a tree of 1001 nested elements after the list,
    // deeper than the 1000 levels the writer accepts. The add then reads that file and fails to
    // save it.
    QTest::newRow("failed add")             << ListAction([](TProjectData& p) {
        // The file read again lists hand.db3, and holds a tree too deep to be written back.
        QByteArray deep = ReadTestFile(p.DataPath() + "servers.xml") + "<deep>";
        for (int i = 0; i < 1001; ++i)
            deep += "<x>";
        deep += "</deep>";
        WriteTestFile(p.DataPath() + "servers.xml", deep);
        QVERIFY_THROWS_EXCEPTION(Exception, p.AddDatabase("/d/new.db3"));
    }) << false;
    // clang-format on
}

// One add or removal after the file was changed by hand publishes "servers.change" once, so the tree
// reloads once for it, with what the file holds now.
void TestProjectData::oneActionPublishesOnce() {
    QFETCH(ListAction, action);
    QFETCH(bool, addsNew);
    Start();
    FProject->AddDatabase("/d/zoo.db3");
    FProject->AddDatabase("/d/old.db3");
    WriteTestFile(ServersFile(), "<servers>\r\n  <server class=\"SQLite\" server=\"/d/zoo.db3\"/>\r\n"
                                 "  <server class=\"SQLite\" server=\"/d/hand.db3\"/>\r\n</servers>\r\n");
    // Messages from the two setup adds are cleared, so only the action's message is counted.
    FChanges->Data.clear();
    action(*FProject);
    QCOMPARE(FChanges->Data.size(), 1);
    // Adding a new path carries the new element. Every other row, the failed add included, carries
    // null.
    QCOMPARE(VariantToObject<TxmlNode>(FChanges->Data[0]),
             addsNew ? FProject->FindDatabase("/d/new.db3") : nullptr);
    // After the action, hand.db3 from the rewritten file is in memory in every row. The check does
    // not apply to the row named "remove".
    QVERIFY(FProject->FindDatabase("/d/hand.db3") || QTest::currentDataTag() == QLatin1String("remove"));
    // old.db3 is missing from the rewritten file, so every action drops it from memory as well.
    QVERIFY(!FProject->FindDatabase("/d/old.db3"));
}

using ElementEdit = std::function<TxmlNode*(TProjectData&)>;
Q_DECLARE_METATYPE(ElementEdit)

namespace {

// Changes one attribute of a listed element in place, as a user of the document does; returns the element.
ElementEdit SetAttr(const QString& Path, const QString& Name, const QString& Value) {
    // The path and attribute are captured by value so the edit can run later from the data row.
    // The element must be listed, since the lookup's result is used without a check.
    return [=](TProjectData& Project) {
        TxmlNode* server = Project.FindDatabase(Path);
        server->SetAttr(Name, Value);
        return server;
    };
}

// Takes one attribute off a listed element in place; returns the element.
ElementEdit RemoveAttr(const QString& Path, const QString& Name) {
    return [=](TProjectData& Project) {
        TxmlNode* server = Project.FindDatabase(Path);
        // The attributes are rebuilt without the named one, in their existing order, and then
        // replace the element's set in one assign.
        TStrAttrHash kept;
        for (int i = 0; i < server->Attributes()->Count(); ++i) {
            const TAttrRec& attribute = server->Attributes()->GetItem(i);
            if (attribute.Name != Name) kept.Add(attribute.Name, attribute.Value);
        }
        server->Attributes()->Assign(kept);
        return server;
    };
}

// Another program's change: its own element edit saved as it is.
ListAction SavedEdit(const ElementEdit& Edit) {
    // Stands for another program: its element edit followed by a plain save of the list.
    return [=](TProjectData& Project) {
        Edit(Project);
        Project.SaveServers();
    };
}

// Each listed element's attributes, bytes that are not UTF-8 shown as \xNN.
QStringList ListedAttributes(TProjectData& Project) {
    QStringList listed;
    for (const TxmlNode* server : Project.ListOfServers().Servers())
        listed << TextKit::ShowKeptBytes(server->AttrText());
    return listed;
}

} // namespace

void TestProjectData::editInPlaceKeptOverAnotherProgramsChange_data() {
    // The columns are explained by their own comments. Expected attribute texts list attributes in
    // their stored order.
    QTest::addColumn<ElementEdit>("mine");  // this program's change in place, not saved yet
    QTest::addColumn<ListAction>("theirs"); // another program's change, saved before this program saves
    QTest::addColumn<QString>("edited");    // the changed element's attributes after the save; empty: gone
    const QString zoo = "/d/zoo.db3";
    // Written to match the second entry's path as it is read from the file, so FindDatabase finds
    // that element in the rows that use it.
    const QString latin = QString::fromUtf8("/d/Gr") + QChar(0xDCF6) + QChar(0xDCDF) + "e.db3";
    // The action for rows where the other program changes nothing besides the add made in the
    // test.
    const ListAction nothing = [](TProjectData&) {};
    // clang-format off
    QTest::newRow("attribute added")               << SetAttr(zoo, "colour", "red") << nothing << R"(class="SQLite" server="/d/zoo.db3" login="old" colour="red")";
    QTest::newRow("attribute changed")             << SetAttr(zoo, "login", "new") << nothing << R"(class="SQLite" server="/d/zoo.db3" login="new")";
    QTest::newRow("attribute removed")             << RemoveAttr(zoo, "login") << nothing << R"(class="SQLite" server="/d/zoo.db3")";
    QTest::newRow("they added another attribute")  << SetAttr(zoo, "login", "new") << SavedEdit(SetAttr(zoo, "colour", "blue")) << R"(class="SQLite" server="/d/zoo.db3" login="new" colour="blue")";
    QTest::newRow("they removed another attribute") << SetAttr(zoo, "colour", "red") << SavedEdit(RemoveAttr(zoo, "login")) << R"(class="SQLite" server="/d/zoo.db3" colour="red")";
    // Both programs set the same attribute. This program saves last, so its value stands.
    QTest::newRow("both changed one attribute")    << SetAttr(zoo, "login", "mine") << SavedEdit(SetAttr(zoo, "login", "theirs")) << R"(class="SQLite" server="/d/zoo.db3" login="mine")";
    // The other program removed the element, so this program's change goes with it and the element
    // is destroyed.
    QTest::newRow("they removed the element")      << SetAttr(zoo, "login", "new") << ListAction([](TProjectData& p) { p.RemoveServer(p.FindDatabase("/d/zoo.db3")); }) << "";
    QTest::newRow("class changed")                 << SetAttr(zoo, "class", "Other") << nothing << R"(class="Other" server="/d/zoo.db3" login="old")";
    // Changing the path in place is kept too. The element then lists under its new path.
    QTest::newRow("path changed")                  << SetAttr(zoo, "server", "/d/renamed.db3") << nothing << R"(class="SQLite" server="/d/renamed.db3" login="old")";
    QTest::newRow("path that is not UTF-8")        << SetAttr(latin, "login", "me") << nothing << R"(class="SQLite" server="/d/Gr\xF6\xDFe.db3" login="me")";
    QTest::newRow("they changed a path that is not UTF-8") << SetAttr(zoo, "login", "new") << SavedEdit(SetAttr(latin, "login", "they")) << R"(class="SQLite" server="/d/zoo.db3" login="new")";
    // clang-format on
}

// Saving the list as it is after an element was changed in place, while another program changed the file:
// this program's change since it last read the file is applied over what the file holds now. Both are kept,
// in the file and in memory; an element the other program removed goes, with the change made to it.
void TestProjectData::editInPlaceKeptOverAnotherProgramsChange() {
    QFETCH(ElementEdit, mine);
    QFETCH(ListAction, theirs);
    QFETCH(QString, edited);
    QVERIFY(QDir().mkpath(DataPath()));
    // The path bytes are not UTF-8 and are written to the file as they stand.
    const QByteArray latinPath = "server=\"/d/Gr\xF6\xDF"
                                 "e.db3\"";
    WriteTestFile(ServersFile(),
                  "<servers>\r\n  <server class=\"SQLite\" server=\"/d/zoo.db3\" login=\"old\" />\r\n"
                  "  <server class=\"SQLite\" " +
                      latinPath + " />\r\n</servers>\r\n");
    Start();
    const auto other = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    // TxmlNodeRef follows the edited element. Its Get returns null once the element no longer
    // exists, which the removed-element row relies on.
    const TxmlNodeRef element(mine(*FProject));
    // The other program's change comes first, then one more add. Every row therefore also has a
    // file change to merge.
    theirs(*other);
    QVERIFY(other->AddDatabase("/d/other.db3"));

    // The plain save merges this program's in-place edit over the file as it is now and publishes
    // exactly once.
    FProject->SaveServers();
    QCOMPARE(FChanges->Data.size(), 1);
    if (edited.isEmpty()) {
        QVERIFY(!element.Get());
    } else {
        QVERIFY(element.Get());
        // A live token shows the very element that was edited is still the listed one.
        QVERIFY(!FProject->ListOfServers().Token(element.Get()).expired()); // still listed
        QCOMPARE(TextKit::ShowKeptBytes(element.Get()->AttrText()), edited);
    }
    QVERIFY(FProject->FindDatabase("/d/other.db3"));
    // The file holds what memory holds, the bytes that are not UTF-8 as they were.
    const QByteArray saved = ReadTestFile(ServersFile());
    QVERIFY2(saved.contains(latinPath), saved.constData());
    // A fresh reader of the saved file lists the same attribute texts in the same order as memory.
    const auto reader = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    QCOMPARE(ListedAttributes(*reader), ListedAttributes(*FProject));
}

void TestProjectData::editInPlaceStaysOnItsCopy_data() {
    QTest::addColumn<ListAction>("theirs");  // another program's change, saved before this program saves
    QTest::addColumn<QStringList>("listed"); // the list after the save
    const QString first = R"(class="SQLite" server="/d/a.db3" note="first")";
    const QString mine = R"(class="SQLite" server="/d/a.db3" note="second" login="me")";
    // Another program that writes the list by hand, with these entries.
    const auto handEdit = [this](const QByteArrayList& Entries) {
        return ListAction([this, Entries](TProjectData&) {
            WriteTestFile(ServersFile(), "<servers>\r\n" + Entries.join() + "</servers>\r\n");
        });
    };
    // clang-format off
    const QByteArray firstEntry = R"(<server class="SQLite" server="/d/a.db3" note="first" />)" "\r\n";
    const QByteArray secondEntry = R"(<server class="SQLite" server="/d/a.db3" note="second" />)" "\r\n";
    const QByteArray blueEntry = R"(<server class="SQLite" server="/d/a.db3" note="second" colour="blue" />)" "\r\n";
    const QString blueAndMine = R"(class="SQLite" server="/d/a.db3" note="second" colour="blue" login="me")";
    // Each row's listed column is the list after the save. The copy edited in place carries
    // login="me" on top of whatever the other program did to it.
    QTest::newRow("nothing")                  << ListAction([](TProjectData&) {}) << QStringList{first, mine};
    QTest::newRow("they swapped the copies")  << handEdit({secondEntry, firstEntry}) << QStringList{mine, first};
    QTest::newRow("they removed the first")   << ListAction([](TProjectData& p) { p.RemoveServer(p.FindDatabase("/d/a.db3")); }) << QStringList{mine};
    QTest::newRow("they removed the second")  << handEdit({firstEntry}) << QStringList{first};
    QTest::newRow("they changed the second")  << handEdit({firstEntry, blueEntry}) << QStringList{first, blueAndMine};
    QTest::newRow("they changed and swapped") << handEdit({blueEntry, firstEntry}) << QStringList{blueAndMine, first};
    // clang-format on
}

// A database listed twice by hand: this program's change in place to one copy stays on that copy, whatever
// another program did to the order of the copies or to the other copy, and goes only with the copy itself.
void TestProjectData::editInPlaceStaysOnItsCopy() {
    QFETCH(ListAction, theirs);
    QFETCH(QStringList, listed);
    QVERIFY(QDir().mkpath(DataPath()));
    WriteTestFile(ServersFile(), "<servers>\r\n"
                                 "  <server class=\"SQLite\" server=\"/d/a.db3\" note=\"first\" />\r\n"
                                 "  <server class=\"SQLite\" server=\"/d/a.db3\" note=\"second\" />\r\n"
                                 "</servers>\r\n");
    Start();
    QCOMPARE(FProject->ListOfServers().Servers().size(), size_t(2));
    // The second copy, with note="second", is the one edited in place.
    const TxmlNodeRef element(FProject->ListOfServers().Servers()[1]);
    element.Get()->SetAttr("login", "me");
    const auto other = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    theirs(*other);

    FProject->SaveServers();
    QCOMPARE(ListedAttributes(*FProject), listed);
    // The edited copy survives exactly when some expected entry still carries login.
    const bool kept = listed.join(' ').contains("login");
    QCOMPARE(element.Get() != nullptr, kept);
    if (kept) QCOMPARE(element.Get()->GetAttr("login"), "me");
    const auto reader = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    QCOMPARE(ListedAttributes(*reader), listed);
}

// A list that reads but cannot be written back (a tree deeper than the writer writes) is told at start-up,
// and every change is refused with the file's name and what stops the save; the file stays as it was.
void TestProjectData::unsavableListIsNamed() {
    QVERIFY(QDir().mkpath(DataPath()));
    QByteArray content =
        "<servers>\r\n<server class=\"SQLite\" server=\"/d/a.db3\"/>\r\n</servers>\r\n<deep>";
    // 1001 nested elements after the list read fine but go deeper than the writer accepts. The
    // start-up problem must name the file and this limit.
    for (int i = 0; i < 1001; ++i)
        content += "<x>";
    content += "</deep>";
    WriteTestFile(ServersFile(), content);
    Start();
    QCOMPARE(ServerPaths(*FProject), QStringList{"/d/a.db3"});
    const QString problem = FProject->ServersProblem();
    QVERIFY2(problem.startsWith("The list of databases \"" + ServersFile() +
                                "\" cannot be saved as it was read. "),
             qPrintable(problem));
    QVERIFY2(problem.contains("more than 1000 levels"), qPrintable(problem));
    // An add and a removal are each refused with the very text of the start-up problem, and
    // neither is kept in memory.
    for (const ListAction& change :
         {ListAction([](TProjectData& p) { p.AddDatabase("/d/b.db3"); }),
          ListAction([](TProjectData& p) { p.RemoveServer(p.FindDatabase("/d/a.db3")); })}) {
        try {
            change(*FProject);
            QFAIL("saved");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), problem);
        }
    }
    QCOMPARE(ServerPaths(*FProject), QStringList{"/d/a.db3"});
    // The unsavable file keeps all its bytes, and no message was published.
    QCOMPARE(ReadTestFile(ServersFile()), content);
    QCOMPARE(FChanges->Data.size(), 0);
}

// The test main creates the Qt application and runs the test class's slots. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestProjectData)
#include "tst_dmproject.moc"
