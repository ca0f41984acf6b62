// Two programs over one data folder, each a copy of this test program started with "--program" and driving
// the real project module: their changes to the server list take turns under the list's lock.

#include "database/ServerList.h"
#include "database/dmSQLite.h"
#include "foundation/FileLock.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <optional>

namespace {

constexpr int Steps = 90;

// Counts the messages of a subject.
struct Counter : IMessageBusClient {
    int Count = 0;
    void HandleMessage(const QString&, const QVariant&) override { ++Count; }
};

// The database a program adds at one step of its run.
QString StepPath(const QString& Name, int Step) {
    return QStringLiteral("/d/%1-%2.db3").arg(Name).arg(Step);
}

// Every third step also removes the database added at the step before it.
bool RemovesPrevious(int Step) {
    return Step % 3 == 2;
}

// What a program's run leaves listed: every database it added and did not remove.
QStringList LeftListed(const QString& Name) {
    QStringList paths;
    for (int step = 0; step < Steps; ++step)
        if (!(step + 1 < Steps && RemovesPrevious(step + 1))) paths << StepPath(Name, step);
    return paths;
}

// The program "--program change <scheme folder> <name>": says "ready", waits for a line, then adds and
// removes its databases as fast as it can. A failure is written to the error output.
int ChangeList(const QString& SchemeFolder, const QString& Name) {
    auto project = TProjectData::Create<TSQLiteProjectData>(SchemeFolder);
    std::puts("ready");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 2;
    for (int step = 0; step < Steps; ++step) {
        if (!project->AddDatabase(StepPath(Name, step))) {
            std::fprintf(stderr, "%s was listed already\n", qPrintable(StepPath(Name, step)));
            return 1;
        }
        if (RemovesPrevious(step)) project->RemoveServer(project->FindDatabase(StepPath(Name, step - 1)));
    }
    return 0;
}

// The program "--program hold <file>": takes the lock of the file, says "held" and keeps it until killed.
int HoldLock(const QString& FileName) {
    const FileLock lock(FileName, std::chrono::milliseconds(0));
    std::puts("held");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

int RunProgram(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    ProductName = QStringLiteral("Tamberlouvian");
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[2] == QLatin1String("change")) return ChangeList(args[3], args[4]);
        if (args.size() == 4 && args[2] == QLatin1String("hold")) return HoldLock(args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown program\n");
    return 2;
}

} // namespace

class TestTwoPrograms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changesAtOnceKeepEachOther_data();
    void changesAtOnceKeepEachOther();
    void lockOfAnotherProgram();
    void lockIsTheFilesOwn_data();
    void lockIsTheFilesOwn();

private:
    // Starts a copy of this program with "--program" and Args; returns once it has written its first line
    // (Said). The program's settings are in ConfigFolder (this program's when empty).
    void StartProgram(QProcess& Program, const QStringList& Args, const QByteArray& Said,
                      const QString& ConfigFolder = QString());
    // Lays out the links of a row of the link tables; returns the settings folder of a second program
    // that reaches the list through the row's other way.
    QString LayOut(const QString& Layout);
    QString SchemeFolder() const { return FConfig->path() + "/XML"; }
    QString ServersFile(const QString& ConfigFolder = QString()) const {
        return (ConfigFolder.isEmpty() ? FConfig->path() : ConfigFolder) +
               "/Marquellion/Tamberlouvian/servers.xml";
    }
    // Every lock file, and every file named servers.xml that is not a link, under the settings folder.
    QStringList LocksAndLists() const;

    std::optional<TempConfig> FConfig;
};

void TestTwoPrograms::init() {
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    QVERIFY(QDir().mkpath(SchemeFolder()));
    WriteTestFile(SchemeFolder() + "/SQLite.xml", "<tree><node class=\"server\"/></tree>");
    QVERIFY(QDir().mkpath(QFileInfo(ServersFile()).path()));
}

void TestTwoPrograms::cleanup() {
    FConfig.reset();
}

void TestTwoPrograms::StartProgram(QProcess& Program, const QStringList& Args, const QByteArray& Said,
                                   const QString& ConfigFolder) {
    if (!ConfigFolder.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", ConfigFolder);
        Program.setProcessEnvironment(environment);
    }
    Program.start(QCoreApplication::applicationFilePath(), QStringList{"--program"} + Args);
    QVERIFY2(Program.waitForStarted(), qPrintable(Program.errorString()));
    while (!Program.canReadLine())
        QVERIFY2(Program.waitForReadyRead(60000), Program.readAllStandardError().constData());
    QCOMPARE(Program.readLine().trimmed(), Said);
}

