/*
 * Tests the file browser panel that lets a project add SQLite database files to its server list.
 * The first tests call its free functions directly (IsListed, IsRootPath, IsHiddenPath,
 * IsFolderPath, FolderHoldsDatabase), each with a table of cases. The rest build a real
 * TFilesFrame over a fixture folder that init creates. Each of those tests calls Start for a fresh
 * project and frame, drives "Go..." through a ModalRunner replacement that fills in the real
 * dialog, and waits on FocusedPath with a long timeout while the file system model lists folders
 * in the background. Errors the program reports are collected in FErrors, and published
 * "servers.change" messages in FChanges. The last tests check, through inotify and a second
 * sqlite3 process, that listing a folder opens no file in it and leaves an open database's locks
 * in place.
 */
#include "database/SQLiteConnectProp.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/WidgetPicture.h"
#include "ui/files/FilePathRules.h"
#include "ui/files/GoDlg.h"
#include "ui/files/frFiles.h"
#include "ui/tree/vtSpTBX.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Waits long enough for the file system model's background listing under the sanitizers.
constexpr int ListingTimeout = 30000;

// Keeps every payload it is sent; Start subscribes it to "servers.change", so the size of Data is
// the number of server-list changes published since Start.
struct Listener : IMessageBusClient {
    QList<QVariant> Data;
    void HandleMessage(const QString&, const QVariant& data) override { Data << data; }
};

// A project whose databases are folders.
class TFolderProjectData : public TSQLiteProjectData {
public:
    using TSQLiteProjectData::TSQLiteProjectData;
    // With folders reported as servers, folderDatabases expects "Add database" to work on a folder
    // that directly holds a database file.
    bool ServerIsFolder() const override { return true; }
};

// The browser's filtering model narrowed to the way down to one folder and what lies inside it, so a
// model tester walking every listed folder stays out of the rest of the file system.
class FixtureOnly : public FileFilterModel {
public:
    // The predicate is passed on to the browser's own filter, with no parent object; Root is the
    // fixture folder.
    FixtureOnly(const QString& root, Predicate accepts)
        : FileFilterModel(std::move(accepts), nullptr), FRoot(root) {}

protected:
    // A row survives only if it lies on the way to FRoot or inside it, and then it must also pass
    // the browser's own rule. For example, with FRoot "/tmp/abc", "/tmp" passes because FRoot
    // starts with "/tmp/", "/tmp/abc/sub" passes the second test, and "/tmp/ab" fails both.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QString path = files->filePath(files->index(sourceRow, 0, sourceParent));
        // The appended "/" keeps a sibling such as "/tmp/ab" from counting as an ancestor of
        // "/tmp/abc". "/" needs its own check because FRoot never starts with "//".
        const bool onTheWay = path == "/" || path == FRoot || FRoot.startsWith(path + "/");
        if (!onTheWay && !path.startsWith(FRoot + "/")) return false;
        return FileFilterModel::filterAcceptsRow(sourceRow, sourceParent);
    }

private:
    QString FRoot;
};

