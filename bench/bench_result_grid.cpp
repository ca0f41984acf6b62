// Loading a result of 200,000 rows of 8 mixed columns into the result grid's row store and reading every
// cell's text through the grid's model, against the plain sqlite3 C API stepping the same statement and
// reading every value as text (sqlite3_column_text) in the same run. Prints "grid_load: ours_ms floor_ms
// ratio" and the row store's bytes per cell.
//
// Then the memory a result of 1,000,000 rows of 5 columns takes when the grid loads it whole, twice in a
// row as a user runs a statement again: the peak resident memory over the two loads above the memory
// before them, against the values' own size (8 bytes for an integer or a real, the bytes of a text).
// Prints "grid_peak_1m_x5: peak_mb values_mb ratio".
//
// Then a wide result, 1,000 rows of 2,000 short texts, opened in a shown result grid with its column fit and
// a paint, against the plain C API stepping the same statement and reading every value as text. Prints
// "grid_wide_1000x2000: ours_ms floor_ms ratio".
//
// Then a column named by a 5 MB expression: "select length('<5 MB>')" opened in the grid, against the same
// statement with "as n", each time and added peak resident memory, the median of five runs each in a process
// of its own (the program runs itself with the case "caption-once"). Prints "grid_caption_5mb_ms: unaliased_ms
// aliased_ms ratio" and "grid_caption_5mb_peak: unaliased_mb aliased_mb ratio".
//
// Usage: bench_result_grid [folder [case ...]]   (the databases are built once and kept in the folder, by
// default the temp folder; the cases are peak, load, wide and caption, all of them when none is named)

#include "BenchSupport.h"
#include "database/SQLiteConnectProp.h"
#include "platform/ModalRunner.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/query/frData.h"
#include "ui/query/xMemData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Check;
using bench::Sum;

constexpr qint64 RowCount = 200'000;
constexpr int ColumnCount = 8;
const char* const Statement = "select * from results";
constexpr qint64 PeakRowCount = 1'000'000;
const char* const PeakStatement = "select * from customers";
constexpr qint64 WideRowCount = 1'000;
constexpr int WideColumnCount = 2'000; // SQLite's default limit
const char* const WideStatement = "select * from t_wide";
constexpr int CaptionLiteralBytes = 5 * 1024 * 1024;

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

QString EnsurePeakDatabase(const QString& folder) {
    return bench::BuildDatabaseOnce(
        QDir(folder).filePath(QStringLiteral("bench_result_grid_1m_x5.db")),
        "create table customers (id integer primary key, name text, qty integer, price real, note text)",
        "insert into customers values (?, ?, ?, ?, ?)", PeakRowCount, [](sqlite3_stmt* insert, qint64 i) {
            char name[32];
            char note[32];
            std::snprintf(name, sizeof name, "customer %lld", static_cast<long long>(i));
            std::snprintf(note, sizeof note, "note %lld", static_cast<long long>(i % 977));
            sqlite3_bind_int64(insert, 1, i);
            sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, i % 1000);
            sqlite3_bind_double(insert, 4, static_cast<double>(i) / 100.0);
            sqlite3_bind_text(insert, 5, note, -1, SQLITE_TRANSIENT);
        });
}

// Short texts of a few letters and digits, of unlike widths ("iiii" beside "WWWW"), as a wide export holds.
QString EnsureWideDatabase(const QString& folder) {
    QByteArray columns;
    QByteArray parameters;
    for (int i = 0; i < WideColumnCount; ++i) {
        columns += (i ? ", c" : "c") + QByteArray::number(i) + " text";
        parameters += i ? ", ?" : "?";
    }
    const QByteArray schema = "create table t_wide (" + columns + ")";
    const QByteArray insert = "insert into t_wide values (" + parameters + ")";
    return bench::BuildDatabaseOnce(
        QDir(folder).filePath(QStringLiteral("bench_result_grid_wide.db")), schema.constData(),
        insert.constData(), WideRowCount, [](sqlite3_stmt* statement, qint64 row) {
            static const char* const words[] = {"alpha", "b",  "WWWW", "iiii", "x1",
                                                "hello", "zz", "Qq",   "mmm",  "short"};
            for (int i = 0; i < WideColumnCount; ++i) {
                char text[32];
                std::snprintf(text, sizeof text, "%s%lld", words[(row * 7 + i) % 10],
                              static_cast<long long>((row * 31 + i) % 1000));
                sqlite3_bind_text(statement, i + 1, text, -1, SQLITE_TRANSIENT);
            }
        });
}

