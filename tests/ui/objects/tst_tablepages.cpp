#include "ObjectPageFixture.h"
#include "platform/Skins.h"
#include "support/TextPixels.h"
#include "support/WidgetPicture.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/objects/frTableColumns.h"
#include "ui/objects/frTableDDL.h"
#include "ui/objects/frTableData.h"
#include "ui/objects/frTableForeignKeys.h"
#include "ui/objects/frTableIndexes.h"
#include "ui/objects/frTableTriggers.h"
#include "ui/objects/frViewColumns.h"
#include "ui/objects/frViewDDL.h"
#include "ui/query/frData.h"
#include "ui/tree/vtSpTBX.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>

using namespace ObjectPageTest;

namespace {

const char* const Shop = R"sql(
    create table customer (id integer primary key, name varchar(10) not null default 'x', qty real,
                           total real generated always as (qty * 2) stored, note text, unique (note));
    create index ix_name on customer (name);
    create unique index ix_name_qty on customer (name, qty);
    create table orders (id integer primary key, customer integer references customer (id) on delete cascade,
                         a int, b int, foreign key (a, b) references pair (x, y) on update set null);
    create table pair (x int, y int, primary key (x, y));
    create table child (note text, pa int);
    create index e on child (lower(note), pa);
    create table plain (x);
    create trigger tr_insert after insert on customer begin select 1; end;
    create trigger tr_delete before delete on customer begin select 2; end;
    create view v as select name, total from customer;
    create table "my ""odd"" table" (x);
    create table notes (body text default 'first
second');
)sql";

// The pages of a table that show grids.
const QString GridActions = QStringLiteral(R"(
<actions>
  <action name="table">
    <page name="TableData" caption="Data" />
    <page name="TableColumns" caption="Columns" />
    <page name="TableIndexes" caption="Indexes" />
    <page name="TableTriggers" caption="Triggers" />
    <page name="TableForeignKeys" caption="Foreign keys" />
  </action>
</actions>
)");

// A table whose grids show the widest text of a column on their first row.
const char* const WidestFirst = R"sql(
    create table parent (x int, y int, primary key (x, y));
    create table val_table (v type_with_under, p int, q int, foreign key (p, q) references parent (x, y));
    create index val_with_under_index on val_table (v);
    create trigger val_with_under_trigger after insert on val_table begin select 1; end;
    insert into val_table values ('val_with_under', 1, 1), ('other', 2, 2);
)sql";

// The header captions of a grid.
QStringList Headers(const QAbstractItemModel* model) {
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    return captions;
}

// The grid's cell texts, one row a line, cells joined by "|".
QStringList Rows(const QAbstractItemModel* model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestTablePages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void schemaGrids_data();
    void schemaGrids();
    void gridLayout();
    void wideColumnKeepsTheFirstColumnsInView();
    void copyTakesTheWholeText();
    void triggerTexts();
    void triggerEnumerationTexts();
    void emptyLists_data();
    void emptyLists();
    void failingListLeavesGridEmpty();
    void sqlTextPages_data();
    void sqlTextPages();
    void focusedRowTextStandsWhereTheOthersDo_data();
    void focusedRowTextStandsWhereTheOthersDo();

private:
    TActionFrame* Open(const QString& kind, const QString& name) {
        return FFixture->Open(Fixture::Child(FServer, kind, name), FFixture->Level(kind));
    }

    std::optional<Fixture> FFixture;
    std::shared_ptr<IDataItem> FServer;
};

void TestTablePages::init() {
    FFixture.emplace(SchemeWithActions(PageActions));
    FServer = FFixture->AddServer("shop.db3", Shop, "testsqlite");
}

void TestTablePages::cleanup() {
    FServer.reset();
    FFixture.reset();
}

