#include "database/DBConnectProp.h"
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "foundation/UrlOpener.h"
#include "foundation/xUtils.h"
#include "platform/ModalRunner.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/ViewInput.h"
#include "support/WidgetPicture.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/objects/ObjectPages.h"
#include "ui/objects/frAction.h"
#include "ui/objects/frTableData.h"
#include "ui/query/frData.h"
#include "ui/query/frSQLEdit.h"
#include "ui/tree/DataView.h"
#include "ui/tree/cmDataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <optional>

// The SQL editor page in the real main window while the tree and a table's page close and open its
// connection again: the page is enabled exactly while its connection is open, and a page that only reads
// through the connection never brings the SQL editor to the front.

namespace {

const char* const ItemsSql = R"sql(
    create table items (id integer primary key, name text);
    with recursive n(x) as (select 1 union all select x + 1 from n where x < 150)
    insert into items select x, 'item ' || x from n;
)sql";

// How the SQL page shows its connection: "open" when its editor, toolbar, "Execute" and grid are all
// enabled on the window colour, "closed" when all of them are greyed, else which of them are enabled.
QString Shown(const TSQLEditFrame* page) {
    const QColor background = page->Editor->palette().color(QPalette::Window);
    const QList<std::pair<const char*, bool>> parts = {
        {"editor", page->Editor->isEnabled() && background == ColorToQColor(clWindow)},
        {"toolbar", page->Toolbar->isEnabled()},
        {"execute", page->miExecute->isEnabled()},
        {"grid", page->DataFrame->Connected()}};
    QStringList enabled;
    for (const auto& [name, on] : parts)
        if (on) enabled << name;
    if (enabled.size() == parts.size()) return QStringLiteral("open");
    if (enabled.isEmpty() && background == QColor(232, 232, 232)) return QStringLiteral("closed");
    return enabled.join(u',');
}

// Whether the tree told its views that the node's colour may have changed.
bool Repainted(const QSignalSpy& spy, const QModelIndex& node) {
    for (const QList<QVariant>& changed : spy) {
        const auto first = changed.at(0).value<QModelIndex>();
        const auto last = changed.at(1).value<QModelIndex>();
        const auto roles = changed.at(2).value<QList<int>>();
        if (first.parent() == node.parent() && first.row() <= node.row() && node.row() <= last.row() &&
            (roles.isEmpty() || roles.contains(Qt::ForegroundRole)))
            return true;
    }
    return false;
}

} // namespace

class TestConnectionState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sqlPageFollowsWhatOpensItsConnection_data();
    void sqlPageFollowsWhatOpensItsConnection();
    void sqlPageGreysWhenAListClosesItsConnection();
    void sqlPageOpensItsClosedConnection();
    void pagesOfARemovedDatabaseKeepTheirConnection();

private:
    // Expands the database (the window opens its SQL page), opens its table "items" with a double click,
    // then "Disconnect"s the database in the tree; the table's page stays the active tab.
    void OpenTableThenDisconnect();
    // F5 on the table's data page, as a user gives it.
    void RefreshTable();
    void ExpandDatabase();
    QTreeView* Tree() const { return FWindow->TreeFrame->Tree(); }
    QModelIndex Root() const { return Tree()->model()->index(0, 0); }
    QModelIndex Child(const QModelIndex& parent, const QString& caption) const;
    TCommonFrame* Page(int index) const { return FWindow->pgMain->Item(index)->Frame.data(); }
    const std::shared_ptr<TDBConnectProperties>& Connection() const { return FEditor->Properties(); }

    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    std::optional<ModalRunner::Replace> FBoxes;
    std::optional<UrlOpener::Replace> FOpener;
    QStringList FReported;
    QString FFile;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
    TSQLEditFrame* FEditor = nullptr;
    TTableDataFrame* FData = nullptr;
};

void TestConnectionState::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
    ProductName = "Tamberlouvian";
}

