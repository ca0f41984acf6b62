// A working day in the main window, as cycles of what a user does over and over: open a table's page from
// the tree with a double click, page through its rows with "Next" and "Last" and look at each of its tabs;
// open the database's SQL page (F4) and run a statement of 5,000 rows; expand a node of the tree and
// collapse it again; close both pages. After a warm-up every cycle should cost no lasting memory: caches
// are full by then and whatever a page held goes with it.
// Prints "page_cycle_growth_kb: growth 0 growth", the resident memory added per cycle in kilobytes (the
// slope of a least-squares line through the resident size after each of cycles 50 to 250).

#include "BenchSupport.h"
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/ProductName.h"
#include "platform/ModalRunner.h"
#include "support/ViewInput.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/editor/frSQLEditor.h"
#include "ui/objects/ObjectPages.h"
#include "ui/objects/frAction.h"
#include "ui/objects/frTableData.h"
#include "ui/query/frData.h"
#include "ui/query/frSQLEdit.h"
#include "ui/tree/DataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rows = 5000;
constexpr int FirstMeasured = 50;
constexpr int LastMeasured = 250;

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

QString MakeDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("cycle.db3"));
    return bench::BuildDatabaseOnce(
        path,
        "create table items (id integer primary key, name text, qty integer, price real, note text);"
        "create index items_name on items (name);",
        "insert into items values (?1, 'item ' || ?1, ?1 % 97, ?1 * 0.25, 'a note on item ' || ?1)", Rows,
        [](sqlite3_stmt* statement, qint64 row) { sqlite3_bind_int64(statement, 1, row); });
}

// The child of Parent whose caption starts with Caption.
QModelIndex Child(const QAbstractItemModel* model, const QModelIndex& parent, const QString& caption) {
    for (int row = 0; row < model->rowCount(parent); ++row)
        if (model->index(row, 0, parent).data().toString().startsWith(caption))
            return model->index(row, 0, parent);
    Fail(QStringLiteral("The tree has no node \"%1\"").arg(caption));
}

// Lets the window handle what is queued (repaints, deferred deletes, the check for the empty picture).
void Settle() {
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Page> Page* CurrentPage(TFileMainForm& window) {
    TPageItem* item = window.pgMain->Item(window.pgMain->currentIndex());
    auto* page = item ? qobject_cast<Page*>(item->Frame.data()) : nullptr;
    if (!page) Fail(QStringLiteral("The page did not open"));
    return page;
}

class Cycle {
public:
    Cycle(TFileMainForm& window, const QModelIndex& root)
        : FWindow(window), FTree(window.TreeFrame->Tree()), FRoot(root),
          FTable(Child(FTree->model(), Child(FTree->model(), root, QStringLiteral("Tables")),
                       QStringLiteral("items"))) {}

    void Run() {
        const int pagesBefore = FWindow.pgMain->count();
        OpenTablePage();
        RunQuery();
        FTree->expand(FTable);
        Settle();
        FTree->collapse(FTable);
        Settle();
        while (FWindow.pgMain->count() > pagesBefore)
            FWindow.ClosePage(FWindow.pgMain->count() - 1);
        Settle();
    }

private:
    void OpenTablePage() {
        FTree->setCurrentIndex(FTable);
        DoubleClick(FTree, FTable);
        auto* page = CurrentPage<TActionFrame>(FWindow);
        auto* data = page->findChild<TTableDataFrame*>();
        if (!data || data->RecordCount() != Rows) Fail(QStringLiteral("The table page shows no rows"));
        data->miNext->trigger();
        data->miLast->trigger();
        Settle();
        QTabWidget* tabs = page->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Settle();
        }
    }

    void RunQuery() {
        FTree->setCurrentIndex(FRoot);
        FWindow.TreeFrame->RunSQLEditor();
        auto* page = CurrentPage<TSQLEditFrame>(FWindow);
        page->Editor->SetSQL(QStringLiteral("select * from items"));
        page->miExecuteClick();
        if (page->DataFrame->RowCount() != Rows) Fail(QStringLiteral("The query did not load every row"));
        Settle();
    }

    TFileMainForm& FWindow;
    QTreeView* FTree;
    QModelIndex FRoot, FTable;
};

// The slope of the least-squares line through the points (x, y[x - first]).
double Slope(const std::vector<double>& y, int first) {
    const double n = double(y.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double x = double(first) + double(i);
        sx += x;
        sy += y[i];
        sxx += x * x;
        sxy += x * y[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); // never the user's own server list and desktop
    QApplication app(argc, argv);

    // The registries as the program fills them.
    TClassManagerScope classes;
    TViewManagerScope views;
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, TSQLEditFrame>(QStringLiteral("SQLEditor"));
    RegisterObjectPages();
    ProductName = QStringLiteral("Tamberlouvian");
    const AppErrors::Replace errors([](const QString& message) { Fail(message); });
    // The one question of a cycle: whether to load all 5,000 rows; yes.
    const ModalRunner::Replace boxes([](QDialog& dialog) {
        return qobject_cast<QMessageBox*>(&dialog) ? int(QMessageBox::Ok) : int(mrOk);
    });

    const QString scheme = bench::SchemeFolder();
    auto project = TProjectData::Create<TSQLiteProjectData>(scheme);
    project->AddDatabase(MakeDatabase(config.path()));
    auto window = TMainForm::Create<TFileMainForm>();
    window->resize(1000, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) Fail(QStringLiteral("The main window was not shown"));

    // Expanding the root connects it, and the window answers with the database's SQL page: closed, so
    // that each cycle opens its own.
    QTreeView* tree = window->TreeFrame->Tree();
    const QModelIndex root = tree->model()->index(0, 0);
    tree->setCurrentIndex(root);
    tree->expand(root);
    tree->expand(Child(tree->model(), root, QStringLiteral("Tables")));
    while (window->pgMain->count() > 0)
        window->ClosePage(0);
    Settle();

    Cycle cycle(*window, root);
    std::vector<double> resident;
    for (int i = 1; i <= LastMeasured; ++i) {
        cycle.Run();
        if (i < FirstMeasured) continue;
        const qint64 kilobytes = bench::StatusKilobytes("VmRSS");
        if (kilobytes < 0) Fail(QStringLiteral("The resident size cannot be read"));
        resident.push_back(double(kilobytes));
    }
    const double growth = Slope(resident, FirstMeasured);
    std::printf("page_cycle_growth_kb: %.2f 0 %.2f\n", growth, growth);
    return 0;
}
