// Saves that cannot finish: a copy of this test program, started with "--program", runs under a file-size
// limit that stops its write partway through the new file, as a full disk does. The save must fail with
// the system's reason, and the file on disk must stay as it was, byte for byte.

#include "database/dmSQLite.h"
#include "foundation/FileLock.h"
#include "foundation/ProductName.h"
#include "foundation/XMLIni.h"
#include "foundation/xFileUtil.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

// The programs, each of which reports a failure on its error output and exits with 1:
//   "--program add <scheme folder> <path>" adds the database to the server list;
//   "--program remove <scheme folder> <path>" removes it;
//   "--program flush <file>" writes a long value into the settings file and flushes it.
int RunProgram(int argc, char* argv[]) {
    // As the program does when it starts.
    RefuseWritesPastFileSizeLimit();
    QGuiApplication app(argc, argv);
    ProductName = QStringLiteral("Tamberlouvian");
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[2] == QLatin1String("add")) {
            auto project = TProjectData::Create<TSQLiteProjectData>(args[3]);
            project->AddDatabase(args[4]);
            return 0;
        }
        if (args.size() == 5 && args[2] == QLatin1String("remove")) {
            auto project = TProjectData::Create<TSQLiteProjectData>(args[3]);
            project->RemoveServer(project->FindDatabase(args[4]));
            return 0;
        }
        if (args.size() == 4 && args[2] == QLatin1String("flush")) {
            TXMLIni ini(args[3]);
            ini.OpenKey(QStringLiteral("Desktop\\mainwindow"), true);
            ini.WriteString(QStringLiteral("note"), QString(6000, u'n'));
            if (ini.Flush()) return 0;
            std::fprintf(stderr, "%s\n", qPrintable(ini.FlushError()));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown program\n");
    return 2;
}

// A list of Count databases with long paths, as a user's list grows over the years.
QByteArray ServerListText(int Count) {
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<!-- created by Velmara XML package -->\r\n<servers>\r\n";
    for (int i = 0; i < Count; ++i)
        text += "  <server class=\"SQLite\" server=\"/home/me/projects/customers/archive/" +
                QByteArray::number(i) + "/orders.db3\" />\r\n";
    return text + "</servers>\r\n";
}

} // namespace

class TestUnfinishedSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveStoppedPartway_data();
    void saveStoppedPartway();
    void lockFileCannotBeMade_data();
    void lockFileCannotBeMade();

private:
    // Runs a copy of this program with "--program" and Args under a file-size limit of LimitBytes (none
    // when negative); returns what it wrote to its error output.
    QString RunLimited(const QStringList& Args, qint64 LimitBytes, QProcess& Child);
    QString SchemeFolder() const { return FConfig->path() + "/XML"; }
    QString DataFolder() const { return FConfig->path() + "/Marquellion/Tamberlouvian"; }

    std::optional<TempConfig> FConfig;
};

void TestUnfinishedSave::init() {
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    QVERIFY(QDir().mkpath(SchemeFolder()));
    WriteTestFile(SchemeFolder() + "/SQLite.xml", "<tree><node class=\"server\"/></tree>");
    QVERIFY(QDir().mkpath(DataFolder()));
}

void TestUnfinishedSave::cleanup() {
    FConfig.reset();
}

void TestUnfinishedSave::saveStoppedPartway_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("limit");
    // The limit in bytes: "old" is the size of the file before the save.
    // clang-format off
    QTest::newRow("add, limit just above the old list")   << "add"    << "old+8";
    QTest::newRow("add, limit at a page")                 << "add"    << "4096";
    QTest::newRow("remove, limit inside the new list")    << "remove" << "old-200";
    QTest::newRow("settings, limit just above the old file") << "flush" << "old+8";
    QTest::newRow("settings, limit at a page")            << "flush"  << "4096";
    // clang-format on
}

void TestUnfinishedSave::saveStoppedPartway() {
    QFETCH(QString, program);
    QFETCH(QString, limit);
    const bool settings = program == "flush";
    const QString file = DataFolder() + (settings ? "/desktop.xml" : "/servers.xml");
    const QByteArray before =
        settings
            ? "<?xml version=\"1.0\"?>\r\n<Desktop ShowQuest=\"1\">\r\n  <mainwindow tree=\"210\" note=\"" +
                  QByteArray(2000, 'o') + "\" />\r\n</Desktop>\r\n"
            : ServerListText(47);
    WriteTestFile(file, before);
    const QStringList folderBefore = QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden);

    const qint64 limitBytes =
        limit.startsWith("old") ? before.size() + limit.mid(3).toLongLong() : limit.toLongLong();
    QVERIFY(limitBytes > 0);
    QStringList args{program};
    if (settings)
        args << file;
    else
        args << SchemeFolder()
             << (program == "add" ? "/home/me/projects/customers/archive/new one/orders of the year.db3"
                                  : "/home/me/projects/customers/archive/3/orders.db3");
    QProcess child;
    const QString said = RunLimited(args, limitBytes, child);

    // The program is not ended by the system: the save failed, and the user is told why, with the file's
    // name where the caller names none.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 1, qPrintable(said));
    QVERIFY2(said.contains(qt_error_string(EFBIG)), qPrintable(said));
    if (!settings)
        QVERIFY2(said.contains("\"" + file + "\" could not be saved: " + qt_error_string(EFBIG)),
                 qPrintable(said));
    // The old file is whole, and nothing was left beside it.
    QCOMPARE(ReadTestFile(file), before);
    QCOMPARE(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden), folderBefore);
}

QString TestUnfinishedSave::RunLimited(const QStringList& Args, qint64 LimitBytes, QProcess& Child) {
    if (LimitBytes >= 0)
        Child.setChildProcessModifier([LimitBytes] {
            const rlimit fileSize{rlim_t(LimitBytes), rlim_t(LimitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    Child.start(QCoreApplication::applicationFilePath(), QStringList{"--program"} + Args);
    if (!Child.waitForFinished(60000)) qFatal("%s", qPrintable(Child.errorString()));
    return QString::fromLocal8Bit(Child.readAllStandardError()).trimmed();
}

void TestUnfinishedSave::lockFileCannotBeMade_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("no byte may be written")    << "limit"  << qt_error_string(EFBIG);
    QTest::newRow("the data folder is a file") << "file"   << qt_error_string(ENOTDIR);
    // clang-format on
}

// A lock file that cannot be made is told with its name and the system's reason; the list is not written.
void TestUnfinishedSave::lockFileCannotBeMade() {
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QString file = DataFolder() + "/servers.xml";
    if (obstacle == "file") {
        QVERIFY(QDir(FConfig->path() + "/Marquellion").removeRecursively());
        WriteTestFile(FConfig->path() + "/Marquellion", "not a folder");
    }
    QProcess child;
    const QString said = RunLimited({"add", SchemeFolder(), "/d/a.db3"}, obstacle == "limit" ? 0 : -1, child);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 1, qPrintable(said));
    QVERIFY2(said.contains("The lock file \"" + file + ".lock\" cannot be made: " + reason + ". \"" + file +
                           "\" was not changed."),
             qPrintable(said));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(file + ".lock"));
}

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0) return RunProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestUnfinishedSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unfinishedsave.moc"
