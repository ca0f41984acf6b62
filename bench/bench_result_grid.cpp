// Loading a result of 200,000 rows of 8 mixed columns into the result grid's row store and reading every
// cell's text through the grid's model, against the plain sqlite3 C API stepping the same statement and
// reading every value as text (sqlite3_column_text) in the same run. Prints "grid_load: ours_ms floor_ms
// ratio" and the row store's bytes per cell.
//
// Usage: bench_result_grid [folder]   (the database is built once and kept there; default: the temp folder)

#include "BenchSupport.h"
#include "database/SQLiteConnectProp.h"
#include "ui/frData.h"
#include "ui/xMemData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Check;
using bench::Sum;

constexpr qint64 RowCount = 200'000;
constexpr int ColumnCount = 8;
const char* const Statement = "select * from results";

QString EnsureDatabase(const QString& folder) {
    return bench::BuildDatabaseOnce(
        QDir(folder).filePath(QStringLiteral("bench_result_grid_200k.db")),
        "create table results (id integer primary key, name text, code text, qty integer, price real,"
        " big integer, note text, day date)",
        "insert into results values (?, ?, ?, ?, ?, ?, ?, ?)", RowCount, [](sqlite3_stmt* insert, qint64 i) {
            char name[32];
            char code[16];
            char note[32];
            char day[16];
            std::snprintf(name, sizeof name, "customer %lld", static_cast<long long>(i));
            std::snprintf(code, sizeof code, "C%06lld", static_cast<long long>(i * 7919 % 1000000));
            std::snprintf(note, sizeof note, "note %lld", static_cast<long long>(i % 977));
            std::snprintf(day, sizeof day, "2024-%02lld-%02lld", static_cast<long long>(i % 12 + 1),
                          static_cast<long long>(i % 28 + 1));
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, i % 1000);
            sqlite3_bind_double(insert, 5, static_cast<double>(i) / 100.0);
            sqlite3_bind_int64(insert, 6, i * 46116860184273LL); // up to 2^63 - 1 over the rows
            if (i % 3 == 0)
                sqlite3_bind_null(insert, 7);
            else
                sqlite3_bind_text(insert, 7, note, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 8, day, -1, SQLITE_TRANSIENT);
        });
}

// Both sides fold the length of every cell's text into the checksum; the data is ASCII, so UTF-8 and UTF-16
// lengths agree.
void ReadPlain(sqlite3* db, Sum& sum) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, Statement, -1, &statement, nullptr), db);
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(statement, i);
            sum.Add(static_cast<quint64>(sqlite3_column_bytes(statement, i)));
        }
    }
    Check(rc, db);
    sqlite3_finalize(statement);
}

// The result grid's way: the statement through the connection, its rows copied into the row store, the
// store shown by the grid's model, every cell's text read through the model.
std::size_t ReadThroughGrid(TSQLiteDBConnectProperties& conn, Sum& sum) {
    auto rows = conn.OpenSQL(QString::fromLatin1(Statement));
    auto table = std::make_unique<MemTable>();
    CopyDataSet(*table, rows.get());
    rows.reset();
    TDataGridModel model;
    model.Reset(std::move(table), 0);
    const int rowCount = model.rowCount();
    const int columnCount = model.columnCount();
    for (int row = 0; row < rowCount; ++row)
        for (int column = 1; column < columnCount; ++column)
            sum.Add(static_cast<quint64>(model.data(model.index(row, column)).toString().size()));
    return model.Data()->AllocatedBytes();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString path = EnsureDatabase(folder);

    TSQLiteDBConnectProperties conn;
    conn.SetServer(path);
    conn.Connect(QString());

    sqlite3* plain = bench::OpenPlain(path);

    std::size_t allocated = 0;
    const bench::Figure load = bench::Measure(
        7, [&](Sum& sum) { allocated = ReadThroughGrid(conn, sum); },
        [&](Sum& sum) { ReadPlain(plain, sum); });
    bench::Print("grid_load", load);
    std::printf("grid_bytes_per_cell: %.1f\n",
                static_cast<double>(allocated) / static_cast<double>(RowCount * ColumnCount));
    sqlite3_close(plain);
    return 0;
}
