#include "ObjectPageFixture.h"
#include "support/WidgetPicture.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/objects/frTableColumns.h"
#include "ui/objects/frTableDDL.h"
#include "ui/objects/frTableData.h"
#include "ui/objects/frTableIndexes.h"
#include "ui/objects/frViewColumns.h"

#include <QAction>
#include <QLabel>

using namespace ObjectPageTest;

namespace {

const char* const TwoTables = R"sql(
    create table t1 (id integer primary key, name text);
    create table t2 (x text);
    create index ix_name on t1 (name);
    create view v as select name from t1;
    insert into t1 (name) values ('a'), ('b');
)sql";
// The statement of t1 as SQLite keeps it.
const QString T1Sql = QStringLiteral("CREATE TABLE t1 (id integer primary key, name text)");

// The tabs of a tab control and those nested in them, one line each: the indent gives the level, then
// "N" or "S" for tabs on top or at the bottom, the caption and the class of the sub-page when there is one.
QStringList Outline(QTabWidget* tabs, int depth = 0) {
    QStringList lines;
    if (!tabs) return lines;
    const QString side = tabs->tabPosition() == QTabWidget::North ? QStringLiteral("N") : QStringLiteral("S");
    for (int i = 0; i < tabs->count(); ++i) {
        auto* sheet = static_cast<TActionFrame::TPageItem*>(tabs->widget(i));
        QString line = QString(depth * 2, u' ') + side + u' ' + tabs->tabText(i);
        if (sheet->Frame)
            line += QStringLiteral(": ") + QString::fromLatin1(sheet->Frame->metaObject()->className());
        lines << line;
        if (auto* nested = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
            lines << Outline(nested, depth + 1);
    }
    return lines;
}

} // namespace

class TestObjectPage : public QObject {
    Q_OBJECT
private slots:
    void opensObjectAsTabs_data();
    void opensObjectAsTabs();
    void schemeShapes_data();
    void schemeShapes();
    void namedPageWithNestedTabs();
    void reactivation();
    void failedBuildKeepsTabsBeforeIt();
    void droppedTable_data();
    void droppedTable();
    void pageKeepsItsConnectionAfterReload();
    void subPageOutsideObjectPage();
    void pictures();
};

void TestObjectPage::opensObjectAsTabs_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("outline");
    // clang-format off
    QTest::newRow("table") << "table" << "t1" << QStringList{"N Data: TTableDataFrame", "N Columns: TTableColumnsFrame", "N Indexes: TTableIndexesFrame", "N Triggers: TTableTriggersFrame", "N Foreign keys: TTableForeignKeysFrame", "N SQL: TTableDDLFrame"};
    QTest::newRow("view") << "view" << "v" << QStringList{"N Data: TTableDataFrame", "N Columns: TViewColumnsFrame", "N Triggers: TTableTriggersFrame", "N SQL: TViewDDLFrame"};
    // clang-format on
}

// A table or view opened through "request.frame" gets a tab captioned with its name and its picture, on
// its server's connection, with the pages of the shipped scheme's action as tabs in scheme order, each
// sub-page loaded.
void TestObjectPage::opensObjectAsTabs() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, outline);
    Fixture fixture;
    const auto server = fixture.AddServer("a.db3", TwoTables);
    TActionFrame* page = fixture.Open(Fixture::Child(server, kind, name), fixture.Level(kind));
    QVERIFY(page);
    QCOMPARE(fixture.Reported, QStringList());
    QCOMPARE(page->ObjectName(), name);
    QCOMPARE(page->Caption(), name);
    QCOMPARE(page->ImageName(), kind);
    QCOMPARE(page->Properties(), ItemAs<IServerDataItem>(server)->GetConnect());
    QCOMPARE(Outline(page->Tabs()), outline);
    QCOMPARE(page->Tabs()->parentWidget(), page);
    QTRY_COMPARE(page->Tabs()->geometry(), page->rect());
    // Every sub-page loaded while the page was built: the column grid holds the columns.
    QCOMPARE(SubPage<TCommonTableColumnsFrame>(page, "Columns")->View->model()->rowCount(),
             kind == "table" ? 2 : 1);
    QCOMPARE(SubPage<TTableDataFrame>(page, "Data")->liCount->text(), QString("1 - 2 / 2"));
    // Nothing stays locked against repainting after the build, the column headers fitted inside it included.
    for (const QWidget* widget : page->findChildren<QWidget*>())
        QVERIFY2(widget->updatesEnabled(), widget->metaObject()->className());
    QVERIFY(page->Go(QString()));
    QVERIFY(page->Go("anything"));
}

