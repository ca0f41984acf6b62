// Opening a database of 5,000 tables (each with an index) in the database tree: the root is loaded from the
// server list and expanded, then its tables folder, through the item model the tree view uses, asking each
// row for what the view paints (caption, icon, font, colour, expand button). The floor is the plain sqlite3
// C API opening the file and reading the same lists of table and view names, in the same run.
// Prints "tree_expand_5000: ours_ms floor_ms ratio".

#include "BenchSupport.h"
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/ProductName.h"
#include "ui/tree/DBTreeModel.h"
#include "ui/tree/DataView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int TableCount = 5000;
constexpr int Runs = 9;

using bench::Check;

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

QString MakeDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("tables_5000.db3"));
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    std::string sql = "pragma journal_mode = off; begin;";
    for (int i = 0; i < TableCount; ++i) {
        const std::string n = std::to_string(i);
        sql += "create table t" + n + " (id integer primary key, name text, qty integer);";
        sql += "create index ix" + n + " on t" + n + " (name);";
    }
    sql += "commit;";
    Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return path;
}

// What both sides read, to check that they read the same.
struct Names {
    int Count = 0;
    qsizetype Length = 0;
    void Add(qsizetype length) {
        ++Count;
        Length += length;
    }
};

void ReadNamesPlain(sqlite3* db, const char* sql, std::vector<std::string>& into) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        into.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                          size_t(sqlite3_column_bytes(statement, 0)));
    Check(rc, db);
    sqlite3_finalize(statement);
}

Names Floor(const QString& path) {
    sqlite3* db = bench::OpenPlain(path);
    std::vector<std::string> tables, views;
    ReadNamesPlain(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;", tables);
    ReadNamesPlain(db, "SELECT name FROM sqlite_master WHERE type='view' ORDER BY name;", views);
    sqlite3_close(db);
    Names names;
    for (const auto& name : tables)
        names.Add(qsizetype(name.size()));
    for (const auto& name : views)
        names.Add(qsizetype(name.size()));
    return names;
}

// Asks one row for everything the view paints.
void PaintRow(const TDBTreeModel& model, const QModelIndex& row, Names& names) {
    const QString caption = model.data(row, Qt::DisplayRole).toString();
    if (model.data(row, Qt::DecorationRole).value<QIcon>().isNull()) Fail("a row without its picture");
    model.data(row, Qt::FontRole);
    model.data(row, Qt::ForegroundRole);
    model.hasChildren(row);
    names.Add(caption.size());
}

void PaintChildren(const TDBTreeModel& model, const QModelIndex& parent, Names& names) {
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row)
        PaintRow(model, model.index(row, 0, parent), names);
}

// Loads the roots and expands the root and its tables folder; the names read are the tables' captions.
Names Ours(std::unique_ptr<TDBTreeModel>& model) {
    model = std::make_unique<TDBTreeModel>();
    model->LoadTree();
    Names roots;
    PaintChildren(*model, {}, roots);
    const QModelIndex root = model->index(0, 0);
    model->Expand(root);
    Names groups;
    PaintChildren(*model, root, groups);
    const QModelIndex tables = model->index(0, 0, root);
    model->Expand(tables);
    Names names;
    PaintChildren(*model, tables, names);
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); // never the user's own server list
    QApplication app(argc, argv);

    TClassManagerScope classes;
    RegisterProducers();
    RegisterSQLiteServer();
    TViewManagerScope views;
    RegisterDataViews();
    ProductName = QStringLiteral("Tamberlouvian");
    const QString scheme = bench::SchemeFolder();
    auto project = TProjectData::Create<TSQLiteProjectData>(scheme);

    const QString path = MakeDatabase(config.path());
    project->AddDatabase(path);

    std::vector<double> ours, floor;
    for (int run = 0; run <= Runs; ++run) { // run 0 warms the caches
        std::unique_ptr<TDBTreeModel> model;
        QElapsedTimer timer;
        timer.start();
        const Names tree = Ours(model);
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        model.reset();
        timer.restart();
        const Names plain = Floor(path);
        const double floorMs = double(timer.nsecsElapsed()) / 1e6;
        if (tree.Count != TableCount || tree.Count != plain.Count || tree.Length != plain.Length)
            Fail("the tree and the floor read different names");
        if (run == 0) continue;
        ours.push_back(oursMs);
        floor.push_back(floorMs);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    const double o = ours[ours.size() / 2], f = floor[floor.size() / 2];
    std::printf("tree_expand_5000: %.3f %.3f %.2f\n", o, f, o / f);
    return 0;
}
