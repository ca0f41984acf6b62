// Paging a table of a million rows through the connection and its dataset, against the plain sqlite3 C API
// doing the same reads in the same run. Prints "name: ours_ms floor_ms ratio" per figure.
//
// Usage: bench_sqlite_paging [folder]   (the database is built once and kept there; default: the temp folder)

#include "database/SQLiteConnectProp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint64 RowCount = 1'000'000;
constexpr qint64 PageSize = 100;

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Builds the database under a temporary name and renames it when complete, so a broken run never leaves
// a half-filled file to be reused.
QString EnsureDatabase(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("bench_sqlite_paging_1m.db"));
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    std::printf("building %s ...\n", qPrintable(path));
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(building).constData(), &db), db);
    Check(sqlite3_exec(
              db,
              "pragma journal_mode = off; pragma synchronous = off;"
              "create table items (id integer primary key, name text, code text, qty integer, price real);"
              "begin",
              nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "insert into items values (?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
    char name[32];
    char code[16];
    for (qint64 i = 1; i <= RowCount; ++i) {
        std::snprintf(name, sizeof name, "item %lld", static_cast<long long>(i));
        std::snprintf(code, sizeof code, "C%06lld", static_cast<long long>(i * 7919 % 1000000));
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, code, -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 4, i % 1000);
        sqlite3_bind_double(insert, 5, static_cast<double>(i) / 100.0);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    QFile::rename(building, path);
    return path;
}

// Both sides read every value of every row by its storage class and fold it into a checksum, so neither
// side's reads can be skipped.
struct Sum {
    quint64 Value = 0;
    void Add(quint64 v) { Value = Value * 31 + v; }
};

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

// The median time of several runs, ours and the floor taken in turn so both see the same cache state.
struct Figure {
    double Ours;
    double Floor;
};

Figure Measure(int runs, const std::function<void(Sum&)>& ours, const std::function<void(Sum&)>& floor) {
    std::vector<double> a, b;
    Sum sumOurs, sumFloor;
    ours(sumOurs); // warm-up
    floor(sumFloor);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        Sum s1, s2;
        timer.start();
        ours(s1);
        a.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        floor(s2);
        b.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (s1.Value != s2.Value) {
            std::fprintf(stderr, "the two sides read different values\n");
            std::exit(1);
        }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

void Print(const char* name, const Figure& f) {
    std::printf("%s: %.3f %.3f %.2f\n", name, f.Ours, f.Floor, f.Ours / f.Floor);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString path = EnsureDatabase(folder);

    TSQLiteDBConnectProperties conn;
    conn.SetServer(path);
    conn.Connect(QString());

    sqlite3* plain = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READWRITE, nullptr),
          plain);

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