void TestObjectPage::schemeShapes_data() {
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QStringList>("reported");
    // clang-format off
    QTest::newRow("no pages: one empty tab control")
        << R"(<actions><action name="table" /></actions>)" << QStringList() << QStringList();
    QTest::newRow("a group without pages is an empty tab")
        << R"(<actions><action name="table"><page name="@g" caption="Group" /></action></actions>)"
        << QStringList{"N Group"} << QStringList();
    QTest::newRow("three levels: top, bottom, top")
        << R"(<actions><action name="table"><page name="@a" caption="A"><page name="@b" caption="B"><page name="TableDDL" caption="SQL" /></page><page name="TableIndexes" caption="Ix" /></page></action></actions>)"
        << QStringList{"N A", "  S B", "    N SQL: TTableDDLFrame", "  S Ix: TTableIndexesFrame"} << QStringList();
    QTest::newRow("names in any case")
        << R"(<ACTIONS><Action NAME="TABLE"><PAGE name="tablecolumns" CAPTION="Cols" /></Action></ACTIONS>)"
        << QStringList{"N Cols: TTableColumnsFrame"} << QStringList();
    QTest::newRow("the first action of the name counts")
        << R"(<actions><action name="table"><page name="TableDDL" caption="First" /></action><action name="table"><page name="TableDDL" caption="Second" /></action></actions>)"
        << QStringList{"N First: TTableDDLFrame"} << QStringList();
    QTest::newRow("other children are ignored")
        << R"(<actions><action name="table"><!-- note --><tab name="TableDDL" caption="No" /><page name="TableDDL" caption="Yes" /></action></actions>)"
        << QStringList{"N Yes: TTableDDLFrame"} << QStringList();
    QTest::newRow("a page without caption")
        << R"(<actions><action name="table"><page name="TableDDL" /></action></actions>)"
        << QStringList{"N : TTableDDLFrame"} << QStringList();
    QTest::newRow("unknown third page: the first two stay")
        << R"(<actions><action name="table"><page name="TableColumns" caption="C" /><page name="TableIndexes" caption="I" /><page name="Nope" caption="N" /><page name="TableDDL" caption="SQL" /></action></actions>)"
        << QStringList{"N C: TTableColumnsFrame", "N I: TTableIndexesFrame", "N N"} << QStringList{"Frame for page Nope not found"};
    QTest::newRow("a page class is no sub-page")
        << R"(<actions><action name="table"><page name="ObjectAction" caption="O" /></action></actions>)"
        << QStringList{"N O"} << QStringList{"Frame for page ObjectAction not found"};
    QTest::newRow("a producer is no sub-page")
        << R"(<actions><action name="table"><page name="table" caption="T" /></action></actions>)"
        << QStringList{"N T"} << QStringList{"Frame for page table not found"};
    QTest::newRow("an empty name is no group")
        << R"(<actions><action name="table"><page caption="E" /></action></actions>)"
        << QStringList{"N E"} << QStringList{"Frame for page  not found"};
    QTest::newRow("action not defined")
        << R"(<actions><action name="view"><page name="ViewDDL" caption="SQL" /></action></actions>)"
        << QStringList() << QStringList{"Action table not defined"};
    QTest::newRow("no actions element")
        << QString() << QStringList() << QStringList{"Action table not defined"};
    // clang-format on
}

// The tabs follow the scheme's "page" elements at any depth; a failure is reported once, leaves the tabs
// built before it and the page open under the object's name, and lets the page repaint again.
void TestObjectPage::schemeShapes() {
    QFETCH(QString, actions);
    QFETCH(QStringList, outline);
    QFETCH(QStringList, reported);
    Fixture fixture(SchemeWithActions(actions));
    const auto server = fixture.AddServer("a.db3", TwoTables);
    TActionFrame* page = fixture.Open(Fixture::Child(server, "table", "t1"), fixture.Level("table"));
    QVERIFY(page);
    QCOMPARE(fixture.Reported, reported);
    QCOMPARE(fixture.ObjectPages().size(), 1);
    QCOMPARE(page->Caption(), QString("t1"));
    QCOMPARE(Outline(page->Tabs()), outline);
    QCOMPARE(page->Tabs() == nullptr, reported.value(0).startsWith("Action"));
    QVERIFY(page->updatesEnabled());
}