// The names listed under Parent, in order.
QStringList ChildNames(const QAbstractItemModel& model, const QModelIndex& parent) {
    // Reads column 0's display text, so for the browser's models these are file names, not full
    // paths.
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// Records the names of the files that anyone, this process included, opens directly inside one folder.
class OpenedFiles {
public:
    // The descriptor is non-blocking, so Take's read loop ends when no events are pending instead
    // of waiting. Close-on-exec keeps it out of child processes. Only open events in the folder
    // are watched, and any failure to set up the watch aborts the run.
    explicit OpenedFiles(const QString& folder) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (FFd < 0 || inotify_add_watch(FFd, QFile::encodeName(folder).constData(), IN_OPEN) < 0)
            qFatal("Cannot watch %s", qPrintable(folder));
    }
    ~OpenedFiles() { ::close(FFd); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The files opened since the last call; the folder itself is left out.
    QStringList Take() {
        QStringList names;
        // Aligned for inotify_event so the header can be read in place at the start of each
        // record.
        alignas(inotify_event) char buffer[8192];
        ssize_t size;
        while ((size = ::read(FFd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    // The inotify descriptor; owned here and closed by the destructor, which is why copying is
    // deleted.
    int FFd;
};

// What the sqlite3 shell, a second program, says when it tries to write to Database.
QString OtherProgramWrites(const QString& database) {
    // The shell's standard error is returned trimmed, so an insert that succeeds gives an empty
    // string. If the shell does not finish within 30 seconds or cannot start, a message with Qt's
    // error text is returned instead. Callers look for "database is locked".
    QProcess shell;
    shell.start("sqlite3", {database, "insert into t values('other program');"});
    if (!shell.waitForFinished(30000)) return "the sqlite3 shell did not run: " + shell.errorString();
    return QString::fromUtf8(shell.readAllStandardError()).trimmed();
}

} // namespace

class TestFilesFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void toolbarNeverHidesACommand_data();
    void toolbarNeverHidesACommand();
    void cleanup();
    void listingRule_data();
    void listingRule();
    void rootPaths_data();
    void rootPaths();
    void pathKinds_data();
    void pathKinds();
    void relativePaths();
    void folderHoldsDatabase_data();
    void folderHoldsDatabase();
    void startUp();
    void goTo_data();
    void goTo();
    void goToMissingPathKeepsFocus();
    void goCancelledChangesNothing();
    void goLandsAfterFolderLoads();
    void addSameFileTwiceKeepsOne();
    void doubleClick_data();
    void doubleClick();
    void failedAddIsReported();
    void relistKeepsOpenFoldersOpen();
    void hiddenFocusLeavesNothingChosen_data();
    void hiddenFocusLeavesNothingChosen();
    void folderDatabases_data();
    void folderDatabases();
    void filterModelStaysConsistent();
    void listingOpensNoFile_data();
    void listingOpensNoFile();
    void listingKeepsTheLocksOfAnOpenDatabase_data();
    void listingKeepsTheLocksOfAnOpenDatabase();
    void picture();

private:
    // T is the project class to build; folderDatabases passes TFolderProjectData.
    template <class T = TSQLiteProjectData> void Start();
    void Go(const QString& path, bool ok = true);
    void ListFolderOf(const QString& target, bool showAll);
    QString Path(const QString& relative) const { return FDir->path() + "/" + relative; }
    QModelIndex Listed(const QString& path) const;
    QStringList ServerPaths() const;

    // Temporary configuration folder. Like the other optional members, it is emplaced in init and
    // reset in cleanup, so every test starts fresh.
    std::optional<TempConfig> FConfig;
    // The fixture folder of databases, text files and hidden entries that the browser lists.
    std::optional<QTemporaryDir> FDir;
    std::unique_ptr<TSQLiteProjectData> FProject;
    // Receives the project's "servers.change" messages; ServerPaths and FChanges together show
    // what "Add database" did.
    std::shared_ptr<Listener> FChanges;
    std::unique_ptr<TFilesFrame> FFrame;
    // Messages reported through AppErrors while FErrorHandler is in place; cleared in init.
    QStringList FErrors;
    std::optional<AppErrors::Replace> FErrorHandler;
};

// The server tree XML must exist before Start, because Start hands its folder to
// TProjectData::Create. The fixture holds real and fake database files, other extensions, a hidden
// file and hidden folders, an empty folder, and a folder whose only database lies one level
// deeper.
void TestFilesFrame::init() {
    // failedAddIsReported puts this name into the path of the server list it plants.
    ProductName = "Tamberlouvian";
    FConfig.emplace();
    QVERIFY(QDir().mkpath(FConfig->path() + "/XML"));
    WriteTestFile(FConfig->path() + "/XML/SQLite.xml", "<tree><node class=\"server\"/></tree>");
    FErrors.clear();
    FErrorHandler.emplace([this](const QString& message) { FErrors << message; });

    FDir.emplace();
    QVERIFY(FDir->isValid());
    QDir dir(FDir->path());
    for (const char* folder : {"sub", ".hid", ".hid/deeper", "empty", "nest/inner"})
        QVERIFY(dir.mkpath(folder));
    // Only x.db3 is a real SQLite file with table t; the other entries are written by
    // WriteTestFile.
    MakeSqliteFile(Path("x.db3"), "create table t(a);");
    for (const char* file : {"data.DB3", "data.db", "notes.txt", "README", "sub/deep.db3", "sub/notes.txt",
                             "sub/.dot.db3", ".hid/inner.db3", ".hid/deeper/f.txt", "nest/inner/deep.db3"})
        WriteTestFile(Path(file));
    // Every fixture path would count as hidden under a hidden temporary folder, so the cases that
    // expect visible paths could not hold.
    if (IsHiddenPath(FDir->path())) QSKIP("The temporary folder lies in a hidden folder");
}

// Releases the frame first, then the listener and the project, then the error handler, and the
// folders last.
void TestFilesFrame::cleanup() {
    FFrame = nullptr;
    FChanges = nullptr;
    FProject = nullptr;
    FErrorHandler.reset();
    FDir.reset();
    FConfig.reset();
}

template <class T> void TestFilesFrame::Start() {
    // Resetting before Create destroys the old frame and project before the new ones are built.
    // Plain reassignment would keep both projects alive for a moment.
    FFrame = nullptr;
    FProject = nullptr;
    FProject = TProjectData::Create<T>(FConfig->path() + "/XML");
    FChanges = std::make_shared<Listener>();
    FProject->Bus()->Subscribe(QStringList{"servers.change"}, FChanges);
    FFrame = std::make_unique<TFilesFrame>();
    // A fixed, shown size gives every test the same layout for clicks, visual rectangles and
    // toolbar widths.
    FFrame->resize(320, 420);
    FFrame->show();
}

// "Go..." with the path typed into the real dialog, answered with OK or Cancel.
void TestFilesFrame::Go(const QString& path, bool ok) {
    ModalRunner::Replace runner([&](QDialog& modal) {
        auto& dialog = dynamic_cast<TGoDialog&>(modal);
        dialog.show();
        dialog.edFile->setText(path);
        QTest::mouseClick(ok ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
        return dialog.result();
    });
    FFrame->miGo->trigger();
}

// Returns an invalid index both when the file system model does not know Path and when the filter
// hides its row, since mapFromSource gives an invalid index for rows that were filtered out.
QModelIndex TestFilesFrame::Listed(const QString& path) const {
    const QModelIndex source = FFrame->Files()->index(path);
    return source.isValid() ? FFrame->Filtered()->mapFromSource(source) : QModelIndex();
}

// One entry per child of the "servers" node, taken from its "server" attribute; empty when the
// node is absent.
QStringList TestFilesFrame::ServerPaths() const {
    QStringList paths;
    TxmlNode* servers = FProject->Servers()->FindNode("servers");
    for (int i = 0; servers && i < servers->Count(); ++i)
        paths << servers->GetNodes(i)->GetAttr("server");
    return paths;
}

void TestFilesFrame::listingRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<QString>("goLocation");
    QTest::addColumn<bool>("listed");
    // clang-format off
    QTest::newRow("database file")              << "x.db3"          << false << false << ""          << true;
    // Together the rows state the rule. The mask matches the last extension with case ignored, and
    // a name that is only ".db3" counts. Folders are always listed. Show all lets every file
    // through. The Go target is let through only by its exact name.
    QTest::newRow("other database extension")   << "x.sqb"          << false << false << ""          << true;
    QTest::newRow("extension in capitals")      << "data.DB3"       << false << false << ""          << true;
    QTest::newRow("other extension")            << "data.db"        << false << false << ""          << false;
    QTest::newRow("other extension, show all")  << "data.db"        << false << true  << ""          << true;
    QTest::newRow("no dot")                     << "README"         << false << false << ""          << false;
    QTest::newRow("no dot, show all")           << "README"         << false << true  << ""          << true;
    QTest::newRow("last dot counts")            << "x.db3.bak"      << false << false << ""          << false;
    QTest::newRow("dot at the end")             << "x."             << false << false << ""          << false;
    QTest::newRow("dot name is an extension")   << ".db3"           << false << false << ""          << true;
    QTest::newRow("folder")                     << "sub"            << true  << false << ""          << true;
    QTest::newRow("folder with an extension")   << "notes.txt"      << true  << false << ""          << true;
    QTest::newRow("target of Go")               << "notes.txt"      << false << false << "notes.txt" << true;
    QTest::newRow("target of Go, other case")   << "notes.txt"      << false << false << "Notes.txt" << false;
    QTest::newRow("other file while Go")        << "other.txt"      << false << false << "notes.txt" << false;
    // clang-format on
}

// Builds the same mask as the browser uses and checks the rule alone, without a frame.
void TestFilesFrame::listingRule() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, showAll);
    QFETCH(QString, goLocation);
    QFETCH(bool, listed);
    TWideStringHash filter;
    filter.LoadFileMask("sqb;db3");
    QCOMPARE(IsListed(name, folder, showAll, filter, goLocation), listed);
}

void TestFilesFrame::rootPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("root");
    // clang-format off
    QTest::newRow("empty")         << ""       << true;
    // Per the table, the empty path, any one-character path and any path ending in "/" count as
    // roots, while "/home" does not.
    QTest::newRow("slash")         << "/"      << true;
    QTest::newRow("one character") << "a"      << true;
    QTest::newRow("folder")        << "/home"  << false;
    QTest::newRow("trailing slash")<< "/home/" << true;
    // clang-format on
}