void TestConnectionState::init() {
    FConfig.emplace();
    FClasses.emplace();
    FViews.emplace();
    FReported.clear();
    FErrors.emplace([this](const QString& message) { FReported << message; });
    FBoxes.emplace([](QDialog&) { return int(QMessageBox::Cancel); });
    FOpener.emplace([](const QUrl&) { return true; });
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
    RegisterObjectPages();
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FFile = MakeSqliteFile(FConfig->path() + "/shop.db3", ItemsSql);
    FProject->AddDatabase(FFile);
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->resize(1000, 700);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
}

void TestConnectionState::cleanup() {
    FEditor = nullptr;
    FData = nullptr;
    if (FWindow) FWindow->close();
    FWindow.reset();
    FProject.reset();
    FOpener.reset();
    FBoxes.reset();
    FErrors.reset();
    FViews.reset();
    FClasses.reset();
    FConfig.reset();
}

QModelIndex TestConnectionState::Child(const QModelIndex& parent, const QString& caption) const {
    return ChildWithCaption(*Tree()->model(), parent, caption);
}

void TestConnectionState::ExpandDatabase() {
    Tree()->setCurrentIndex(Root());
    Tree()->expand(Root());
}

void TestConnectionState::OpenTableThenDisconnect() {
    ExpandDatabase();
    QCOMPARE(FWindow->pgMain->count(), 1);
    FEditor = qobject_cast<TSQLEditFrame*>(Page(0));
    QVERIFY(FEditor);
    QCOMPARE(Shown(FEditor), QString("open"));

    const QModelIndex tables = Child(Root(), "Tables (1)");
    Tree()->expand(tables);
    const QModelIndex items = Child(tables, "items");
    Tree()->setCurrentIndex(items);
    DoubleClick(Tree(), items);
    QCOMPARE(FWindow->pgMain->count(), 2);
    auto* object = qobject_cast<TActionFrame*>(Page(1));
    QVERIFY(object);
    FData = object->findChild<TTableDataFrame*>();
    QVERIFY(FData);
    QCOMPARE(FData->liCount->text(), QString("1 - 100 / 150"));

    Tree()->setCurrentIndex(Root());
    FWindow->TreeFrame->miDisconnect->trigger();
    QVERIFY(!Connection()->Connected());
    QCOMPARE(Shown(FEditor), QString("closed"));
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
}

void TestConnectionState::RefreshTable() {
    FData->DataFrame->View->setFocus();
    QTest::keyClick(FData->DataFrame->View, Qt::Key_F5);
}

void TestConnectionState::sqlPageFollowsWhatOpensItsConnection_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("current");  // the active tab after it: 0 the SQL page, 1 the table's page
    QTest::addColumn<QString>("rows"); // what the table's page shows after it
    // clang-format off
    QTest::newRow("Refresh of the table's page") << "refresh" << 1 << "1 - 100 / 150";
    QTest::newRow("next page of the table")      << "next"    << 1 << "101 - 150 / 150";
    QTest::newRow("the database expanded")       << "expand"  << 0 << "1 - 100 / 150";
    // clang-format on
}

