#include "database/DBProducer.h"
#include "database/SQLiteConnectProp.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/Clock.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/ProductName.h"
#include "foundation/UrlOpener.h"
#include "platform/MemTable.h"
#include "platform/ModalRunner.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/ViewInput.h"
#include "support/WidgetPicture.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/query/frData.h"
#include "ui/query/frSQLEdit.h"
#include "ui/query/frSQLHistory.h"
#include "ui/tree/DBTreeModel.h"
#include "ui/tree/DataView.h"
#include "ui/tree/cmDataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"

#include <QAbstractItemModelTester>
#include <QDockWidget>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <optional>

// The SQL editor page over real SQLite files: alone, with a connection of its own, and inside the real main
// window, opened by the tree.

namespace {

const char* const ShopSql = R"sql(
    create table items (id integer primary key, name text, price real);
    insert into items values (1, 'apple', 0.5), (2, 'pear', null), (3, 'plum', 1.25);
)sql";

// A connection whose statements take as long as the test says: the clock moves on by Step while a
// statement runs, and not while its rows are read.
class TimedConnection : public TSQLiteDBConnectProperties {
public:
    std::optional<Clock::FixedNow>* Clock = nullptr;
    std::uint32_t Tick = 0;
    std::uint32_t Step = 0;
    int Calls = 0;

    std::unique_ptr<SqliteDataSet> OpenSQL(const QString& SQL) override {
        ++Calls;
        auto result = TSQLiteDBConnectProperties::OpenSQL(SQL);
        if (Clock) {
            Tick += Step;
            Clock->reset();
            Clock->emplace(QDateTime(), Tick);
        }
        return result;
    }
};

// The cell texts of one grid column, top to bottom.
QStringList Column(const TDataFrame* grid, int column) {
    QStringList texts;
    const QAbstractItemModel* model = grid->View->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QStringList Statements(const TSQLHistoryFrame* history) {
    QStringList statements;
    for (int row = 0; row < history->Model()->rowCount(); ++row)
        statements << history->Model()->Entry(row).SQL;
    return statements;
}

QString BoxText(QDialog& dialog) {
    if (const auto* box = qobject_cast<QMessageBox*>(&dialog)) return box->text();
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbMessage"));
    return label ? label->text() : QString();
}

// Lets the widgets lay themselves out after the last changes, then saves what a user sees.
void Picture(QWidget* widget, const QString& name) {
    QTest::qWait(20);
    SaveWidgetPicture(widget, name);
}

} // namespace

class TestSqlEditPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runs_data();
    void runs();
    void runTime_data();
    void runTime();
    void tooManyRows_data();
    void tooManyRows();
    void failedLoadIsReportedAndCounted();
    void closedWhileTheErrorIsShown();
    void errorShowsNamesAsWritten_data();
    void errorShowsNamesAsWritten();
    void historyOrderAndDoubleClick();
    void showNullValues();
    void nilConnectionIsRefused();
    void layoutAndLook();

    void f9RunsInTheWindow();
    void runningClosesTheCompletionList();
    void acceptRules();
    void disconnectAndConnect();
    void pageSurvivesTreeReload();
    void closedPageIgnoresTheBus();

private:
    // A page on its own, working on the connection Connection.
    void MakePage();
    void Run(const QString& sql);

    // The main window over a.db3 and b.db3.
    void StartWindow();
    QModelIndex Root(int row) const;
    // Expands a root, which connects it; the window answers with the database's SQL editor page.
    TSQLEditFrame* ExpandRoot(int row);
    void DisconnectRoot(int row);
    std::shared_ptr<IDataItem> ItemAt(const QModelIndex& index) const {
        return dynamic_cast<TDefaultViewItem&>(*FWindow->TreeFrame->Model()->ViewItem(index)).Data();
    }
    TSQLEditFrame* Page(int index) const;
    QString DbPath(const QString& name) const { return FConfig->path() + "/" + name; }

    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    std::optional<ModalRunner::Replace> FBoxes;
    std::optional<UrlOpener::Replace> FOpener;
    std::optional<Clock::FixedNow> FClock;
    QStringList FReported;
    QStringList FBoxLog;
    bool FAccept = true; // the answer to every question
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::shared_ptr<TimedConnection> FConnection;
    std::unique_ptr<TSQLEditFrame> FPage;
    std::unique_ptr<TFileMainForm> FWindow;
};