void TestFilesFrame::rootPaths() {
    QFETCH(QString, path);
    QFETCH(bool, root);
    QCOMPARE(IsRootPath(path), root);
}

void TestFilesFrame::pathKinds_data() {
    QTest::addColumn<QString>("path"); // relative to the fixture folder; "/" alone is the file system's root
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("folder");
    // clang-format off
    QTest::newRow("database file")           << "x.db3"             << false << false;
    QTest::newRow("ordinary folder")         << "sub"               << false << true;
    QTest::newRow("hidden file")             << "sub/.dot.db3"      << true  << false;
    QTest::newRow("hidden folder")           << ".hid"              << true  << true;
    QTest::newRow("file in a hidden folder") << ".hid/inner.db3"    << true  << false;
    QTest::newRow("two levels down")         << ".hid/deeper/f.txt" << true  << false;
    QTest::newRow("missing path")            << "nothing.db3"       << true  << true;
    QTest::newRow("under a missing folder")  << "none/x.db3"        << true  << true;
    QTest::newRow("root")                    << "/"                 << false << true;
    // clang-format on
}

void TestFilesFrame::pathKinds() {
    QFETCH(QString, path);
    QFETCH(bool, hidden);
    QFETCH(bool, folder);
    // "/" stays absolute; every other row is joined to the fixture folder.
    if (path != "/") path = Path(path);
    QCOMPARE(IsHiddenPath(path), hidden);
    QCOMPARE(IsFolderPath(path), folder);
}