void TestTablePages::schemaGrids_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("focused");
    // clang-format off
    QTest::newRow("table columns, the generated one included") << "table" << "customer" << "Columns"
        << QStringList{"NN", "Name", "Type", "Primary", "Not null", "Default", "Comment"}
        << QStringList{"1|id|INTEGER|1|0||primary key", "2|name|varchar(10)|0|1|'x'|", "3|qty|REAL|0|0||",
                       "4|total|REAL|0|0||", "5|note|TEXT|0|0||"} << true;
    QTest::newRow("composite key: both columns primary") << "table" << "pair" << "Columns"
        << QStringList{"NN", "Name", "Type", "Primary", "Not null", "Default", "Comment"}
        << QStringList{"1|x|INT|1|0||primary key", "2|y|INT|1|0||primary key"} << true;
    QTest::newRow("a default of two lines shows on one") << "table" << "notes" << "Columns"
        << QStringList{"NN", "Name", "Type", "Primary", "Not null", "Default", "Comment"}
        << QStringList{"1|body|TEXT|0|0|'first\u21B5second'|"} << true;
    QTest::newRow("view columns") << "view" << "v" << "Columns"
        << QStringList{"NN", "Name", "Origin", "Type"}
        << QStringList{"1|name||varchar(10)", "2|total||REAL"} << true;
    QTest::newRow("indexes: columns joined, no focus") << "table" << "customer" << "Indexes"
        << QStringList{"NN", "Name", "Columns", "Unique"}
        << QStringList{"1|ix_name_qty|name,qty|1", "2|ix_name|name|0", "3|sqlite_autoindex_customer_1|note|1"} << false;
    QTest::newRow("expression index column") << "table" << "child" << "Indexes"
        << QStringList{"NN", "Name", "Columns", "Unique"} << QStringList{"1|e|<expression>,pa|0"} << false;
    QTest::newRow("triggers") << "table" << "customer" << "Triggers"
        << QStringList{"NN", "Name", "Event", "Type", "For each row"}
        << QStringList{"1|tr_insert|||0", "2|tr_delete|||0"} << true;
    QTest::newRow("foreign keys: one row per column") << "table" << "orders" << "Foreign keys"
        << QStringList{"NN", "Columns", "Foreign table", "Foreign columns", "Update rule", "Delete rule"}
        << QStringList{"1|a|pair|x|SET NULL|NO ACTION", "2|b|pair|y|SET NULL|NO ACTION",
                       "3|customer|customer|id|NO ACTION|CASCADE"} << true;
    // clang-format on
}

// Each grid page shows its schema list, one row per record numbered from 1, and focuses the first row
// (the index page none). Loading again gives the same rows.
void TestTablePages::schemaGrids() {
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QString, tab);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, rows);
    QFETCH(bool, focused);
    TActionFrame* page = Open(kind, object);
    auto* grid = SubPage<TCommonTableGridFrame>(page, tab);
    QVERIFY(grid);
    QAbstractItemModelTester tester(grid->View->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(Headers(grid->View->model()), headers);
    QCOMPARE(Rows(grid->View->model()), rows);
    QCOMPARE(grid->View->currentIndex(), focused ? grid->View->model()->index(0, 1) : QModelIndex());

    grid->DoRefresh();
    QCOMPARE(Rows(grid->View->model()), rows);
    QCOMPARE(grid->View->currentIndex().isValid(), focused);
    QCOMPARE(FFixture->Reported, QStringList());
}

// "NN" stands first on a light blue band, right-aligned, and can be neither resized nor focused; the other
// columns can be resized, none moved; clicking a header sorts nothing.
void TestTablePages::gridLayout() {
    auto* grid = SubPage<TCommonTableGridFrame>(Open("table", "customer"), "Columns");
    const QAbstractItemModel* model = grid->View->model();
    const QHeaderView* header = grid->View->horizontalHeader();
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(224, 236, 254));
    QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    for (int column = 1; column < model->columnCount(); ++column)
        QCOMPARE(header->sectionResizeMode(column), QHeaderView::Interactive);
    QVERIFY(!header->sectionsMovable());
    QVERIFY(!header->sectionsClickable());
    // Every column is at least as wide as its caption plus 20 pixels.
    for (int column = 0; column < model->columnCount(); ++column)
        QVERIFY(header->sectionSize(column) >= MinimumColumnWidth(header, column));

    // Neither a click nor the keys put the focus on "NN".
    grid->View->setFocus();
    QTest::mouseClick(grid->View->viewport(), Qt::LeftButton, {},
                      grid->View->visualRect(model->index(2, 0)).center());
    QCOMPARE(grid->View->currentIndex(), model->index(2, 1));
    QTest::keyClick(grid->View, Qt::Key_Left);
    QCOMPARE(grid->View->currentIndex(), model->index(2, 1));
    QTest::keyClick(grid->View, Qt::Key_Right);
    QCOMPARE(grid->View->currentIndex(), model->index(2, 2));
    QCOMPARE(grid->View->selectionModel()->selectedRows(), QModelIndexList{model->index(2, 0)});
    SaveWidgetPicture(grid, "tablepages_columns_focus");
}