// A named page with pages inside shows both on its sheet, the nested tabs over the sub-page, both filling
// the sheet.
void TestObjectPage::namedPageWithNestedTabs() {
    Fixture fixture(SchemeWithActions(R"(<actions><action name="table">
        <page name="TableColumns" caption="Cols"><page name="TableDDL" caption="SQL" /></page>
        </action></actions>)"));
    const auto server = fixture.AddServer("a.db3", TwoTables);
    TActionFrame* page = fixture.Open(Fixture::Child(server, "table", "t1"), fixture.Level("table"));
    QCOMPARE(Outline(page->Tabs()), (QStringList{"N Cols: TTableColumnsFrame", "  S SQL: TTableDDLFrame"}));
    TActionFrame::TPageItem* sheet = Sheet(page, "Cols");
    QCOMPARE(sheet->Node->GetAttr("caption"), QString("Cols"));
    auto* nested = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(nested);
    QTRY_COMPARE(sheet->Frame->geometry(), sheet->rect());
    QCOMPARE(nested->geometry(), sheet->rect());
    QWidget* onTop = sheet->childAt(sheet->rect().center());
    QVERIFY(onTop == nested || nested->isAncestorOf(onTop));
    SaveWidgetPicture(page, "objectpage_nested");
}

// Asking again for an object already shown on the same connection shows its page again, from the object
// itself or from an item below it; another object gets a page of its own. Accept compares names exactly.
void TestObjectPage::reactivation() {
    Fixture fixture(SchemeWithActions(PageActions));
    const auto server = fixture.AddServer("a.db3", TwoTables);
    const auto t1 = Fixture::Child(server, "table", "t1");
    TActionFrame* first = fixture.Open(t1, fixture.Level("table"));
    TActionFrame* second = fixture.Open(Fixture::Child(server, "table", "t2"), fixture.Level("table"));
    QVERIFY(second != first);
    QCOMPARE(fixture.Open(t1, fixture.Level("table")), first);
    QCOMPARE(fixture.Open(Fixture::Child(t1, "column", "id: INTEGER primary key"), fixture.Level("column")),
             first);
    QCOMPARE(fixture.Open(Fixture::Child(t1, "index", "ix_name"), fixture.Level("index")), first);
    TActionFrame* view = fixture.Open(Fixture::Child(server, "view", "v"), fixture.Level("view"));
    QVERIFY(view != first && view != second);
    QCOMPARE(fixture.ObjectPages().size(), 3);

    auto otherCase = std::make_shared<TTableDataItem>(server);
    otherCase->SetText("T1");
    QVERIFY(!first->Accept(otherCase, nullptr));
    QVERIFY(first->Accept(t1, nullptr));
    QVERIFY(!first->Accept(nullptr, nullptr));
    QCOMPARE(fixture.Reported, QStringList());
}

// A sub-page that fails while the page is built: the error reaches the handler once, the tabs before it
// stay loaded, the failing tab stays empty, the rest is not built; asking for the object again shows the
// failed page instead of building another.
void TestObjectPage::failedBuildKeepsTabsBeforeIt() {
    Fixture fixture(SchemeWithActions(R"(<actions><action name="table">
        <page name="TableDDL" caption="SQL" />
        <page name="TableIndexes" caption="Indexes" />
        <page name="TableColumns" caption="Columns" />
        </action></actions>)"));
    const auto server = fixture.AddServer("a.db3", TwoTables, "testsqlite");
    const auto t1 = Fixture::Child(server, "table", "t1");
    TestConnection::FailLists = true;
    TActionFrame* page = fixture.Open(t1, fixture.Level("table"));
    QCOMPARE(fixture.Reported, QStringList{"Lists fail"});
    QCOMPARE(Outline(page->Tabs()), (QStringList{"N SQL: TTableDDLFrame", "N Indexes: TTableIndexesFrame"}));
    QCOMPARE(SubPage<TTableDDLFrame>(page, "SQL")->Editor->GetSQL(), T1Sql);
    QCOMPARE(SubPage<TTableIndexesFrame>(page, "Indexes")->View->model()->rowCount(), 0);
    QVERIFY(page->updatesEnabled());

    TestConnection::FailLists = false;
    QCOMPARE(fixture.Open(t1, fixture.Level("table")), page);
    QCOMPARE(fixture.ObjectPages().size(), 1);
    QCOMPARE(fixture.Reported.size(), 1);
}

void TestObjectPage::droppedTable_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QStringList>("outline");
    // clang-format off
    QTest::newRow("shipped scheme: the data page first") << QString() << QStringList{"N Data: TTableDataFrame"};
    QTest::newRow("columns before the data page") << SchemeWithActions(R"(<actions><action name="table"><page name="TableColumns" caption="Columns" /><page name="TableData" caption="Data" /><page name="TableDDL" caption="SQL" /></action></actions>)")
        << QStringList{"N Columns: TTableColumnsFrame", "N Data: TTableDataFrame"};
    // clang-format on
}

// A table dropped after the tree listed it: its data page cannot count the rows; the error is reported
// once and the tabs before the data page stay.
void TestObjectPage::droppedTable() {
    QFETCH(QString, scheme);
    QFETCH(QStringList, outline);
    Fixture fixture(scheme);
    const auto server = fixture.AddServer("a.db3", TwoTables);
    const auto t1 = Fixture::Child(server, "table", "t1");
    ItemAs<IServerDataItem>(server)->GetConnect()->ExecSQL("drop view v; drop table t1");
    TActionFrame* page = fixture.Open(t1, fixture.Level("table"));
    QCOMPARE(fixture.Reported, QStringList{"no such table: t1"});
    QCOMPARE(page->Caption(), QString("t1"));
    QCOMPARE(Outline(page->Tabs()), outline);
    QVERIFY(page->updatesEnabled());
    // The data page that could not count offers no paging; "Refresh" tries again.
    auto* data = SubPage<TTableDataFrame>(page, "Data");
    for (const QAction* command : {data->miFirst, data->miPrev, data->miNext, data->miLast})
        QVERIFY(!command->isEnabled());
    QVERIFY(data->miRefresh->isEnabled());
}

// The tree frees its items when it reloads, and the new items take over the connections. An open page
// goes on querying its connection, and asking for the object again from the new items shows that page.
void TestObjectPage::pageKeepsItsConnectionAfterReload() {
    Fixture fixture(SchemeWithActions(PageActions));
    std::weak_ptr<IDataItem> oldServer = fixture.AddServer("a.db3", TwoTables);
    TActionFrame* page =
        fixture.Open(Fixture::Child(oldServer.lock(), "table", "t1"), fixture.Level("table"));
    const std::shared_ptr<TDBConnectProperties> connect = page->Properties();

    fixture.Reload();
    QVERIFY(oldServer.expired());
    QCOMPARE(ItemAs<IServerDataItem>(fixture.ServerOf("a.db3"))->GetConnect(), connect);
    auto* ddl = SubPage<TTableDDLFrame>(page, "SQL");
    ddl->Editor->SetSQL(QString());
    ddl->DoRefresh();
    QCOMPARE(ddl->Editor->GetSQL(), T1Sql);
    QCOMPARE(ddl->Properties(), connect);

    QCOMPARE(fixture.Open(Fixture::Child(fixture.ServerOf("a.db3"), "table", "t1"), fixture.Level("table")),
             page);
    QCOMPARE(fixture.ObjectPages().size(), 1);
    QCOMPARE(fixture.Reported, QStringList());
}

// A sub-page used outside an object page has no table name and no connection.
void TestObjectPage::subPageOutsideObjectPage() {
    Fixture fixture(SchemeWithActions(PageActions));
    QWidget sheet;
    auto* columns = new TTableColumnsFrame(&sheet);
    try {
        columns->TableName();
        QFAIL("no failure");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), QString("Owner frame is invalid"));
    }
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, columns->Properties());
}