// The scope guard restores the working folder even when a QVERIFY returns early. The checks show
// that IsHiddenPath resolves relative paths against the working folder.
void TestFilesFrame::relativePaths() {
    const QString previous = QDir::currentPath();
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(FDir->path()));
    QVERIFY(!IsHiddenPath("x.db3"));
    QVERIFY(!IsHiddenPath("sub/deep.db3"));
    QVERIFY(IsHiddenPath("sub/.dot.db3"));
    QVERIFY(IsHiddenPath(".hid/inner.db3"));

    // "Go..." takes a relative path from the current folder.
    Start();
    Go("sub/deep.db3");
    // The relative target lands on its absolute path under the fixture.
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("sub/deep.db3"), ListingTimeout);
}

void TestFilesFrame::folderHoldsDatabase_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("holds");
    // clang-format off
    QTest::newRow("database files directly")   << ""      << true;
    // Once deep.db3 is removed, sub holds only the hidden .dot.db3, so this row shows that hidden
    // files count.
    QTest::newRow("only a hidden one counts")  << "sub"   << true;
    // nest holds a database only in nest/inner, so the search does not go down into subfolders.
    QTest::newRow("only in a subfolder")       << "nest"  << false;
    QTest::newRow("none")                      << "empty" << false;
    // clang-format on
}

void TestFilesFrame::folderHoldsDatabase() {
    QFETCH(QString, folder);
    QFETCH(bool, holds);
    TWideStringHash filter;
    filter.LoadFileMask("sqb;db3");
    // Done for every row; only the "sub" row depends on it.
    QFile::remove(Path("sub/deep.db3")); // leaves sub with its hidden database alone
    QCOMPARE(FolderHoldsDatabase(Path(folder), filter), holds);
}

void TestFilesFrame::toolbarNeverHidesACommand_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("captions");
    QTest::newRow("wide panel shows captions") << 600 << true;
    QTest::newRow("narrow panel shows pictures only") << 200 << false;
}

// The panel is often narrower than the captioned buttons; every command must stay on the toolbar
// rather than behind its overflow arrow.
void TestFilesFrame::toolbarNeverHidesACommand() {
    QFETCH(int, width);
    QFETCH(bool, captions);
    Start();
    FFrame->resize(width, 420);
    // The resize may take effect only after pending events, hence the retry.
    QTRY_COMPARE(FFrame->width(), width);
    const auto expected = captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    QCOMPARE(FFrame->Toolbar->toolButtonStyle(), expected);
    QCOMPARE(FFrame->miShowAllButton->toolButtonStyle(), expected);
    for (QAction* action : {FFrame->miAddDatabase, FFrame->miGo}) {
        QWidget* button = FFrame->Toolbar->widgetForAction(action);
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        // A button whose right edge lies within the toolbar has not been moved behind the overflow
        // arrow.
        QVERIFY(button->geometry().right() < FFrame->Toolbar->width());
    }
    QVERIFY(FFrame->miShowAllButton->isVisible());
}

void TestFilesFrame::startUp() {
    Start();
    // Fixed sizes of the top dock and the toolbar icons; the toolbar cannot be moved or floated.
    QCOMPARE(FFrame->DockTop->height(), 34);
    QCOMPARE(FFrame->Toolbar->iconSize(), QSize(24, 24));
    QVERIFY(!FFrame->Toolbar->isMovable() && !FFrame->Toolbar->isFloatable());
    QStringList pictures;
    for (int i = 0; i < FFrame->ilShell.Count(); ++i)
        pictures << FFrame->ilShell.Name(i);
    // The panel's image list, in order.
    QCOMPARE(pictures, QStringList({"Any_file", "data_add", "go", "arrow-forward_24"}));

    QCOMPARE(FFrame->miShowAll->text(), QString("Show all"));
    QCOMPARE(FFrame->miShowHidden->text(), QString("Show hidden"));
    QCOMPARE(FFrame->miAddDatabase->text(), QString("Add database"));
    QCOMPARE(FFrame->miGo->text(), QString("Go..."));
    QVERIFY(FFrame->miShowAll->isCheckable() && !FFrame->miShowAll->isChecked());
    QVERIFY(FFrame->miShowHidden->isCheckable() && !FFrame->miShowHidden->isChecked());
    // Nothing is focused at start, so "Add database" is off.
    QVERIFY(!FFrame->miAddDatabase->isEnabled());
    QCOMPARE(FFrame->miShowAllButton->popupMode(), QToolButton::MenuButtonPopup);
    // "Show all" is a split button whose menu holds only "Show hidden".
    QCOMPARE(FFrame->miShowAllButton->menu()->actions(), QList<QAction*>{FFrame->miShowHidden});

    // The tree starts at "/", open.
    const QModelIndex top = FFrame->Filtered()->index(0, 0);
    // The filtered model has a single top-level row, the file system root.
    QCOMPARE(FFrame->Filtered()->rowCount(), 1);
    QCOMPARE(FFrame->Files()->filePath(FFrame->Filtered()->mapToSource(top)), QString("/"));
    QVERIFY(FFrame->Tree->isExpanded(top));
    QVERIFY(FFrame->GoLocation().isEmpty());
}

