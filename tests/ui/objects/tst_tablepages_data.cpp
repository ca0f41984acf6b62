#include "ObjectPageFixture.h"
#include "database/SqlQuote.h"
#include "database/dmProject.h"
#include "foundation/Exceptions.h"
#include "support/ViewInput.h"
#include "support/WidgetPicture.h"
#include "ui/objects/frTableData.h"
#include "ui/query/frData.h"
#include "ui/tree/frTree.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QTreeView>

using namespace ObjectPageTest;

namespace {

const QString DataActions = QStringLiteral(R"(
<actions>
  <action name="table"><page name="TableData" caption="Data" /></action>
  <action name="view"><page name="TableData" caption="Data" /></action>
</actions>
)");

// A table "t" of Count rows whose id runs from 1 to Count in row order, as SQL text.
QByteArray NumberedTable(const QString& Name, int Count) {
    return QStringLiteral("create table %1 (id integer primary key, label text);"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < %2) "
                          "insert into %1 (id, label) select i, 'row ' || i from n where i <= %2;")
        .arg(Name, QString::number(Count))
        .toUtf8();
}

} // namespace

class TestTableDataPage : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void paging_data();
    void paging();
    void pagingReadsOnlyThePage();
    void countsBeyond32Bits();
    void nameWithQuotesAndSpaces();
    void markersInNames_data();
    void markersInNames();
    void refreshKey();
    void failedPageRead();
    void pageFailingMidway();
    void view();
    void doubleClickExpandsWhatCanBeRead_data();
    void doubleClickExpandsWhatCanBeRead();

private:
    // Opens the data page of the table or view Name in a database made from Sql.
    // FakeCount: the row count the connection gives, -1 for the real one. The statements logged start
    // with the page's.
    TTableDataFrame* Open(const QByteArray& Sql, const QString& Name, const QString& Kind = "table",
                          qint64 FakeCount = -1);
    // The page text, the enabled states of First, Prev, Next and Last ("1" or "0" each), and the number
    // and id of the first row shown: "1 - 100 / 101|0011|1|1".
    static QString State(TTableDataFrame* Page);

    std::optional<Fixture> FFixture;
};

void TestTableDataPage::cleanup() {
    FFixture.reset();
}

TTableDataFrame* TestTableDataPage::Open(const QByteArray& Sql, const QString& Name, const QString& Kind,
                                         qint64 FakeCount) {
    FFixture.emplace(SchemeWithActions(DataActions));
    const auto server = FFixture->AddServer("data.db3", Sql.constData(), "testsqlite");
    const auto item = Fixture::Child(server, Kind, Name);
    TestConnection::Statements.clear();
    TestConnection::FakeCount = FakeCount;
    TActionFrame* page = FFixture->Open(item, FFixture->Level(Kind));
    return page ? SubPage<TTableDataFrame>(page, "Data") : nullptr;
}

QString TestTableDataPage::State(TTableDataFrame* Page) {
    QString enabled;
    for (const QAction* command : {Page->miFirst, Page->miPrev, Page->miNext, Page->miLast})
        enabled += command->isEnabled() ? u'1' : u'0';
    const QAbstractItemModel* rows = Page->DataFrame->View->model();
    const QString first = rows->rowCount() > 0 ? rows->index(0, 0).data().toString() + u'|' +
                                                     rows->index(0, 1).data().toString()
                                               : QStringLiteral("-");
    return Page->liCount->text() + u'|' + enabled + u'|' + first;
}