void TestSqlEditPage::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    ProductName = "Tamberlouvian";
    // The count's thousands separator is the locale's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSqlEditPage::init() {
    FConfig.emplace();
    FClasses.emplace();
    FViews.emplace();
    FReported.clear();
    FBoxLog.clear();
    FAccept = true;
    FErrors.emplace([this](const QString& message) { FReported << message; });
    FBoxes.emplace([this](QDialog& dialog) {
        FBoxLog << dialog.objectName() + ": " + BoxText(dialog);
        if (qobject_cast<QMessageBox*>(&dialog)) return int(FAccept ? QMessageBox::Ok : QMessageBox::Cancel);
        return FAccept ? mrOk : mrCancel;
    });
    FOpener.emplace([](const QUrl&) { return true; });
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
}

void TestSqlEditPage::cleanup() {
    FPage.reset();
    FConnection.reset();
    if (FWindow) FWindow->close();
    FWindow.reset();
    FProject.reset();
    FClock.reset();
    FOpener.reset();
    FBoxes.reset();
    FErrors.reset();
    FViews.reset();
    FClasses.reset();
    FConfig.reset();
}

void TestSqlEditPage::MakePage() {
    FConnection = std::make_shared<TimedConnection>();
    FConnection->SetServer(MakeSqliteFile(DbPath("shop.db3"), ShopSql));
    FPage = std::make_unique<TSQLEditFrame>(nullptr);
    FPage->SetProperties(FConnection);
    FPage->resize(672, 468);
}

void TestSqlEditPage::Run(const QString& sql) {
    FPage->Editor->SetSQL(sql);
    FPage->miExecute->trigger();
}

// --- the page alone ---------------------------------------------------------------------------------------

void TestSqlEditPage::runs_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names"); // the grid's second column after the run
    QTest::addColumn<QString>("count");     // the count label
    QTest::addColumn<int>("history");       // entries in the history: 2 when the text ran
    QTest::addColumn<QString>("box");       // the message shown, if any
    const QStringList before{"before"};
    // clang-format off
    QTest::newRow("rows")                  << "select name from items order by id" << QStringList{"apple", "pear", "plum"} << "3" << 2 << "";
    QTest::newRow("no rows")               << "select name from items where 0"  << QStringList{}                        << "0" << 2 << "";
    QTest::newRow("several statements")    << "insert into items values (4, 'fig', 2);\nselect name from items where id > 3;" << QStringList{"fig"} << "1" << 2 << "";
    QTest::newRow("create: no result")     << "create table extra (x)"          << QStringList{}                        << "0" << 2 << "";
    QTest::newRow("insert: no result")     << "insert into items values (5, 'kiwi', 1)" << QStringList{}                << "0" << 2 << "";
    QTest::newRow("empty")                 << ""                                << before                               << "1" << 1 << "";
    QTest::newRow("blanks and breaks")     << "  \r\n\t \n "                    << before                               << "1" << 1 << "";
    QTest::newRow("control characters")    << "\x01 \x1f\n"                     << before                               << "1" << 1 << "";
    QTest::newRow("syntax error")          << "selec name from items"           << before                               << "1" << 2 << "SQLError: near \"selec\": syntax error";
    QTest::newRow("unknown table")         << "select * from nowhere"           << before                               << "1" << 2 << "SQLError: no such table: nowhere";
    QTest::newRow("only a comment")        << "-- nothing to run"               << before                               << "1" << 2 << "SQLError: Empty SQL Statement";
    // clang-format on
}