void TestFilesFrame::goTo_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<bool>("showHidden");
    QTest::addColumn<bool>("addEnabled");
    // clang-format off
    QTest::newRow("database file")           << "x.db3"            << false << false << true;
    QTest::newRow("capital extension")       << "data.DB3"         << false << false << true;
    QTest::newRow("text file")               << "notes.txt"        << true  << false << true;
    QTest::newRow("file without extension")  << "README"           << true  << false << true;
    QTest::newRow("folder")                  << "sub"              << false << false << false;
    QTest::newRow("into a hidden folder")    << ".hid/inner.db3"   << false << true  << true;
    QTest::newRow("text in a hidden folder") << ".hid/deeper/f.txt"<< true  << true  << true;
    QTest::newRow("hidden file")             << "sub/.dot.db3"     << false << true  << true;
    QTest::newRow("with a trailing slash")   << "sub/"             << false << false << false;
    QTest::newRow("with dots")               << "sub/../x.db3"     << false << false << true;
    // clang-format on
}

void TestFilesFrame::goTo() {
    QFETCH(QString, target);
    QFETCH(bool, showAll);
    QFETCH(bool, showHidden);
    QFETCH(bool, addEnabled);
    Start();
    Go(Path(target));
    // cleanPath turns "sub/" into "sub" and "sub/../x.db3" into "x.db3", which is where the focus
    // is expected.
    const QString landed = QDir::cleanPath(Path(target));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), landed, ListingTimeout);
    QVERIFY(FFrame->GoLocation().isEmpty());
    QCOMPARE(FFrame->miShowAll->isChecked(), showAll);
    QCOMPARE(FFrame->miShowHidden->isChecked(), showHidden);
    QCOMPARE(FFrame->miAddDatabase->isEnabled(), addEnabled);
    // The folders on the way are open.
    for (QModelIndex folder = FFrame->Tree->currentIndex().parent(); folder.isValid();
         folder = folder.parent())
        QVERIFY(FFrame->Tree->isExpanded(folder));
    // The target stays listed once the jump is over.
    QTest::qWait(0);
    // After pending events run, the jump must not have been undone by a later relisting.
    QCOMPARE(FFrame->FocusedPath(), landed);
    QVERIFY(FErrors.isEmpty());
}

void TestFilesFrame::goToMissingPathKeepsFocus() {
    Start();
    Go(Path("x.db3"));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("x.db3"), ListingTimeout);

    // A path that cannot be found counts as hidden and as a folder; browsing finds nothing.
    Go(Path("nothing.txt"));
    QVERIFY(FFrame->GoLocation().isEmpty());
    // A missing path counts as hidden, so Show hidden is switched on. It also counts as a folder,
    // so Show all is not.
    QVERIFY(FFrame->miShowHidden->isChecked());
    QVERIFY(!FFrame->miShowAll->isChecked());
    // The focus set by the first jump is left in place.
    QCOMPARE(FFrame->FocusedPath(), Path("x.db3"));
    QVERIFY(FErrors.isEmpty());
}

void TestFilesFrame::goCancelledChangesNothing() {
    Start();
    Go(Path(".hid/deeper/f.txt"), false);
    QVERIFY(!FFrame->miShowAll->isChecked());
    QVERIFY(!FFrame->miShowHidden->isChecked());
    QVERIFY(FFrame->GoLocation().isEmpty());
    // After Cancel, neither toggle, the pending jump nor the focus has changed.
    QVERIFY(FFrame->FocusedPath().isEmpty());
}

void TestFilesFrame::goLandsAfterFolderLoads() {
    Start();
    // Asked at once, before the model has listed anything below "/": the target is let through while the
    // jump waits, and focused once its folder is listed.
    Go(Path("sub/notes.txt"));
    // Show all is on as soon as Go returns, before any folder below "/" has been listed.
    QVERIFY(FFrame->miShowAll->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("sub/notes.txt"), ListingTimeout);
    QVERIFY(FFrame->GoLocation().isEmpty());
    const QModelIndex sub = Listed(Path("sub"));
    // Show all is on but Show hidden is not, so sub lists its two visible files and not .dot.db3.
    QCOMPARE(ChildNames(*FFrame->Filtered(), sub), QStringList({"deep.db3", "notes.txt"}));

    // A second jump replaces one still waiting.
    Go(Path(".hid/deeper/f.txt"));
    // Issued before the first jump can land, so the frame must drop the first target.
    Go(Path("x.db3"));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("x.db3"), ListingTimeout);
    QVERIFY(FFrame->GoLocation().isEmpty());
}

void TestFilesFrame::addSameFileTwiceKeepsOne() {
    Start();
    Go(Path("x.db3"));
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->miAddDatabase->isEnabled(), ListingTimeout);
    FFrame->miAddDatabase->trigger();
    // The second trigger must add nothing and publish nothing.
    FFrame->miAddDatabase->trigger();
    QCOMPARE(ServerPaths(), QStringList{Path("x.db3")});
    QCOMPARE(FChanges->Data.size(), 1);
    TxmlNode* server = FProject->Servers()->FindNode("servers")->GetNodes(0);
    QCOMPARE(server->GetAttr("class"), QString("SQLite"));
    // The published payload is the new server node itself, wrapped by ObjectToVariant.
    QCOMPARE(FChanges->Data[0], ObjectToVariant(server));
    // The list on disk holds it too.
    QVERIFY(ReadTestFile(FProject->DataPath() + "servers.xml").contains(Path("x.db3").toUtf8()));
    QVERIFY(FErrors.isEmpty());
}