void TestTableDataPage::paging_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("states");
    // clang-format off
    QTest::newRow("empty") << 0 << QStringList() << QStringList{"1 - 0 / 0|0000|-"};
    QTest::newRow("exactly one page") << 100 << QStringList() << QStringList{"1 - 100 / 100|0000|1|1"};
    QTest::newRow("101: next") << 101 << QStringList{"Next"}
        << QStringList{"1 - 100 / 101|0011|1|1", "101 - 101 / 101|1100|101|101"};
    QTest::newRow("101: last is the last hundred") << 101 << QStringList{"Last"}
        << QStringList{"1 - 100 / 101|0011|1|1", "2 - 101 / 101|1100|2|2"};
    QTest::newRow("250: next twice; last from the first page") << 250 << QStringList{"Next", "Next", "First", "Last"}
        << QStringList{"1 - 100 / 250|0011|1|1", "101 - 200 / 250|1111|101|101", "201 - 250 / 250|1100|201|201", "1 - 100 / 250|0011|1|1", "151 - 250 / 250|1100|151|151"};
    QTest::newRow("150: prev after last goes to the first page") << 150 << QStringList{"Last", "Prev"}
        << QStringList{"1 - 100 / 150|0011|1|1", "51 - 150 / 150|1100|51|51", "1 - 100 / 150|0011|1|1"};
    QTest::newRow("350: first, refresh keeps the page") << 350 << QStringList{"Next", "Next", "Refresh", "Prev", "First"}
        << QStringList{"1 - 100 / 350|0011|1|1", "101 - 200 / 350|1111|101|101", "201 - 300 / 350|1111|201|201",
                       "201 - 300 / 350|1111|201|201", "101 - 200 / 350|1111|101|101", "1 - 100 / 350|0011|1|1"};
    // clang-format on
}

// The page text, the commands' states and the rows shown follow each paging command; row numbers go on
// from page to page.
void TestTableDataPage::paging() {
    QFETCH(int, rows);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, states);
    TTableDataFrame* page = Open(NumberedTable("t", rows), "t");
    QVERIFY(page);
    QAbstractItemModelTester tester(page->DataFrame->View->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList seen{State(page)};
    const QMap<QString, QAction*> actions{{"First", page->miFirst},
                                          {"Prev", page->miPrev},
                                          {"Next", page->miNext},
                                          {"Last", page->miLast},
                                          {"Refresh", page->miRefresh}};
    for (const QString& command : commands) {
        QVERIFY2(actions[command]->isEnabled(), qPrintable(command));
        actions[command]->trigger();
        seen << State(page);
    }
    QCOMPARE(seen, states);
    QCOMPARE(FFixture->Reported, QStringList());
    QCOMPARE(FFixture->Boxes, QStringList());
}

// The rows are counted when the page opens and on "Refresh"; the paging commands read their page alone,
// with the table's name quoted. "Structure" reads nothing.
void TestTableDataPage::pagingReadsOnlyThePage() {
    TTableDataFrame* page = Open(NumberedTable("t", 250), "t");
    QCOMPARE(TestConnection::Statements,
             (QStringList{"select count(*) from \"t\"", "select * from \"t\" limit 100 offset 0"}));
    TestConnection::Statements.clear();
    for (QAction* command :
         {page->miNext, page->miLast, page->miPrev, page->miRefresh, page->miFirst, page->miStructure})
        command->trigger();
    QCOMPARE(
        TestConnection::Statements,
        (QStringList{"select * from \"t\" limit 100 offset 100", "select * from \"t\" limit 100 offset 150",
                     "select * from \"t\" limit 100 offset 50", "select count(*) from \"t\"",
                     "select * from \"t\" limit 100 offset 50", "select * from \"t\" limit 100 offset 0"}));
}