// A run replaces the grid and the count; a blank text does nothing at all; a failing statement is shown
// and kept in the history, and leaves grid and status as they were.
void TestSqlEditPage::runs() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QString, count);
    QFETCH(int, history);
    QFETCH(QString, box);
    MakePage();
    FClock.emplace(QDateTime(), 0);
    FConnection->Clock = &FClock;
    FConnection->Step = 2000;
    Run("select 'before' as name");
    QCOMPARE(FPage->liTime->text(), QString("00:02"));
    FConnection->Step = 5000;

    const int calls = FConnection->Calls;
    Run(sql);
    QCOMPARE(Column(FPage->DataFrame, 1), names);
    QCOMPARE(FPage->liCount->text(), count);
    QCOMPARE(Statements(FPage->HistoryFrame).size(), history);
    if (history == 2) QCOMPARE(Statements(FPage->HistoryFrame).first(), sql);
    QCOMPARE(FBoxLog, box.isEmpty() ? QStringList() : QStringList{box});
    const bool ran = history == 2;
    QCOMPARE(FConnection->Calls, calls + (ran ? 1 : 0));
    // Only a statement that ran without failing shows its time.
    QCOMPARE(FPage->liTime->text(), QString(ran && box.isEmpty() ? "00:05" : "00:02"));
    QCOMPARE(FPage->Editor->GetSQL(), sql);
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

void TestSqlEditPage::runTime_data() {
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("step");
    QTest::addColumn<QString>("time");
    // clang-format off
    QTest::newRow("under a second")        << 100u         << 999u   << "00:00";
    QTest::newRow("three seconds")         << 0u           << 3000u  << "00:03";
    QTest::newRow("over a minute")         << 5u           << 61500u << "01:01";
    QTest::newRow("tick count wraps")      << 4294966296u  << 3000u  << "00:03";
    // clang-format on
}

// The time runs from before the statement to its first row, read from the system's tick count.
void TestSqlEditPage::runTime() {
    QFETCH(uint, start);
    QFETCH(uint, step);
    QFETCH(QString, time);
    MakePage();
    FClock.emplace(QDateTime(), start);
    FConnection->Clock = &FClock;
    FConnection->Tick = start;
    FConnection->Step = step;
    Run("select * from items");
    QCOMPARE(FPage->liTime->text(), time);
    QCOMPARE(FPage->liCount->text(), QString("3"));
}

void TestSqlEditPage::tooManyRows_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("loadAll");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("questions");
    // clang-format off
    QTest::newRow("1000 rows ask nothing")   << 1000 << false << "1,000" << 0;
    QTest::newRow("cancel keeps 1001")       << 1500 << false << "1,001" << 1;
    QTest::newRow("OK loads them all")       << 2500 << true  << "2,500" << 1;
    // clang-format on
}

// The grid's question on the 1001st row; the count groups thousands.
void TestSqlEditPage::tooManyRows() {
    QFETCH(int, rows);
    QFETCH(bool, loadAll);
    QFETCH(QString, count);
    QFETCH(int, questions);
    MakePage();
    FAccept = loadAll;
    Run(QString(
            "with recursive c(x) as (select 1 union all select x + 1 from c where x < %1) select x from c")
            .arg(rows));
    QCOMPARE(FBoxLog.size(), questions);
    if (questions) QVERIFY(FBoxLog.first().endsWith("Too many records. Do you want to load them all?"));
    QCOMPARE(FPage->liCount->text(), count);
}

// A statement that fails while its rows are read (after its first row) reaches the application's handler;
// the grid is then empty, and the count says so instead of keeping the count of the run before.
void TestSqlEditPage::failedLoadIsReportedAndCounted() {
    MakePage();
    Run("select * from items");
    QCOMPARE(FPage->liCount->text(), QString("3"));
    Run("select json(x) from (select '{}' as x union all select 'not json')");
    QCOMPARE(FReported, QStringList{"malformed JSON"});
    QCOMPARE(FBoxLog, QStringList());
    QCOMPARE(FPage->DataFrame->RowCount(), 0);
    QCOMPARE(FPage->liCount->text(), QString("0"));
    QCOMPARE(Statements(FPage->HistoryFrame).size(), 2);
}