void TestFilesFrame::doubleClick_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("added");
    // clang-format off
    QTest::newRow("left on a database file")  << "x.db3" << int(Qt::LeftButton)   << true;
    // Only a left double-click on a file adds it; other buttons, and folders, add nothing.
    QTest::newRow("right on a database file") << "x.db3" << int(Qt::RightButton)  << false;
    QTest::newRow("middle")                   << "x.db3" << int(Qt::MiddleButton) << false;
    QTest::newRow("left on a folder")         << "sub"   << int(Qt::LeftButton)   << false;
    // clang-format on
}

void TestFilesFrame::doubleClick() {
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(bool, added);
    Start();
    Go(Path(target));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path(target), ListingTimeout);
    // Other programs may add entries above it in the meantime (the fixture lies in the shared temporary
    // folder).
    FFrame->Tree->scrollTo(FFrame->Tree->currentIndex());
    const QRect row = FFrame->Tree->visualRect(FFrame->Tree->currentIndex());
    QVERIFY(FFrame->Tree->viewport()->rect().contains(row.center()));
    QTest::mouseDClick(FFrame->Tree->viewport(), Qt::MouseButton(button), {}, row.center());
    QCOMPARE(ServerPaths(), added ? QStringList{Path(target)} : QStringList());
    QCOMPARE(FChanges->Data.size(), added ? 1 : 0);
}

void TestFilesFrame::failedAddIsReported() {
    // A server list that could not be read is never saved over.
    QVERIFY(QDir().mkpath(FConfig->path() + "/Marquellion/Tamberlouvian"));
    // The planted list has an unexpected root; the add must report one error, publish nothing and
    // leave the file byte for byte as it was.
    const QString serversFile = FConfig->path() + "/Marquellion/Tamberlouvian/servers.xml";
    WriteTestFile(serversFile, "<other/>");
    Start();
    Go(Path("x.db3"));
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->miAddDatabase->isEnabled(), ListingTimeout);
    FFrame->miAddDatabase->trigger();
    QCOMPARE(FErrors.size(), 1);
    QVERIFY2(FErrors[0].contains("could not be read"), qPrintable(FErrors[0]));
    QVERIFY(FChanges->Data.isEmpty());
    QCOMPARE(ReadTestFile(serversFile), QByteArray("<other/>"));
}

void TestFilesFrame::relistKeepsOpenFoldersOpen() {
    Start();
    Go(Path("sub/deep.db3"));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("sub/deep.db3"), ListingTimeout);
    // Persistent indexes follow their rows through the filter's relistings, where plain indexes
    // would become invalid.
    const QPersistentModelIndex sub = Listed(Path("sub"));
    const QPersistentModelIndex fixture = Listed(FDir->path());
    QVERIFY(FFrame->Tree->isExpanded(sub) && FFrame->Tree->isExpanded(fixture));
    QCOMPARE(ChildNames(*FFrame->Filtered(), sub), QStringList{"deep.db3"});

    // Each trigger toggles; here Show all goes on, and it is switched off again further down.
    FFrame->miShowAll->trigger();
    QCOMPARE(ChildNames(*FFrame->Filtered(), sub), QStringList({"deep.db3", "notes.txt"}));
    QVERIFY(FFrame->Tree->isExpanded(sub) && FFrame->Tree->isExpanded(fixture));

    FFrame->miShowHidden->trigger();
    QVERIFY(FFrame->miShowHidden->isChecked());
    QCOMPARE(ChildNames(*FFrame->Filtered(), sub), QStringList({".dot.db3", "deep.db3", "notes.txt"}));
    QVERIFY(ChildNames(*FFrame->Filtered(), fixture).contains(".hid"));
    QVERIFY(FFrame->Tree->isExpanded(sub) && FFrame->Tree->isExpanded(fixture));

    FFrame->miShowAll->trigger();
    FFrame->miShowHidden->trigger();
    QCOMPARE(ChildNames(*FFrame->Filtered(), sub), QStringList{"deep.db3"});
    // With both toggles off, the fixture lists its visible folders first and then its database
    // files.
    QCOMPARE(ChildNames(*FFrame->Filtered(), fixture),
             QStringList({"empty", "nest", "sub", "data.DB3", "x.db3"}));
    QVERIFY(FFrame->Tree->isExpanded(sub) && FFrame->Tree->isExpanded(fixture));
    QCOMPARE(FFrame->FocusedPath(), Path("sub/deep.db3"));

    // Toggling "Show all" off takes a focused text file away, and "Add database" follows.
    FFrame->miShowAll->trigger();
    Go(Path("sub/notes.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("sub/notes.txt"), ListingTimeout);
    FFrame->miShowAll->trigger();
    QVERIFY(!Listed(Path("sub/notes.txt")).isValid());
    QVERIFY(FFrame->FocusedPath() != Path("sub/notes.txt"));
    // The focus may now be empty or on another item; either way the command is on only when a file
    // is focused.
    QCOMPARE(FFrame->miAddDatabase->isEnabled(), QFileInfo(FFrame->FocusedPath()).isFile());
}

void TestFilesFrame::hiddenFocusLeavesNothingChosen_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("hiddenBy");
    QTest::addColumn<QString>("neighbour"); // a database file shown beside the target afterwards
    // clang-format off
    QTest::newRow("text file, Show all off")             << "sub/notes.txt"     << "showAll"    << "sub/deep.db3";
    // The deeper folder holds no database file, so this row has nothing to pick afterwards.
    QTest::newRow("only file, Show all off")             << ".hid/deeper/f.txt" << "showAll"    << "";
    QTest::newRow("hidden file, Show hidden off")        << "sub/.dot.db3"      << "showHidden" << "sub/deep.db3";
    QTest::newRow("in a hidden folder, Show hidden off") << ".hid/inner.db3"    << "showHidden" << "data.DB3";
    QTest::newRow("file removed from disk")              << "x.db3"             << "removed"    << "data.DB3";
    // clang-format on
}