// A column whose contents are wider than the grid is fitted no wider than half the grid, so the page opens
// with its first columns in view: the row numbers, the name and the type.
void TestTablePages::wideColumnKeepsTheFirstColumnsInView() {
    const QString name = QString(296, 'c') + "_end";
    const QByteArray sql = "create table wide (\"" + name.toUtf8() + "\" integer not null, short text);";
    const auto server = FFixture->AddServer("wide.db3", sql.constData(), "testsqlite");
    auto* grid = SubPage<TCommonTableGridFrame>(
        FFixture->Open(Fixture::Child(server, "table", "wide"), FFixture->Level("table")), "Columns");
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible());
    QTest::qWait(0);
    SaveWidgetPicture(grid, "tablepages_wide_column");
    const QTableView* view = grid->View;
    const QAbstractItemModel* model = view->model();
    QCOMPARE(Headers(model).mid(0, 3), (QStringList{"NN", "Name", "Type"}));
    // Shown as a cell shows a long value; copied whole.
    QCOMPARE(model->index(0, 1).data().toString(), name.left(255) + QChar(u'\u2026'));
    QCOMPARE(view->currentIndex(), model->index(0, 1));
    QTest::keySequence(grid->View, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), name);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    const int shown = view->viewport()->width();
    QVERIFY2(view->columnViewportPosition(2) + view->columnWidth(2) <= shown,
             qPrintable(QString("%1 + %2 > %3")
                            .arg(view->columnViewportPosition(2))
                            .arg(view->columnWidth(2))
                            .arg(shown)));

    // Cut short, the column follows the grid's width, until the user gives it a width of his own.
    const int cut = view->columnWidth(1);
    FFixture->Window().resize(1400, 560);
    QTRY_VERIFY(view->columnWidth(1) > cut);
    grid->View->horizontalHeader()->resizeSection(1, 150);
    FFixture->Window().resize(900, 560);
    QTRY_COMPARE(view->viewport()->width(), shown);
    QCOMPARE(view->columnWidth(1), 150);
}

// A cell shows its text on one line; a copy of it takes the text as it is, its line breaks kept.
void TestTablePages::copyTakesTheWholeText() {
    auto* grid = SubPage<TCommonTableGridFrame>(Open("table", "notes"), "Columns");
    QVERIFY(grid);
    const QModelIndex body = grid->View->model()->index(0, 5);
    QCOMPARE(body.data().toString(), QString("'first\u21B5second'"));
    grid->View->setCurrentIndex(body);
    QTest::keySequence(grid->View, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("'first\nsecond'"));
}