// The bytes of the values of a statement's result as SQLite holds them: 8 for an integer or a real, the
// bytes of a text or a blob, nothing for NULL.
qint64 ValuesSize(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    const int columns = sqlite3_column_count(statement);
    qint64 size = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                size += 8;
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB:
                size += sqlite3_column_bytes(statement, i);
                break;
            default:
                break;
            }
        }
    }
    Check(rc, db);
    sqlite3_finalize(statement);
    return size;
}

// A connection to the database file at path.
std::unique_ptr<TSQLiteDBConnectProperties> Connected(const QString& path) {
    auto conn = std::make_unique<TSQLiteDBConnectProperties>();
    conn->SetServer(path);
    conn->Connect(QString());
    return conn;
}

// Starts a new peak of resident memory at the present size; false when the system cannot.
bool ResetPeak() {
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

// Loads the statement's whole result into a result grid twice, answering OK to the question past the
// 1000th row; gives the peak resident memory above the memory before, in bytes (-1 when unknown).
qint64 PeakOfTwoLoads(TSQLiteDBConnectProperties& conn, const char* sql) {
    TDataFrame grid;
    const ModalRunner::Replace loadThemAll([](QDialog&) { return int(mrOk); });
    const qint64 before = bench::StatusKilobytes("VmRSS");
    if (before < 0 || !ResetPeak()) return -1;
    for (int load = 0; load < 2; ++load)
        grid.Open(conn.OpenSQL(QString::fromLatin1(sql)).get(), 0);
    if (grid.RowCount() != PeakRowCount) {
        std::fprintf(stderr, "the grid loaded %d rows\n", grid.RowCount());
        std::exit(1);
    }
    return (bench::StatusKilobytes("VmHWM") - before) * 1024;
}

// Both sides fold the length of every cell's text into the checksum; the data is ASCII, so UTF-8 and UTF-16
// lengths agree.
// The floor: steps the statement and reads every value as text.
void StepPlain(sqlite3* db, const char* sql, Sum& sum) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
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
    ResultGridModel model;
    model.Reset(std::move(table), 0);
    const int rowCount = model.rowCount();
    const int columnCount = model.columnCount();
    for (int row = 0; row < rowCount; ++row)
        for (int column = 1; column < columnCount; ++column)
            sum.Add(static_cast<quint64>(model.data(model.index(row, column)).toString().size()));
    return model.Data()->AllocatedBytes();
}

// Opens the statement in the shown grid and paints it, then folds the length of every text the grid holds.
void OpenAndPaint(TDataFrame& grid, TSQLiteDBConnectProperties& conn, const QString& sql, Sum& sum) {
    grid.Open(conn.OpenSQL(sql).get(), 0);
    grid.repaint();
    const MemTable* data = grid.Data();
    for (qsizetype row = 0; row < data->RecordCount(); ++row)
        for (int field = 0; field < data->FieldCount(); ++field)
            sum.Add(static_cast<quint64>(data->Bytes(row, field).size()));
}