// When the focused item stops being shown, neither the focus nor "Add database" may pass to an item the
// user did not choose: nothing is focused and the command is off until the user picks another item.
void TestFilesFrame::hiddenFocusLeavesNothingChosen() {
    QFETCH(QString, target);
    QFETCH(QString, hiddenBy);
    QFETCH(QString, neighbour);
    Start();
    Go(Path(target));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path(target), ListingTimeout);
    // The default project enables "Add database" for any focused file, a text file included.
    QVERIFY(FFrame->miAddDatabase->isEnabled());

    if (hiddenBy == "showAll") {
        QVERIFY(FFrame->miShowAll->isChecked());
        FFrame->miShowAll->trigger();
    } else if (hiddenBy == "showHidden") {
        QVERIFY(FFrame->miShowHidden->isChecked());
        FFrame->miShowHidden->trigger();
    } else {
        // The file system model learns of the removal in the background, hence the retry below.
        QVERIFY(QFile::remove(Path(target)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!Listed(Path(target)).isValid(), ListingTimeout);

    QCOMPARE(FFrame->FocusedPath(), QString());
    QVERIFY(!FFrame->Tree->currentIndex().isValid());
    QVERIFY(FFrame->Tree->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(!FFrame->miAddDatabase->isEnabled());
    // Triggering the command while nothing is chosen must add nothing and publish nothing.
    FFrame->miAddDatabase->trigger();
    QVERIFY(ServerPaths().isEmpty());
    QVERIFY(FChanges->Data.isEmpty());

    // A database file the user then picks is focused and can be added.
    if (neighbour.isEmpty()) return;
    const QModelIndex chosen = Listed(Path(neighbour));
    QVERIFY(chosen.isValid());
    FFrame->Tree->scrollTo(chosen);
    // A real click, so the frame's own selection handling sets the focus.
    QTest::mouseClick(FFrame->Tree->viewport(), Qt::LeftButton, {},
                      FFrame->Tree->visualRect(chosen).center());
    QCOMPARE(FFrame->FocusedPath(), Path(neighbour));
    QVERIFY(FFrame->miAddDatabase->isEnabled());
    QVERIFY(FErrors.isEmpty());
}

void TestFilesFrame::folderDatabases_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("addEnabled");
    // clang-format off
    QTest::newRow("file")                      << "x.db3"       << true;
    // Here deep.db3 is still present, so sub holds a database directly; nest's only database is
    // one level down.
    QTest::newRow("folder holding a database") << "sub"         << true;
    QTest::newRow("folder holding none")       << "empty"       << false;
    QTest::newRow("only a deeper folder holds")<< "nest"        << false;
    // clang-format on
}

void TestFilesFrame::folderDatabases() {
    QFETCH(QString, target);
    QFETCH(bool, addEnabled);
    Start<TFolderProjectData>();
    Go(Path(target));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path(target), ListingTimeout);
    QCOMPARE(FFrame->miAddDatabase->isEnabled(), addEnabled);
    if (!addEnabled) return;
    FFrame->miAddDatabase->trigger();
    // With the folder project, the folder path itself becomes the server entry.
    QCOMPARE(ServerPaths(), QStringList{Path(target)});
}

