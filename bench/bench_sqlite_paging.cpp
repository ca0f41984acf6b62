// Paging a table of a million rows through the connection and its dataset, against the plain sqlite3 C API
// doing the same reads in the same run. Prints "name: ours_ms floor_ms ratio" per figure.
//
// Usage: bench_sqlite_paging [folder]   (the database is built once and kept there; default: the temp folder)

#include "BenchSupport.h"
#include "database/SQLiteConnectProp.h"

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
using bench::Measure;
using bench::Print;
using bench::Sum;

constexpr qint64 RowCount = 1'000'000;
constexpr qint64 PageSize = 100;

QString EnsureDatabase(const QString& folder) {
    return bench::BuildDatabaseOnce(
        QDir(folder).filePath(QStringLiteral("bench_sqlite_paging_1m.db")),
        "create table items (id integer primary key, name text, code text, qty integer, price real)",
        "insert into items values (?, ?, ?, ?, ?)", RowCount, [](sqlite3_stmt* insert, qint64 i) {
            char name[32];
            char code[16];
            std::snprintf(name, sizeof name, "item %lld", static_cast<long long>(i));
            std::snprintf(code, sizeof code, "C%06lld", static_cast<long long>(i * 7919 % 1000000));
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, i % 1000);
            sqlite3_bind_double(insert, 5, static_cast<double>(i) / 100.0);
        });
}

void ReadRowsPlain(sqlite3* db, const char* sql, Sum& sum) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                sum.Add(static_cast<quint64>(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                sum.Add(static_cast<quint64>(sqlite3_column_double(statement, i)));
                break;
            case SQLITE_TEXT:
                sqlite3_column_text(statement, i);
                sum.Add(static_cast<quint64>(sqlite3_column_bytes(statement, i)));
                break;
            default:
                sum.Add(0);
            }
        }
    }
    Check(rc, db);
    sqlite3_finalize(statement);
}

void ReadRowsOurs(SqliteDataSet& data, Sum& sum) {
    const int columns = data.FieldCount();
    for (; !data.Eof(); data.Next()) {
        for (int i = 0; i < columns; ++i) {
            const SqliteField& field = data.Fields(i);
            switch (field.Storage()) {
            case StorageClass::Integer:
                sum.Add(static_cast<quint64>(field.AsInteger()));
                break;
            case StorageClass::Float:
                sum.Add(static_cast<quint64>(field.AsFloat()));
                break;
            case StorageClass::Text:
                sum.Add(field.TextView().size());
                break;
            default:
                sum.Add(0);
            }
        }
    }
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

    const auto page = [&](qint64 start) {
        return Measure(
            31,
            [&, start](Sum& sum) {
                auto count = conn.OpenSQL(QStringLiteral("select count(*) from \"items\""));
                sum.Add(static_cast<quint64>(count->Fields(0).AsInteger()));
                auto rows = conn.OpenTable(QStringLiteral("items"), start, PageSize);
                ReadRowsOurs(*rows, sum);
            },
            [&, start](Sum& sum) {
                ReadRowsPlain(plain, "select count(*) from \"items\"", sum);
                const QByteArray sql = QStringLiteral("select * from \"items\" limit %1 offset %2")
                                           .arg(PageSize)
                                           .arg(start)
                                           .toUtf8();
                ReadRowsPlain(plain, sql.constData(), sum);
            });
    };
    Print("first_page", page(0));
    Print("last_page", page(RowCount - PageSize));
    Print("all_rows", Measure(
                          7,
                          [&](Sum& sum) {
                              auto rows = conn.OpenSQL(QStringLiteral("select * from \"items\""));
                              ReadRowsOurs(*rows, sum);
                          },
                          [&](Sum& sum) { ReadRowsPlain(plain, "select * from \"items\"", sum); }));
    sqlite3_close(plain);
    return 0;
}