QString TestTwoPrograms::LayOut(const QString& Layout) {
    const QString root = FConfig->path();
    const QString other = root + "/other";
    const QString otherData = QFileInfo(ServersFile(other)).path();
    const auto link = [](const QString& Target, const QString& Link) {
        if (!QFile::link(Target, Link)) qFatal("cannot link %s", qPrintable(Link));
    };
    if (Layout == "one name") return root;
    if (Layout != "a linked folder") QDir().mkpath(otherData);
    QDir().mkpath(root + "/shared/sub");
    if (Layout == "a link and the file itself") {
        link(ServersFile(), ServersFile(other));
    } else if (Layout == "two links") {
        link(root + "/shared/servers.xml", ServersFile());
        link("../../../shared/servers.xml", ServersFile(other));
        WriteTestFile(root + "/shared/servers.xml", "<servers/>");
    } else if (Layout == "two links to a list not made yet") {
        link(root + "/shared/servers.xml", ServersFile());
        link(root + "/shared/servers.xml", ServersFile(other));
    } else if (Layout == "a linked folder") {
        // The other program's data folder is shared/sub, where servers.xml links one folder up.
        link(root + "/shared/servers.xml", ServersFile());
        QDir().mkpath(QFileInfo(otherData).path());
        link(root + "/shared/sub", otherData);
        link("../servers.xml", root + "/shared/sub/servers.xml");
    } else {
        qFatal("unknown layout %s", qPrintable(Layout));
    }
    return other;
}

QStringList TestTwoPrograms::LocksAndLists() const {
    QStringList found;
    QDirIterator entries(FConfig->path(), QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.fileName().endsWith(".lock") || (entry.fileName() == "servers.xml" && !entry.isSymLink()))
            found << entry.filePath().mid(FConfig->path().size() + 1);
    }
    return found;
}

void TestTwoPrograms::changesAtOnceKeepEachOther_data() {
    QTest::addColumn<QString>("layout"); // how the second program reaches the list (see LayOut)
    QTest::addColumn<QString>("list");   // where the list is, in the settings folder
    // clang-format off
    QTest::newRow("one name")                         << "one name"                         << "Marquellion/Tamberlouvian/servers.xml";
    QTest::newRow("a link and the file itself")       << "a link and the file itself"       << "Marquellion/Tamberlouvian/servers.xml";
    QTest::newRow("two links")                        << "two links"                        << "shared/servers.xml";
    QTest::newRow("two links to a list not made yet") << "two links to a list not made yet" << "shared/servers.xml";
    QTest::newRow("a linked folder")                  << "a linked folder"                  << "shared/servers.xml";
    // clang-format on
}

// Two programs adding and removing databases at once lose nothing of each other's: every database added
// and not removed is listed at the end, and none that was removed comes back. So also when they reach the
// list by two names through symbolic links: the list is written where the links lead, the links stay.
void TestTwoPrograms::changesAtOnceKeepEachOther() {
    QFETCH(QString, layout);
    QFETCH(QString, list);
    const QString otherConfig = LayOut(layout);
    QProcess a;
    QProcess b;
    StartProgram(a, {"change", SchemeFolder(), "a"}, "ready");
    StartProgram(b, {"change", SchemeFolder(), "b"}, "ready", otherConfig);
    // Both are told to go before either is waited for.
    for (QProcess* program : {&a, &b}) {
        program->write("go\n");
        QVERIFY(program->waitForBytesWritten());
    }
    for (QProcess* program : {&a, &b}) {
        QVERIFY(program->waitForFinished(300000));
        QCOMPARE(program->readAllStandardError(), QByteArray());
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }
    auto project = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    QVERIFY(project->ServersProblem().isEmpty());
    QStringList listed;
    for (const TxmlNode* server : project->ListOfServers().Servers())
        listed << server->GetAttr("server");
    QStringList expected = LeftListed("a") + LeftListed("b");
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    // One list, where the links lead, and no lock file left.
    QCOMPARE(LocksAndLists(), QStringList{list});
    QCOMPARE(QFileInfo(ServersFile()).isSymLink(),
             layout != "one name" && layout != "a link and the file itself");
    QCOMPARE(QFileInfo(ServersFile(otherConfig)).isSymLink(), layout != "one name");
}