void TestFilesFrame::filterModelStaysConsistent() {
    // Here the filter is built by hand over its own model rooted at "/". FixtureOnly keeps the
    // model tester inside the fixture, and the tester checks the model's consistency on every
    // change.
    QFileSystemModel files;
    SetHiddenListed(files, false);
    files.setRootPath("/");
    bool showAll = false;
    TWideStringHash filter;
    filter.LoadFileMask("sqb;db3");
    FixtureOnly filtered(FDir->path(), [&](const QModelIndex& index) {
        // showAll is captured by reference, so changing it only takes effect when Relist runs the
        // predicate again.
        return IsListed(files.fileName(index), files.isDir(index), showAll, filter, QString());
    });
    filtered.setSourceModel(&files);
    QAbstractItemModelTester tester(&filtered);

    auto listed = [&] { return ChildNames(filtered, filtered.mapFromSource(files.index(FDir->path()))); };
    QTRY_COMPARE_WITH_TIMEOUT(listed(), QStringList({"empty", "nest", "sub", "data.DB3", "x.db3"}),
                              ListingTimeout);

    showAll = true;
    filtered.Relist();
    QCOMPARE(listed(),
             QStringList({"empty", "nest", "sub", "data.db", "data.DB3", "notes.txt", "README", "x.db3"}));

    // This changes the source model itself, so the list updates without a Relist.
    SetHiddenListed(files, true);
    QCOMPARE(listed(), QStringList({".hid", "empty", "nest", "sub", "data.db", "data.DB3", "notes.txt",
                                    "README", "x.db3"}));

    // Files that come and go on disk come and go in the list.
    WriteTestFile(Path("new.db3"));
    // Files created or removed on disk reach the list through the file system model's watching,
    // hence the retries.
    QTRY_VERIFY_WITH_TIMEOUT(listed().contains("new.db3"), ListingTimeout);
    QVERIFY(QFile::remove(Path("x.db3")));
    QTRY_VERIFY_WITH_TIMEOUT(!listed().contains("x.db3"), ListingTimeout);

    showAll = false;
    filtered.Relist();
    SetHiddenListed(files, false);
    QCOMPARE(listed(), QStringList({"empty", "nest", "sub", "data.DB3", "new.db3"}));
}

// Lists the folder of Target with "Go..." and lets the browser show it, icons and all.
void TestFilesFrame::ListFolderOf(const QString& target, bool showAll) {
    Start();
    if (showAll) FFrame->miShowAll->trigger();
    Go(target);
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), target, ListingTimeout);
    // At least four rows under the fixture means its listing has arrived in the filtered model.
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->Filtered()->rowCount(Listed(FDir->path())) >= 4, ListingTimeout);
    // Five paints 100 ms apart give deferred work, such as icons, time to run while the files are
    // on screen.
    for (int pass = 0; pass < 5; ++pass) {
        FFrame->grab();
        QTest::qWait(100);
    }
}

void TestFilesFrame::listingOpensNoFile_data() {
    QTest::addColumn<bool>("showAll");
    QTest::newRow("database files") << false;
    QTest::newRow("show all") << true;
}

// Closing any descriptor of a database file drops every lock this process holds on it, so the browser
// tells files apart by their names alone and never opens one.
void TestFilesFrame::listingOpensNoFile() {
    QFETCH(bool, showAll);
    // The watch starts before the frame exists, so every open in the fixture folder during Start,
    // Go and painting is recorded. Opens made by init came earlier and are not.
    OpenedFiles opened(FDir->path());
    ListFolderOf(Path("x.db3"), showAll);
    QCOMPARE(opened.Take(), QStringList());
}

void TestFilesFrame::listingKeepsTheLocksOfAnOpenDatabase_data() {
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("showAll");
    // clang-format off
    QTest::newRow("rollback journal")           << "delete" << false;
    QTest::newRow("rollback journal, show all") << "delete" << true;
    QTest::newRow("write-ahead log")            << "wal"    << false;
    QTest::newRow("write-ahead log, show all")  << "wal"    << true;
    // clang-format on
}

// The program holds a write transaction while the browser lists the database's folder: a second program
// must still be kept out, and the program's rows must still commit.
void TestFilesFrame::listingKeepsTheLocksOfAnOpenDatabase() {
    QFETCH(QString, journal);
    QFETCH(bool, showAll);
    const QString database = Path("held.db3");
    // Each journal mode is tested, once with database files only and once with Show all on.
    MakeSqliteFile(database, qPrintable("pragma journal_mode=" + journal + "; create table t(a);"));
    TSQLiteDBConnectProperties connection;
    connection.SetServer(database);
    connection.Connect(QString());
    // The open transaction holds a write lock on held.db3 until the commit below.
    connection.ExecSQL("begin; insert into t values('program')");
    // Confirms the lock is held before the listing, so the later check measures only the listing's
    // effect.
    QVERIFY(OtherProgramWrites(database).contains("database is locked"));

    ListFolderOf(database, showAll);
    QVERIFY2(OtherProgramWrites(database).contains("database is locked"), "the program's lock was lost");
    connection.ExecSQL("commit");
    const auto rows = connection.OpenSQL("select group_concat(a) from t");
    // Only the program's row is present: the other program's inserts were refused, and the held
    // transaction still committed.
    QCOMPARE(rows->Fields(0).AsString(), QString("program"));
}

void TestFilesFrame::picture() {
    Start();
    Go(Path("sub/deep.db3"));
    QTRY_COMPARE_WITH_TIMEOUT(FFrame->FocusedPath(), Path("sub/deep.db3"), ListingTimeout);
    // More than three rows under "/" means the root listing has filled in before the picture is
    // taken.
    QTRY_VERIFY_WITH_TIMEOUT(FFrame->Filtered()->rowCount(Listed("/")) > 3, ListingTimeout);
    // As the main window shows it: skinned, with "Show all" on.
    SkinVirtualTrees(FFrame.get());
    FFrame->miShowAll->trigger();
    SaveWidgetPicture(FFrame.get(), "files_frame");
}

// Creates the application and runs every private slot; init and cleanup run around each test
// function and each of its data rows.
QTEST_MAIN(TestFilesFrame)
#include "tst_filesframe.moc"