// Counts, starts and row numbers are 64-bit: a table counted at more than five billion rows pages to its
// end, and the rows there are numbered on from the start.
void TestTableDataPage::countsBeyond32Bits() {
    TTableDataFrame* page = Open(NumberedTable("t", 10), "t", "table", 5'000'000'123);
    QCOMPARE(page->RecordCount(), Q_INT64_C(5'000'000'123));
    QCOMPARE(State(page), QString("1 - 10 / 5000000123|0011|1|1"));
    page->miLast->trigger();
    QCOMPARE(TestConnection::PageStarts.last(), Q_INT64_C(5'000'000'023));
    QCOMPARE(State(page), QString("5000000024 - 5000000033 / 5000000123|1111|5000000024|1"));
    page->miPrev->trigger();
    QCOMPARE(TestConnection::PageStarts.last(), Q_INT64_C(4'999'999'923));
    QCOMPARE(FFixture->Reported, QStringList());
}

// A table whose name holds quotes and spaces is counted and paged like any other.
void TestTableDataPage::nameWithQuotesAndSpaces() {
    TTableDataFrame* page = Open(NumberedTable("\"my \"\"odd\"\" table\"", 150), "my \"odd\" table");
    QVERIFY(page);
    QCOMPARE(FFixture->Reported, QStringList());
    QCOMPARE(State(page), QString("1 - 100 / 150|0011|1|1"));
    page->miNext->trigger();
    QCOMPARE(State(page), QString("101 - 150 / 150|1100|101|101"));
    QCOMPARE(TestConnection::Statements.first(), QString("select count(*) from \"my \"\"odd\"\" table\""));
}

void TestTableDataPage::markersInNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("decoy"); // what the name would turn into if a marker in it were filled
    // clang-format off
    QTest::newRow("%2")  << "a%2b" << "a100b";
    QTest::newRow("%1")  << "x%1y" << "x100y";
    QTest::newRow("%L1") << "p%L1q" << "p100q";
    QTest::newRow("%%")  << "r%%s" << "r%s";
    // clang-format on
}

// Names holding what QString::arg takes for markers reach SQLite as they are: the page reads the table's own
// rows, and its columns keep their names.
void TestTableDataPage::markersInNames() {
    QFETCH(QString, name);
    QFETCH(QString, decoy);
    const QString table = QuoteIdentifier(name);
    const QString other = QuoteIdentifier(decoy);
    const QByteArray sql =
        ("create table " + table + R"( (id integer primary key, "c%1" text, "c%2" text);)" + "insert into " +
         table + " values (7, 'own', 'rows'), (8, 'second', 'row');" + "create table " + other +
         " (id integer primary key);" + "insert into " + other + " values (1), (2), (3);")
            .toUtf8();
    TTableDataFrame* page = Open(sql, name);
    QVERIFY(page);
    QCOMPARE(FFixture->Reported, QStringList());
    QCOMPARE(State(page), QString("1 - 2 / 2|0000|1|7"));
    const QAbstractItemModel* rows = page->DataFrame->View->model();
    QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QString("c%1"));
    QCOMPARE(rows->headerData(3, Qt::Horizontal).toString(), QString("c%2"));
    QCOMPARE(rows->index(1, 3).data().toString(), QString("row"));
}

// F5 in the page reads the page shown again and counts the rows anew.
void TestTableDataPage::refreshKey() {
    TTableDataFrame* page = Open(NumberedTable("t", 120), "t");
    page->miNext->trigger();
    page->Properties()->ExecSQL(
        "update t set label = 'changed' where id = 101; delete from t where id > 110");
    FFixture->Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&FFixture->Window()));
    // The tree's first use of its own connection shows the SQL editor page meanwhile: back to the table.
    FFixture->Show(page);
    page->DataFrame->View->setFocus();
    QTest::keyClick(page->DataFrame->View, Qt::Key_F5);
    QCOMPARE(State(page), QString("101 - 110 / 110|1100|101|101"));
    QCOMPARE(page->DataFrame->View->model()->index(0, 2).data().toString(), QString("changed"));
    // Rows deleted under the page shown: the refresh lands on the last page there is.
    page->Properties()->ExecSQL("delete from t where id > 50");
    page->miRefresh->trigger();
    QCOMPARE(State(page), QString("1 - 50 / 50|0000|1|1"));
}

// A page that cannot be read is reported once; the rows and texts shown stay, and the page asked for stays
// asked for, so "Refresh" tries it again.
void TestTableDataPage::failedPageRead() {
    TTableDataFrame* page = Open(NumberedTable("t", 250), "t");
    page->Properties()->ExecSQL("alter table t rename to t_old");
    page->miNext->trigger();
    QCOMPARE(FFixture->Reported.size(), 1);
    QVERIFY2(FFixture->Reported.first().contains("no such table"), qPrintable(FFixture->Reported.first()));
    QCOMPARE(State(page), QString("1 - 100 / 250|0011|1|1"));
    QCOMPARE(page->Start(), Q_INT64_C(100));
    page->Properties()->ExecSQL("alter table t_old rename to t");
    page->miRefresh->trigger();
    QCOMPARE(State(page), QString("101 - 200 / 250|1111|101|101"));
    QCOMPARE(FFixture->Reported.size(), 1);
}

// A page whose rows fail partway through (a view whose 150th row raises an error) is reported once and
// leaves the grid empty; the page's texts and commands then tell of the empty page that was asked for, from
// which "Prev" and "Refresh" lead on.
void TestTableDataPage::pageFailingMidway() {
    TTableDataFrame* page =
        Open(NumberedTable("t", 250) +
                 "create view failing as select id, case when id = 150 then json('not json') "
                 "else label end as label from t;",
             "failing", "view");
    QCOMPARE(State(page), QString("1 - 100 / 250|0011|1|1"));
    page->miNext->trigger();
    QCOMPARE(FFixture->Reported, QStringList{"malformed JSON"});
    QCOMPARE(page->DataFrame->RowCount(), 0);
    QCOMPARE(State(page), QString("101 - 100 / 250|1111|-"));
    page->miPrev->trigger();
    QCOMPARE(State(page), QString("1 - 100 / 250|0011|1|1"));
    QCOMPARE(FFixture->Reported.size(), 1);
}

// A view pages like a table.
void TestTableDataPage::view() {
    TTableDataFrame* page =
        Open(NumberedTable("t", 130) + "create view odd as select * from t where id % 2 = 1;", "odd", "view");
    QCOMPARE(State(page), QString("1 - 65 / 65|0000|1|1"));
    QCOMPARE(page->DataFrame->View->model()->index(1, 1).data().toString(), QString("3"));
    FFixture->Show(page);
    QTest::qWait(20); // the layouts of the page just shown
    SaveWidgetPicture(&FFixture->Window(), "tablepages_data_view");
}

// A view whose query no longer compiles (its table lost a column) opened with a double click in the tree,
// which also expands the node: the failure is reported once, and the page's tab stays open.
void TestTableDataPage::doubleClickExpandsWhatCanBeRead_data() {
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<bool>("failingSubscriber");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("expanded");
    const QByteArray broken = "create table t (a, b); create view v as select b from t; drop table t;"
                              "create table t (a);";
    const QByteArray failingRow = NumberedTable("t", 10) +
                                  "create view v as select id, case when id = 5 then json('not json') "
                                  "else label end as label from t;";
    const QByteArray sound = NumberedTable("t", 10) + "create view v as select id, label from t;";
    // clang-format off
    // Reading the children of a view that no longer compiles would fail the same way and say so again.
    QTest::newRow("view that no longer compiles") << broken     << false << "no such column: b" << false;
    // Its columns read well: only a row of the page failed.
    QTest::newRow("view failing on a row")        << failingRow << false << "malformed JSON"    << true;
    QTest::newRow("failure elsewhere meanwhile")  << sound      << true  << "elsewhere"         << true;
    // clang-format on
}

// A double click opens the object's page and expands the node unless the page found the object unreadable;
// what else is reported meanwhile does not count.
void TestTableDataPage::doubleClickExpandsWhatCanBeRead() {
    QFETCH(QByteArray, sql);
    QFETCH(bool, failingSubscriber);
    QFETCH(QString, reported);
    QFETCH(bool, expanded);
    FFixture.emplace(SchemeWithActions(DataActions));
    FFixture->AddServer("views.db3", sql.constData());
    struct Failing : IMessageBusClient {
        void HandleMessage(const QString&, const QVariant&) override { throw Exception("elsewhere"); }
    };
    TTreeFrame* tree = FFixture->Window().TreeFrame;
    const auto child = [&](const QModelIndex& parent, const QString& caption) {
        QAbstractItemModel* model = tree->Tree()->model();
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->index(row, 0, parent).data().toString().startsWith(caption))
                return model->index(row, 0, parent);
        return QModelIndex();
    };
    const QModelIndex root = tree->Tree()->model()->index(0, 0);
    tree->Tree()->expand(root);
    const QModelIndex views = child(root, "Views");
    tree->Tree()->expand(views);
    const QModelIndex view = child(views, "v");
    QVERIFY(view.isValid());
    // Subscribed once the database is open, so only the double click's request meets it.
    const auto failing = std::make_shared<Failing>();
    if (failingSubscriber) ProjectMessageBus->Subscribe(QStringList{"request.frame"}, failing);
    const auto unsubscribe = qScopeGuard([&] { ProjectMessageBus->Unsubscribe(failing); });
    DoubleClick(tree->Tree(), view);
    QCOMPARE(FFixture->Reported, QStringList{reported});
    QCOMPARE(FFixture->ObjectPages().size(), 1);
    QCOMPARE(tree->Tree()->isExpanded(view), expanded);
}

QTEST_MAIN(TestTableDataPage)
#include "tst_tablepages_data.moc"