// A grid as the SQL page shows it, in a window of a usual size.
std::unique_ptr<TDataFrame> ShownGrid() {
    auto grid = std::make_unique<TDataFrame>();
    grid->resize(1000, 600);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

// What one open and paint of a statement took: its time, and the peak resident memory it added (-1 when
// unknown).
struct Cost {
    double Ms;
    double PeakMb;
};

// The statement of the caption case: its column is named by the whole 5 MB expression, unless aliased.
QString CaptionStatement(bool aliased) {
    const QString literal =
        QLatin1Char('\'') + QString(CaptionLiteralBytes, QLatin1Char('y')) + QLatin1Char('\'');
    return QStringLiteral("select length(") + literal + QLatin1Char(')') +
           (aliased ? QStringLiteral(" as n") : QString());
}

// One open and paint of the caption case's statement, in a process of its own, so that no earlier
// allocation lends it memory: a shown grid has shown a small result first, so that neither variant pays for
// the first use of the font or the style.
Cost CaptionCostOnce(const QString& folder, bool aliased) {
    const auto conn = Connected(EnsureDatabase(folder));
    auto grid = ShownGrid();
    Sum warm;
    OpenAndPaint(*grid, *conn, QStringLiteral("select 1 as n"), warm);
    const QString sql = CaptionStatement(aliased);
    const qint64 before = bench::StatusKilobytes("VmRSS");
    const bool peakKnown = before >= 0 && ResetPeak();
    QElapsedTimer timer;
    timer.start();
    Sum sum;
    OpenAndPaint(*grid, *conn, sql, sum);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double peak =
        peakKnown ? static_cast<double>(bench::StatusKilobytes("VmHWM") - before) / 1024.0 : -1;
    return {ms, peak};
}

// The median of each figure over runs of the caption case, each in a process of its own.
Cost MedianCaptionCost(const QString& folder, bool aliased, int runs) {
    std::vector<double> ms, peak;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {folder, QStringLiteral("caption-once"),
                     aliased ? QStringLiteral("aliased") : QStringLiteral("named")});
        double childMs = 0, childPeak = 0;
        if (!child.waitForFinished(600'000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &childMs, &childPeak) != 2) {
            std::fprintf(stderr, "the caption case failed\n");
            std::exit(1);
        }
        ms.push_back(childMs);
        peak.push_back(childPeak);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(peak.begin(), peak.end());
    return {ms[ms.size() / 2], peak[peak.size() / 2]};
}

void MeasureWide(const QString& folder) {
    const QString path = EnsureWideDatabase(folder);
    const auto conn = Connected(path);
    sqlite3* plain = bench::OpenPlain(path);
    auto grid = ShownGrid();
    const bench::Figure wide = bench::Measure(
        3, [&](Sum& sum) { OpenAndPaint(*grid, *conn, QString::fromLatin1(WideStatement), sum); },
        [&](Sum& sum) { StepPlain(plain, WideStatement, sum); });
    bench::Print("grid_wide_1000x2000", wide);
    sqlite3_close(plain);
}

void MeasureCaption(const QString& folder) {
    EnsureDatabase(folder);
    constexpr int Runs = 5;
    const Cost named = MedianCaptionCost(folder, false, Runs);
    const Cost plain = MedianCaptionCost(folder, true, Runs);
    std::printf("grid_caption_5mb_ms: %.3f %.3f %.2f\n", named.Ms, plain.Ms, named.Ms / plain.Ms);
    if (named.PeakMb < 0 || plain.PeakMb < 0)
        std::printf("grid_caption_5mb_peak: unavailable (no /proc/self/clear_refs)\n");
    else
        std::printf("grid_caption_5mb_peak: %.1f %.1f %.2f\n", named.PeakMb, plain.PeakMb,
                    named.PeakMb / std::max(plain.PeakMb, 0.1));
}

void MeasurePeak(const QString& folder) {
    const QString path = EnsurePeakDatabase(folder);
    sqlite3* plain = bench::OpenPlain(path);
    const double values = static_cast<double>(ValuesSize(plain, PeakStatement));
    sqlite3_close(plain);
    const auto conn = Connected(path);
    const double peak = static_cast<double>(PeakOfTwoLoads(*conn, PeakStatement));
    if (peak < 0)
        std::printf("grid_peak_1m_x5: unavailable (no /proc/self/clear_refs)\n");
    else
        std::printf("grid_peak_1m_x5: %.1f %.1f %.2f\n", peak / 1048576.0, values / 1048576.0, peak / values);
}

void MeasureLoad(const QString& folder) {
    const QString path = EnsureDatabase(folder);
    const auto conn = Connected(path);
    sqlite3* plain = bench::OpenPlain(path);
    std::size_t allocated = 0;
    const bench::Figure load = bench::Measure(
        7, [&](Sum& sum) { allocated = ReadThroughGrid(*conn, sum); },
        [&](Sum& sum) { StepPlain(plain, Statement, sum); });
    bench::Print("grid_load", load);
    std::printf("grid_bytes_per_cell: %.1f\n",
                static_cast<double>(allocated) / static_cast<double>(RowCount * ColumnCount));
    sqlite3_close(plain);
}

} // namespace

int main(int argc, char** argv) {
    // The grid is a widget: it needs a window system, and none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QStringList cases;
    for (int i = 2; i < argc; ++i)
        cases << QString::fromLocal8Bit(argv[i]);
    const auto runs = [&cases](const char* name) {
        return cases.isEmpty() || cases.contains(QLatin1String(name));
    };

    if (cases.size() == 2 && cases[0] == QLatin1String("caption-once")) {
        const Cost cost = CaptionCostOnce(folder, cases[1] == QLatin1String("aliased"));
        std::printf("%f %f\n", cost.Ms, cost.PeakMb);
        return 0;
    }
    // The peak comes first, before the timed runs have grown the heap.
    if (runs("peak")) MeasurePeak(folder);
    if (runs("load")) MeasureLoad(folder);
    if (runs("wide")) MeasureWide(folder);
    if (runs("caption")) MeasureCaption(folder);
    return 0;
}