// The editor below the trigger grid shows the focused trigger's text. Focusing another cell of the row
// shown keeps what was typed into the editor; focusing another row replaces it.
void TestTablePages::triggerTexts() {
    auto* triggers = SubPage<TTableTriggersFrame>(Open("table", "customer"), "Triggers");
    const QAbstractItemModel* model = triggers->View->model();
    const QString insertSQL = "CREATE TRIGGER tr_insert after insert on customer begin select 1; end";
    const QString deleteSQL = "CREATE TRIGGER tr_delete before delete on customer begin select 2; end";
    QCOMPARE(triggers->Editor->GetSQL(), insertSQL);
    QVERIFY(!triggers->Editor->Editor()->isReadOnly());
    QCOMPARE(triggers->Editor->Properties(), triggers->Properties());

    triggers->View->setCurrentIndex(model->index(1, 1));
    QCOMPARE(triggers->Editor->GetSQL(), deleteSQL);
    triggers->Editor->SetSQL("typed");
    triggers->View->setCurrentIndex(model->index(1, 3));
    QCOMPARE(triggers->Editor->GetSQL(), QString("typed"));
    triggers->View->setCurrentIndex(model->index(0, 2));
    QCOMPARE(triggers->Editor->GetSQL(), insertSQL);

    // A new load shows the first trigger again, even over text typed for it.
    triggers->Editor->SetSQL("typed");
    triggers->DoRefresh();
    QCOMPARE(triggers->Editor->GetSQL(), insertSQL);
}

// The event and timing a connection reports show as words; unknown ones as empty cells.
void TestTablePages::triggerEnumerationTexts() {
    // clang-format off
    TestConnection::ScriptedTriggers = {
        {"unknown", teUnknown, ttUnknown, false, "a"},
        {"insert", teInsert, ttBefore, true, "b"},
        {"update", teUpdate, ttAfter, false, "c"},
        {"delete", teDelete, ttInsteadOf, true, "d"},
    };
    // clang-format on
    auto* triggers = SubPage<TTableTriggersFrame>(Open("table", "plain"), "Triggers");
    QCOMPARE(Rows(triggers->View->model()),
             (QStringList{"1|unknown|||0", "2|insert|Insert|Before|1", "3|update|Update|After|0",
                          "4|delete|Delete|Instead Of|1"}));
    QCOMPARE(triggers->Editor->GetSQL(), QString("a"));
}

void TestTablePages::emptyLists_data() {
    QTest::addColumn<QString>("tab");
    QTest::newRow("indexes") << "Indexes";
    QTest::newRow("triggers") << "Triggers";
    QTest::newRow("foreign keys") << "Foreign keys";
}

// A table without indexes, triggers or foreign keys shows the headers alone, with no focused row.
void TestTablePages::emptyLists() {
    QFETCH(QString, tab);
    TActionFrame* page = Open("table", "plain");
    auto* grid = SubPage<TCommonTableGridFrame>(page, tab);
    QCOMPARE(grid->View->model()->rowCount(), 0);
    QVERIFY(grid->View->model()->columnCount() > 1);
    QVERIFY(!grid->View->currentIndex().isValid());
    if (auto* triggers = qobject_cast<TTableTriggersFrame*>(grid))
        QCOMPARE(triggers->Editor->GetSQL(), QString());
    QCOMPARE(FFixture->Reported, QStringList());
}

// A list request that fails leaves the page without a list and its grid without rows; the error reaches
// the caller.
void TestTablePages::failingListLeavesGridEmpty() {
    auto* columns = SubPage<TTableColumnsFrame>(Open("table", "customer"), "Columns");
    QAbstractItemModelTester tester(columns->View->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(columns->View->model()->rowCount(), 5);
    TestConnection::FailLists = true;
    try {
        columns->DoRefresh();
        QFAIL("no failure");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QString("Lists fail"));
    }
    QCOMPARE(columns->View->model()->rowCount(), 0);
    QVERIFY(columns->View->updatesEnabled());
    TestConnection::FailLists = false;
    columns->DoRefresh();
    QCOMPARE(columns->View->model()->rowCount(), 5);
}

void TestTablePages::sqlTextPages_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("sql");
    // clang-format off
    QTest::newRow("table") << "table" << "plain" << "SQL" << "CREATE TABLE plain (x)";
    QTest::newRow("a name that needs quotes") << "table" << "my \"odd\" table" << "SQL" << "CREATE TABLE \"my \"\"odd\"\" table\" (x)";
    QTest::newRow("view") << "view" << "v" << "SQL" << "CREATE VIEW v as select name, total from customer";
    QTest::newRow("a view asked as a table: no text") << "view" << "v" << "As table" << "";
    // clang-format on
}