// The page may be closed while the message of a failed statement is open (its tab closed by another
// window's doing): the message goes with the page, and nothing is freed twice.
void TestSqlEditPage::closedWhileTheErrorIsShown() {
    MakePage();
    QStringList shown;
    ModalRunner::Replace closing([&](QDialog& dialog) {
        shown << BoxText(dialog);
        FPage.reset();
        return int(QMessageBox::Ok);
    });
    Run("selec name from items");
    QVERIFY(!FPage);
    QCOMPARE(shown, QStringList{"near \"selec\": syntax error"});
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

void TestSqlEditPage::errorShowsNamesAsWritten_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("bold tags")       << "select * from \"<b>x</b>\""                 << "no such table: <b>x</b>";
    QTest::newRow("entities")        << "select * from \"&lt;b&gt; R&amp;D\""        << "no such table: &lt;b&gt; R&amp;D";
    QTest::newRow("a tag left open") << "select * from \"<i>\""                      << "no such table: <i>";
    QTest::newRow("a picture")       << "select * from \"<img src=\"\"picture.png\"\">\"" << "no such table: <img src=\"picture.png\">";
    // clang-format on
}

// The message of a statement that fails shows as the database gives it, names that look like markup
// included.
void TestSqlEditPage::errorShowsNamesAsWritten() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    MakePage();
    QStringList shown;
    ModalRunner::Replace seen([&shown](QDialog& dialog) {
        if (const auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << (box->textFormat() == Qt::PlainText ? "" : "read as markup: ") + box->text();
        return int(QMessageBox::Ok);
    });
    Run(sql);
    QCOMPARE(shown, QStringList{message});
}

// The history lists each text once, newest first; a double click on an entry puts the statement back into
// the editor as it was run, as one edit that undo takes back, and runs nothing.
void TestSqlEditPage::historyOrderAndDoubleClick() {
    MakePage();
    FPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(FPage.get()));
    const QString a = "select name\n  from items\n where id = 1";
    const QString b = "select count(*) from items";
    Run(a);
    Run(b);
    Run(a);
    Run("SELECT COUNT(*) FROM ITEMS");
    QCOMPARE(Statements(FPage->HistoryFrame), (QStringList{"SELECT COUNT(*) FROM ITEMS", a, b}));
    QCOMPARE(FPage->liCount->text(), QString("1"));

    const int calls = FConnection->Calls;
    FPage->Editor->SetSQL("a draft");
    QListView* list = FPage->HistoryFrame->View;
    DoubleClick(list, list->model()->index(1, 0));
    QCOMPARE(FPage->Editor->GetSQL(), a);
    QCOMPARE(FConnection->Calls, calls);
    QCOMPARE(Column(FPage->DataFrame, 1), QStringList{"3"});
    FPage->Editor->Editor()->undo();
    QCOMPARE(FPage->Editor->GetSQL(), QString("a draft"));
    QVERIFY(FReported.isEmpty());
}

void TestSqlEditPage::showNullValues() {
    MakePage();
    Run("select name, price from items order by id");
    QCOMPARE(Column(FPage->DataFrame, 2), (QStringList{"0.5", "", "1.25"}));
    FPage->miShowNull->trigger();
    QVERIFY(FPage->miShowNull->isChecked());
    QVERIFY(FPage->DataFrame->Options().testFlag(TDataOptionsType::dotShowNull));
    QCOMPARE(Column(FPage->DataFrame, 2), (QStringList{"0.5", "{null}", "1.25"}));
    FPage->miShowNull->trigger();
    QCOMPARE(Column(FPage->DataFrame, 2), (QStringList{"0.5", "", "1.25"}));
    QCOMPARE(FConnection->Calls, 1);
}