// The pages of a table and of a view as a user sees them, each tab in turn.
void TestObjectPage::pictures() {
    Fixture fixture;
    const auto server = fixture.AddServer("a.db3", R"sql(
        create table customer (id integer primary key, name varchar(40) not null, city text default 'Paris');
        create table orders (id integer primary key, customer integer references customer (id) on delete cascade, total real);
        create unique index ix_customer_name on customer (name, city);
        create trigger tr_customer after insert on customer begin select 1; end;
        create view big_customers as select name, city from customer;
        insert into customer (name, city) values ('Ada', 'London'), ('Blaise', null), ('Carl', 'Berlin');
    )sql");
    for (const QString kind : {"table", "view"}) {
        TActionFrame* page =
            fixture.Open(Fixture::Child(server, kind, kind == "table" ? "customer" : "big_customers"),
                         fixture.Level(kind));
        for (int i = 0; i < page->Tabs()->count(); ++i) {
            page->Tabs()->setCurrentIndex(i);
            QTest::qWait(20); // the layouts of the sheet just shown
            SaveWidgetPicture(&fixture.Window(), QStringLiteral("objectpage_%1_%2").arg(kind).arg(i));
        }
    }
    QCOMPARE(fixture.Reported, QStringList());
}

QTEST_MAIN(TestObjectPage)
#include "tst_objectpage.moc"