// The SQL text pages show the statement stored for the object, read-only, on the page's connection.
void TestTablePages::sqlTextPages() {
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QString, tab);
    QFETCH(QString, sql);
    TActionFrame* page = Open(kind, object);
    auto* text = SubPage<TCommonDDLFrame>(page, tab);
    QVERIFY(text);
    QCOMPARE(text->Editor->GetSQL(), sql);
    QVERIFY(text->Editor->Editor()->isReadOnly());
    QCOMPARE(text->Editor->Properties(), page->Properties());
    page->Tabs()->setCurrentWidget(text->parentWidget());
    text->Editor->Editor()->setFocus();
    QTest::keyClicks(text->Editor->Editor(), "drop");
    QTest::keyClick(text->Editor->Editor(), Qt::Key_Delete);
    QCOMPARE(text->Editor->GetSQL(), sql);
    QCOMPARE(FFixture->Reported, QStringList());
}

void TestTablePages::focusedRowTextStandsWhereTheOthersDo_data() {
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("tab");
    for (const QString& skin : Skins::Names())
        for (const char* tab : {"Data", "Columns", "Indexes", "Triggers", "Foreign keys"})
            QTest::newRow(qPrintable(skin + ": " + tab)) << skin << QString(tab);
}

// Every grid of a table's page, in every skin, draws the texts of its focused row where it draws them on
// any other row: the widest value of a column fitted to it, on the first row, stays clear of the column's
// border.
void TestTablePages::focusedRowTextStandsWhereTheOthersDo() {
    QFETCH(QString, skin);
    QFETCH(QString, tab);
    FFixture.emplace(SchemeWithActions(GridActions));
    const auto server = FFixture->AddServer("widest.db3", WidestFirst, "testsqlite");
    TActionFrame* page =
        FFixture->Open(Fixture::Child(server, "table", "val_table"), FFixture->Level("table"));
    TActionFrame::TPageItem* sheet = Sheet(page, tab);
    QVERIFY(sheet);
    auto* tabs = qobject_cast<QTabWidget*>(sheet->parentWidget()->parentWidget());
    QVERIFY(tabs);
    tabs->setCurrentWidget(sheet);
    auto* data = qobject_cast<TTableDataFrame*>(sheet->Frame.data());
    auto* schema = qobject_cast<TCommonTableGridFrame*>(sheet->Frame.data());
    QTableView* view = data ? static_cast<QTableView*>(data->DataFrame->View) : schema->View;
    const auto restore = qScopeGuard([] { Skins::SetCurrent(Skins::DefaultName()); });
    QVERIFY(Skins::SetCurrent(skin));
    QTRY_VERIFY(view->isVisible());
    const QAbstractItemModel* model = view->model();
    QVERIFY(model->rowCount() > 0);
    if (!view->currentIndex().isValid()) view->setCurrentIndex(model->index(0, 1));
    SaveWidgetPicture(view, "tablepages_focused_row_" +
                                QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"));

    // The cells of the first row and the boxes of their texts, in the view's coordinates.
    const auto cellOf = [view, model](int column) {
        return view->visualRect(model->index(0, column)).translated(view->viewport()->pos());
    };
    const auto boxes = [view, model, &cellOf] {
        const QImage picture = view->grab().toImage();
        QList<QRect> found;
        // A check box cell is painted by a delegate of its own.
        for (int column = 0; column < model->columnCount(); ++column)
            found << (view->itemDelegateForColumn(column) ? QRect() : CellTextBox(picture, cellOf(column)));
        return found;
    };
    const QList<QRect> focused = boxes();
    for (int column = 0; column < model->columnCount(); ++column) {
        // The border is the cell's last column of pixels; the text ends before the fit's margin there.
        const QRect cell = cellOf(column);
        QVERIFY2(focused[column].isEmpty() || focused[column].right() < cell.right() - 2,
                 qPrintable(QString("column %1: text to %2, border at %3")
                                .arg(column)
                                .arg(focused[column].right())
                                .arg(cell.right())));
    }
    view->selectionModel()->clear();
    QCOMPARE(focused, boxes());
}

QTEST_MAIN(TestTablePages)
#include "tst_tablepages.moc"