void TestSqlEditPage::nilConnectionIsRefused() {
    TSQLEditFrame page(nullptr);
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, page.SetProperties(nullptr));
    QVERIFY(!page.Properties());
    // A page that was never opened runs nothing.
    page.Editor->SetSQL("select 1");
    page.miExecute->trigger();
    QCOMPARE(FReported, QStringList{"Properties is nil"});
    QCOMPARE(page.liCount->text(), QString());
}

// The page as it starts and after a run, rendered for people to look at.
void TestSqlEditPage::layoutAndLook() {
    MakePage();
    QCOMPARE(FPage->miExecute->text(), QString("Execute [F9]"));
    QCOMPARE(FPage->miExecute->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(!FPage->miExecute->icon().isNull());
    QCOMPARE(FPage->miShowNull->text(), QString("Show {null} values"));
    QVERIFY(FPage->miShowNull->isCheckable() && !FPage->miShowNull->isChecked());
    QCOMPARE(FPage->pmEditor->actions(), FPage->Toolbar->actions());
    QCOMPARE(FPage->pnHistory->windowTitle(), QString("History"));
    QCOMPARE(FPage->liCount->text(), QString());
    QCOMPARE(FPage->liTime->text(), QString());
    QVERIFY(FPage->Editor->isEnabled() && FPage->Toolbar->isEnabled() && FPage->DataFrame->Connected());

    FPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(FPage.get()));
    QCOMPARE(FPage->pnGrid->height(), 204);
    QVERIFY(FPage->HistoryFrame->height() >= 16);
    Run("select * from items");
    Run("select id,\n       name\n  from items\n where price is not null");
    FPage->Editor->SetSQL("select i.name, i.price\n  from items i\n where i.price > 1");
    // The page's editor completes table names after "from" and marks them (here "items", from position 30).
    QCOMPARE(FPage->Editor->acpTablesGetAutoCompleteList(30), QStringList{"items"});
    QTRY_VERIFY(FPage->Editor->Editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                                       long(TSQLEditorFrame::TableIndicator), 31L) != 0);
    Picture(FPage.get(), "sqleditpage");

    // The editor's context menu holds the toolbar's items.
    emit FPage->Editor->Editor()->customContextMenuRequested(QPoint(20, 20));
    QTRY_VERIFY(FPage->pmEditor->isVisible());
    FPage->pmEditor->close();

    // The History panel folds to its caption and comes back at its height.
    const int height = FPage->pnHistory->height();
    FPage->SetHistoryMinimized(true);
    QTRY_VERIFY(FPage->pnHistory->height() < 40);
    QTRY_VERIFY(FPage->pnEditor->y() < 40);
    QCOMPARE(FPage->pnHistory->width(), FPage->width());
    Picture(FPage.get(), "sqleditpage-history-minimized");
    FPage->SetHistoryMinimized(false);
    QTRY_COMPARE(FPage->pnHistory->height(), height);
    QVERIFY(FReported.isEmpty());
}

// --- in the main window -----------------------------------------------------------------------------------