// While another program holds the list's lock, a change waits a while, then is refused with a message
// that names the file and that program; the file stays as it was. The lock of a program that has gone
// without releasing it is taken over.
void TestTwoPrograms::lockOfAnotherProgram() {
    WriteTestFile(ServersFile(),
                  "<servers>\r\n  <server class=\"SQLite\" server=\"/d/a.db3\" />\r\n</servers>\r\n");
    const QByteArray before = ReadTestFile(ServersFile());
    QProcess holder;
    StartProgram(holder, {"hold", ServersFile()}, "held");
    auto project = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    project->ListOfServers().SetLockWait(std::chrono::milliseconds(200));
    const auto changes = std::make_shared<Counter>();
    project->Bus()->Subscribe(QStringList{"servers.change"}, changes);
    try {
        project->AddDatabase("/d/b.db3");
        QFAIL("added while another program held the lock");
    } catch (const Exception& e) {
        const QString message = e.Message();
        QVERIFY2(message.startsWith("\"" + ServersFile() + "\" is being changed by another program ("),
                 qPrintable(message));
        QVERIFY2(message.contains(QString::number(holder.processId())), qPrintable(message));
        QVERIFY2(message.contains("\"" + ServersFile() + ".lock\""), qPrintable(message));
        QVERIFY2(message.endsWith("Nothing was changed; try again in a moment."), qPrintable(message));
    }
    QVERIFY_THROWS_EXCEPTION(Exception, project->RemoveServer(project->FindDatabase("/d/a.db3")));
    QCOMPARE(ReadTestFile(ServersFile()), before);
    QCOMPARE(changes->Count, 0);

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY(QFile::exists(FileLock::LockFileName(ServersFile())));
    QVERIFY(project->AddDatabase("/d/b.db3"));
    QCOMPARE(changes->Count, 1);
    QVERIFY(ReadTestFile(ServersFile()).contains("/d/b.db3"));
    QVERIFY(!QFile::exists(FileLock::LockFileName(ServersFile())));
}

void TestTwoPrograms::lockIsTheFilesOwn_data() {
    QTest::addColumn<QString>("layout"); // how the program that holds the lock reaches the list
    QTest::addColumn<bool>("made");      // the list is there before the change
    QTest::addColumn<QString>("list");   // where the list is, in the settings folder
    // clang-format off
    QTest::newRow("one name")                         << "one name"                         << true  << "Marquellion/Tamberlouvian/servers.xml";
    QTest::newRow("a link and the file itself")       << "a link and the file itself"       << true  << "Marquellion/Tamberlouvian/servers.xml";
    QTest::newRow("a link and the file not made yet") << "a link and the file itself"       << false << "Marquellion/Tamberlouvian/servers.xml";
    QTest::newRow("two links")                        << "two links"                        << true  << "shared/servers.xml";
    QTest::newRow("two links to a list not made yet") << "two links to a list not made yet" << false << "shared/servers.xml";
    QTest::newRow("a linked folder")                  << "a linked folder"                  << false << "shared/servers.xml";
    // clang-format on
}

// The lock is the file's own, whatever name a program reaches the file by: while a program holds it
// through one name, a change through another waits and is refused, naming the lock beside the file itself.
void TestTwoPrograms::lockIsTheFilesOwn() {
    QFETCH(QString, layout);
    QFETCH(bool, made);
    QFETCH(QString, list);
    const QString otherConfig = LayOut(layout);
    const QString file = QDir(FConfig->path()).canonicalPath() + "/" + list;
    if (made) WriteTestFile(file, "<servers/>");
    QCOMPARE(QFileInfo::exists(file), made);
    QProcess holder;
    StartProgram(holder, {"hold", ServersFile(otherConfig)}, "held");
    auto project = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
    project->ListOfServers().SetLockWait(std::chrono::milliseconds(200));
    try {
        project->AddDatabase("/d/b.db3");
        QFAIL("added while another program held the lock");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains("\"" + file + ".lock\""), qPrintable(e.Message()));
    }
    QCOMPARE(QFileInfo::exists(file), made);

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
    QVERIFY(project->AddDatabase("/d/b.db3"));
    QVERIFY(ReadTestFile(file).contains("/d/b.db3"));
    QCOMPARE(LocksAndLists(), QStringList{list});
}

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0) return RunProgram(argc, argv);
    QApplication app(argc, argv);
    TestTwoPrograms test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twoprograms.moc"