// The whole road: a table's page opened, the database disconnected in the tree (the SQL page greys), then
// something opens the connection again. The SQL page is enabled with it; a table's page that reads again
// leaves the user on that page. Expanding the database afterwards finds it open; F4 then shows the SQL page,
// enabled, and F9 runs its text.
void TestConnectionState::sqlPageFollowsWhatOpensItsConnection() {
    QFETCH(QString, action);
    QFETCH(int, current);
    QFETCH(QString, rows);
    OpenTableThenDisconnect();
    QSignalSpy repainted(Tree()->model(), &QAbstractItemModel::dataChanged);

    if (action == "refresh") RefreshTable();
    if (action == "next") FData->miNext->trigger();
    if (action == "expand") ExpandDatabase();
    QVERIFY(Connection()->Connected());
    QCOMPARE(FData->liCount->text(), rows);
    QCOMPARE(Shown(FEditor), QString("open"));
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), current);
    // The root shows its database connected (maroon) as soon as it is.
    QVERIFY(Repainted(repainted, Root()));
    QCOMPARE(Root().data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
    SaveWidgetPicture(FWindow.get(), "connectionstate-" + action);

    ExpandDatabase();
    QVERIFY(Child(Root(), "Tables (1)").isValid());
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(Shown(FEditor), QString("open"));
    QTest::keyClick(Tree(), Qt::Key_F4);
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);
    FEditor->Editor->SetSQL("select name from items where id = 7");
    FEditor->Editor->Editor()->setFocus();
    QTest::keyClick(FEditor->Editor->Editor(), Qt::Key_F9);
    QCOMPARE(FEditor->liCount->text(), QString("1"));
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// The other way: a table list that fails closes the connection (here the file was replaced by something
// that is no database); the SQL page greys with it, and the root shows it closed. The table's page,
// reading the restored file, opens it again and the SQL page follows.
void TestConnectionState::sqlPageGreysWhenAListClosesItsConnection() {
    OpenTableThenDisconnect();
    RefreshTable();
    QCOMPARE(Shown(FEditor), QString("open"));

    WriteTestFile(FFile, QByteArray(4096, 'j'));
    QSignalSpy repainted(Tree()->model(), &QAbstractItemModel::dataChanged);
    ExpandDatabase();
    QCOMPARE(FReported, QStringList{"file is not a database"});
    QVERIFY(!Connection()->Connected());
    QCOMPARE(Shown(FEditor), QString("closed"));
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
    QVERIFY(Repainted(repainted, Root()));
    QCOMPARE(Root().data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));

    MakeSqliteFile(FFile, ItemsSql);
    RefreshTable();
    QVERIFY(Connection()->Connected());
    QCOMPARE(FData->liCount->text(), QString("1 - 100 / 150"));
    QCOMPARE(Shown(FEditor), QString("open"));
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
    QCOMPARE(FReported, QStringList{"file is not a database"});
}

// A page opened over a closed connection (F4 on a database never expanded) starts enabled, as every new
// page does; its first statement opens the connection, and the tree shows the database connected.
void TestConnectionState::sqlPageOpensItsClosedConnection() {
    Tree()->setCurrentIndex(Root());
    QTest::keyClick(Tree(), Qt::Key_F4);
    FEditor = qobject_cast<TSQLEditFrame*>(Page(0));
    QVERIFY(FEditor);
    QVERIFY(!Connection()->Connected());
    QCOMPARE(Shown(FEditor), QString("open"));

    QSignalSpy repainted(Tree()->model(), &QAbstractItemModel::dataChanged);
    FEditor->Editor->SetSQL("select count(*) from items");
    FEditor->Editor->Editor()->setFocus();
    QTest::keyClick(FEditor->Editor->Editor(), Qt::Key_F9);
    QCOMPARE(FEditor->liCount->text(), QString("1"));
    QVERIFY(Connection()->Connected());
    QCOMPARE(Shown(FEditor), QString("open"));
    QVERIFY(Repainted(repainted, Root()));
    QCOMPARE(Root().data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));

    // Expanding the database now finds it open: its children, and no second page.
    ExpandDatabase();
    QVERIFY(Child(Root(), "Tables (1)").isValid());
    QCOMPARE(FWindow->pgMain->count(), 1);
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

// A database taken out of the list while its pages stay open: the tree lets go of it, the pages keep its
// connection. The table's page reads again, which opens the connection, and the SQL page follows and runs.
void TestConnectionState::pagesOfARemovedDatabaseKeepTheirConnection() {
    OpenTableThenDisconnect();
    Tree()->setCurrentIndex(Root());
    FWindow->TreeFrame->miRemove->trigger();
    QVERIFY(FWindow->TreeFrame->IsEmpty());
    QCOMPARE(FWindow->pgMain->count(), 2);

    RefreshTable();
    QVERIFY(Connection()->Connected());
    QCOMPARE(FData->liCount->text(), QString("1 - 100 / 150"));
    QCOMPARE(Shown(FEditor), QString("open"));
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
    FWindow->pgMain->setCurrentIndex(0);
    FEditor->Editor->SetSQL("select count(*) from items");
    FEditor->miExecute->trigger();
    QCOMPARE(FEditor->liCount->text(), QString("1"));
    QVERIFY2(FReported.isEmpty(), qPrintable(FReported.join('\n')));
}

QTEST_MAIN(TestConnectionState)
#include "tst_connectionstate.moc"