void TestSqlEditPage::StartWindow() {
    for (const char* name : {"a.db3", "b.db3"})
        FProject->AddDatabase(MakeSqliteFile(DbPath(name), ShopSql));
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->resize(1000, 700);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

QModelIndex TestSqlEditPage::Root(int row) const {
    return FWindow->TreeFrame->Tree()->model()->index(row, 0);
}

TSQLEditFrame* TestSqlEditPage::ExpandRoot(int row) {
    QTreeView* tree = FWindow->TreeFrame->Tree();
    tree->setCurrentIndex(Root(row));
    tree->expand(Root(row));
    return qobject_cast<TSQLEditFrame*>(FWindow->pgMain->currentWidget()->findChild<TSQLEditFrame*>());
}

void TestSqlEditPage::DisconnectRoot(int row) {
    FWindow->TreeFrame->Tree()->setCurrentIndex(Root(row));
    FWindow->TreeFrame->miDisconnectClick();
}

TSQLEditFrame* TestSqlEditPage::Page(int index) const {
    return qobject_cast<TSQLEditFrame*>(FWindow->pgMain->Item(index)->Frame.data());
}

// F9 in the editor runs its text on the page of the active tab only.
void TestSqlEditPage::f9RunsInTheWindow() {
    StartWindow();
    TSQLEditFrame* a = ExpandRoot(0);
    TSQLEditFrame* b = ExpandRoot(1);
    QVERIFY(a && b && a != b);
    a->Editor->SetSQL("select name from items where id = 9");
    b->Editor->SetSQL("select name from items where id < 3");
    b->Editor->Editor()->setFocus();
    QTest::keyClick(b->Editor->Editor(), Qt::Key_F9);
    QCOMPARE(Column(b->DataFrame, 1), (QStringList{"apple", "pear"}));
    QCOMPARE(b->liCount->text(), QString("2"));
    QCOMPARE(a->liCount->text(), QString());
    QCOMPARE(Statements(a->HistoryFrame), QStringList());
    QAbstractItemModelTester tester(b->DataFrame->View->model());
    Picture(FWindow.get(), "sqleditpage-window");

    // The tree has the focus: F9 still runs the page shown.
    FWindow->TreeFrame->Tree()->setFocus();
    b->Editor->SetSQL("select name from items");
    QTest::keyClick(FWindow->TreeFrame->Tree(), Qt::Key_F9);
    QCOMPARE(b->liCount->text(), QString("3"));
    QCOMPARE(a->liCount->text(), QString());
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// The completion list that typing opened closes when F9 runs the text.
void TestSqlEditPage::runningClosesTheCompletionList() {
    StartWindow();
    TSQLEditFrame* a = ExpandRoot(0);
    QVERIFY(a);
    SqlTextArea* editor = a->Editor->Editor();
    editor->setFocus();
    QTest::keyClicks(editor, "select name from items");
    QCoreApplication::sendPostedEvents();
    QVERIFY(editor->isListActive());
    QTest::keyClick(editor, Qt::Key_F9);
    QCOMPARE(a->liCount->text(), QString("3"));
    QVERIFY(!editor->isListActive());
    QCoreApplication::sendPostedEvents();
    for (const QListWidget* list : editor->findChildren<QListWidget*>())
        QVERIFY(!list->isVisible());
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// One page per connection: asking again from any item of the database shows the same page; another
// database gets its own page. The caption names the database file, the tab shows its picture.
void TestSqlEditPage::acceptRules() {
    StartWindow();
    TSQLEditFrame* a = ExpandRoot(0);
    QVERIFY(a);
    QCOMPARE(FWindow->pgMain->count(), 1);
    QCOMPARE(a->Caption(), "SQL Editor: " + DbPath("a.db3"));
    QCOMPARE(a->ImageName(), QString("server"));
    QVERIFY(!FWindow->pgMain->tabIcon(0).isNull());
    QCOMPARE(a->Properties(), ItemAs<IServerDataItem>(ItemAt(Root(0)))->GetConnect());

    TSQLEditFrame* b = ExpandRoot(1);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(b->Caption(), "SQL Editor: " + DbPath("b.db3"));

    // From a table of the first database (F4 walks up to its server): the first page again.
    QTreeView* tree = FWindow->TreeFrame->Tree();
    const QModelIndex tables = tree->model()->index(0, 0, Root(0));
    tree->expand(tables);
    const QModelIndex items = tree->model()->index(0, 0, tables);
    QCOMPARE(items.data().toString(), QString("items"));
    tree->setCurrentIndex(items);
    QVERIFY(a->Accept(ItemAt(items), nullptr));
    QVERIFY(!b->Accept(ItemAt(items), nullptr));
    QTest::keyClick(FWindow.get(), Qt::Key_F4);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// "Disconnect" of a page's database disables its editor, toolbar and grid; other pages stay as they are;
// expanding the database again connects it and enables the page.
void TestSqlEditPage::disconnectAndConnect() {
    StartWindow();
    TSQLEditFrame* a = ExpandRoot(0);
    TSQLEditFrame* b = ExpandRoot(1);
    FWindow->pgMain->setCurrentIndex(0);
    a->Editor->SetSQL("select * from items");
    a->miExecute->trigger();
    QCOMPARE(a->liCount->text(), QString("3"));

    DisconnectRoot(0);
    QVERIFY(!a->Properties()->Connected());
    QVERIFY(!a->Editor->isEnabled());
    QVERIFY(!a->Toolbar->isEnabled());
    QVERIFY(!a->miExecute->isEnabled());
    QVERIFY(!a->DataFrame->Connected());
    QCOMPARE(a->Editor->palette().color(QPalette::Window), QColor(232, 232, 232));
    QVERIFY(b->Editor->isEnabled() && b->Toolbar->isEnabled() && b->DataFrame->Connected());
    Picture(a, "sqleditpage-disconnected");

    // A disconnected page runs nothing, not even by its key.
    a->Editor->SetSQL("select name from items where id = 1");
    QTest::keyClick(FWindow.get(), Qt::Key_F9);
    QCOMPARE(a->liCount->text(), QString("3"));
    QCOMPARE(Statements(a->HistoryFrame).size(), 1);

    ExpandRoot(0);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QVERIFY(a->Properties()->Connected());
    QVERIFY(a->Editor->isEnabled() && a->Toolbar->isEnabled() && a->miExecute->isEnabled());
    QVERIFY(a->DataFrame->Connected());
    QCOMPARE(a->Editor->palette().color(QPalette::Window), ColorToQColor(clWindow));
    QTest::keyClick(a->Editor->Editor(), Qt::Key_F9);
    QCOMPARE(a->liCount->text(), QString("1"));
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// A reload of the tree (here: another database added) keeps each database's connection, so a page opened
// before it stays with the tree: it keeps working, the reloaded root's "Disconnect" disables it, and the
// next expansion connects it again and shows it instead of opening a second page.
void TestSqlEditPage::pageSurvivesTreeReload() {
    StartWindow();
    TSQLEditFrame* a = ExpandRoot(0);
    const std::shared_ptr<TDBConnectProperties> connect = a->Properties();
    FProject->AddDatabase(MakeSqliteFile(DbPath("c.db3"), ShopSql));
    QCOMPARE(FWindow->TreeFrame->Tree()->model()->rowCount(), 3);
    QCOMPARE(ItemAs<IServerDataItem>(ItemAt(Root(0)))->GetConnect(), connect);

    a->Editor->SetSQL("insert into items values (7, 'quince', 3);\nselect name from items where id = 7");
    QTest::keyClick(a->Editor->Editor(), Qt::Key_F9);
    QCOMPARE(Column(a->DataFrame, 1), QStringList{"quince"});

    DisconnectRoot(0);
    QVERIFY(!connect->Connected());
    QVERIFY(!a->Editor->isEnabled() && !a->Toolbar->isEnabled());
    QCOMPARE(ExpandRoot(0), a);
    QCOMPARE(FWindow->pgMain->count(), 1);
    QVERIFY(a->Editor->isEnabled() && a->Toolbar->isEnabled());
    a->Editor->SetSQL("select name from items where id = 7");
    a->miExecute->trigger();
    QCOMPARE(Column(a->DataFrame, 1), QStringList{"quince"});
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// A closed page has left the bus: disconnecting and connecting its database later is harmless.
void TestSqlEditPage::closedPageIgnoresTheBus() {
    StartWindow();
    QPointer<TSQLEditFrame> a = ExpandRoot(0);
    QVERIFY(a);
    FWindow->ClosePage(0);
    QVERIFY(!a);
    DisconnectRoot(0);
    QTRY_VERIFY(FWindow->EmptyImage());
    ExpandRoot(0);
    QCOMPARE(FWindow->pgMain->count(), 1);
    QVERIFY(Page(0)->Editor->isEnabled());
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

QTEST_MAIN(TestSqlEditPage)
#include "tst_sqleditpage.moc"
