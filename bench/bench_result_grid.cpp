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
// of its own (the program runs itself with the case "caption-once"). Prints "grid_caption_5mb_ms:
// unaliased_ms aliased_ms ratio" and "grid_caption_5mb_peak: unaliased_mb aliased_mb ratio".
//
// Then texts of many kinds, each in a result of its own: ASCII, accented Latin, one text on every row, CJK,
// Cyrillic, Greek with Hangul and kana, Arabic, Hebrew among Latin words, Devanagari with Thai, emoji
// sequences, 300-character texts the grid shows cut, 1,000 rows of 2,000 accented texts, 1,000,000 rows of 5
// columns of them all mixed, and texts full of ligatures in Fira Code. Each is opened in a shown grid with
// its column fit and a paint, against the plain C API stepping the same statement and reading every value as
// text, in a process of its own. Each column has one markedly wider text well inside it, and the line says
// when the fit left it cut. Prints "grid_text_<kind>: ours_ms floor_ms ratio", whether ours meets the aim
// of at most 4 x floor + 300 ms, and the runs the medians are of: as many as fit in 30 s at the pace of the
// first, up to 3 after it, or the first alone. A kind whose opens run past 120 s in all is stopped and its
// line reads ">120000"; one whose font is missing is skipped.
//
// Usage: bench_result_grid [folder [case ...]]   (the databases are built once and kept in the folder, by
// default the temp folder; the cases are peak, load, wide, caption and text, all of them when none is named;
// "text-<kind>" runs one kind of text, as "text-cjk")

#include "BenchSupport.h"
#include "database/SQLiteConnectProp.h"
#include "platform/ModalRunner.h"
#include "ui/dialogs/SpTBXDialogs.h"
#include "ui/query/frData.h"
#include "ui/query/xMemData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <sqlite3.h>
#include <string>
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

// Texts of many kinds, each in a result of its own, opened in a shown grid with its column fit and a paint.

constexpr qint64 TextRowCount = 200'000;
// The time a kind's runs may take together, at the pace of its first: a kind whose first open takes over
// 15 s is measured by that open alone.
constexpr double TextBudgetMs = 30'000;
// A kind whose opens of the grid have not ended this long after they began is stopped.
constexpr int TextLimitMs = 120'000;
const char* const TextStatement = "select * from t";

// A number that follows from the row, the column and the salt in no visible pattern, the same on every run.
quint64 Mix(qint64 row, int column, int salt) {
    quint64 x = static_cast<quint64>(row) * 0x9E3779B97F4A7C15ull +
                static_cast<quint64>(column) * 0xBF58476D1CE4E5B9ull +
                static_cast<quint64>(salt) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    x *= 0xD6E8FEB86659FD93ull;
    return x ^ (x >> 32);
}

// As many words as Count, picked from the list by the row and the column and joined by spaces; a number
// follows the last.
std::string Words(std::span<const char* const> words, qint64 row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += words[Mix(row, column, i) % words.size()];
        text += ' ';
    }
    return text + std::to_string(Mix(row, column, count) % 100000);
}

std::string AsciiText(qint64 row, int column) {
    static const char* const words[] = {"alpha", "Bravo", "charlie", "DELTA",  "echo", "foxtrot",
                                        "golf",  "HOTEL", "india",   "juliet", "kilo", "lima",
                                        "mike",  "NOV",   "oscar",   "papa",   "WWW",  "iii"};
    return Words(words, row, column, 2 + static_cast<int>(row % 3));
}

std::string LatinText(qint64 row, int column) {
    static const char* const names[] = {"Müller",   "Jürgen", "Søren",  "François", "Łódź",      "Ñandú",
                                        "Ångström", "Dvořák", "Škoda",  "Göteborg", "Kraków",    "Þórshöfn",
                                        "Straße",   "Œuvre",  "Ørsted", "Çelik",    "Reykjavík", "São Paulo"};
    static const char* const words[] = {"naïve",       "café",    "façade", "déjà vu",    "crème brûlée",
                                        "smörgåsbord", "über",    "señor",  "jalapeño",   "coöperate",
                                        "résumé",      "fiancée", "piñata", "Ærøskøbing", "élève",
                                        "garçon",      "Zürich",  "mañana"};
    if (row % 2 == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%07lld", names[Mix(row, column, 0) % std::size(names)],
                      static_cast<long long>(row));
        return text;
    }
    return Words(words, row, column, 2 + static_cast<int>(row % 3));
}

std::string RepeatedText(qint64, int) {
    return "Ærøskøbing — naïve café «Straße» №42";
}

std::string CjkText(qint64 row, int column) {
    static const char* const words[] = {"東京都",   "大阪府",   "株式会社", "データベース", "テーブル",
                                        "検索結果", "の",       "は",       "を",           "ファイル",
                                        "開く",     "中文字符", "漢字",     "ひらがな",     "カタカナ",
                                        "日本語",   "情報",     "管理",     "表示",         "設定"};
    return Words(words, row, column, 2 + static_cast<int>(row % 4));
}

std::string CyrillicText(qint64 row, int column) {
    static const char* const words[] = {"Москва",  "Санкт-Петербург", "Новосибирск", "база",      "данных",
                                        "таблица", "Щёлково",         "Жуковский",   "Ярославль", "строка",
                                        "поле",    "значение",        "Хабаровск",   "Юлия",      "Эльбрус",
                                        "Ёлка"};
    return Words(words, row, column, 2 + static_cast<int>(row % 3));
}

// Greek in the first column; Hangul and kana mixed in the second.
std::string GreekHangulKanaText(qint64 row, int column) {
    static const char* const greek[] = {"Αθήνα", "Θεσσαλονίκη", "βάση",  "δεδομένων", "πίνακας", "Ψυχή",
                                        "Ωμέγα", "ελληνικά",    "ξένος", "Ζάκυνθος",  "φως",     "γλώσσα"};
    static const char* const hangulKana[] = {"서울특별시", "데이터베이스", "테이블",   "한국어",
                                             "검색",       "결과",         "カタカナ", "ひらがな",
                                             "ソウル",     "の",           "ファイル", "값"};
    return column == 0 ? Words(greek, row, column, 2 + static_cast<int>(row % 3))
                       : Words(hangulKana, row, column, 2 + static_cast<int>(row % 3));
}

std::string ArabicText(qint64 row, int column) {
    static const char* const words[] = {"قاعدة",   "البيانات", "جدول", "القاهرة", "الرياض", "مرحبا",
                                        "بالعالم", "عمود",     "قيمة", "السلام",  "عليكم",  "١٢٣٤"};
    return Words(words, row, column, 2 + static_cast<int>(row % 3));
}

// Right-to-left words with left-to-right words and numbers among them.
std::string HebrewLatinText(qint64 row, int column) {
    static const char* const words[] = {"שלום",   "עולם",  "ירושלים", "תל אביב", "מסד נתונים", "טבלה",
                                        "SQLite", "table", "Qt 6.4",  "OK",      "version",    "עמודה"};
    return Words(words, row, column, 3 + static_cast<int>(row % 3));
}

// Devanagari in the first column; Thai in the second.
std::string DevanagariThaiText(qint64 row, int column) {
    static const char* const devanagari[] = {"नमस्ते",   "दुनिया",  "डेटाबेस", "तालिका", "हिन्दी",
                                             "क्षत्रिय", "श्रीमान", "मुंबई",   "दिल्ली",  "स्वतंत्रता"};
    static const char* const thai[] = {"สวัสดี",    "ชาวโลก", "ฐานข้อมูล", "ตาราง", "กรุงเทพมหานคร",
                                       "ภาษาไทย", "น้ำ",     "ผู้ใช้",     "ค่า",    "คอลัมน์"};
    return column == 0 ? Words(devanagari, row, column, 2 + static_cast<int>(row % 3))
                       : Words(thai, row, column, 2 + static_cast<int>(row % 3));
}

// Emoji sequences: families joined by ZWJ, flags, skin tones, keycaps, a word between them.
std::string EmojiText(qint64 row, int column) {
    static const char* const words[] = {
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", // family: man, woman, girl, boy
        "\U0001F469\u200D\U0001F469\u200D\U0001F466",                 // family: woman, woman, boy
        "\U0001F1EB\U0001F1F7",                                       // flag: France
        "\U0001F1EF\U0001F1F5",                                       // flag: Japan
        "\U0001F3F4\u200D\u2620\uFE0F",                               // pirate flag
        "\U0001F3F3\uFE0F\u200D\U0001F308",                           // rainbow flag
        "\U0001F44D\U0001F3FD",                                       // thumbs up, medium skin tone
        "\U0001F44B\U0001F3FF",                                       // waving hand, dark skin tone
        "\U0001F9D1\U0001F3FB\u200D\U0001F4BB",                       // technologist, light skin tone
        "\U0001F469\U0001F3FE\u200D\U0001F680",                       // astronaut, medium-dark skin tone
        "1\uFE0F\u20E3",                                              // keycap 1
        "#\uFE0F\u20E3",                                              // keycap #
        "\U0001F600",                                                 // grinning face
        "\u2764\uFE0F",                                               // red heart
        "\U0001F408\u200D\u2B1B",                                     // black cat
        "ok"};
    return Words(words, row, column, 2 + static_cast<int>(row % 3));
}

// 300 characters, so the grid shows the first 255 and "…"; the wide text is of wide letters only.
std::string CutAsciiText(qint64 row, int column) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ilt.,0123456789";
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += letters[Mix(row, column, i) % (sizeof letters - 1)];
    return text;
}

std::string WideCutAsciiText(qint64, int) {
    return std::string(300, 'W');
}

// 300 characters, half of them Han or kana and the rest ASCII; the wide text is all Han.
std::string CutCjkText(qint64 row, int column) {
    static const char* const wide[] = {"東", "京", "都", "大", "阪", "府", "株", "式",
                                       "会", "社", "漢", "字", "情", "報", "管", "理",
                                       "表", "示", "設", "定", "の", "は", "カ", "ナ"};
    static const char narrow[] = "abcdefghij0123456789";
    std::string text;
    for (int i = 0; i < 300; ++i) {
        const quint64 m = Mix(row, column, i);
        if (m % 2 == 0)
            text += narrow[(m / 2) % (sizeof narrow - 1)];
        else
            text += wide[(m / 2) % std::size(wide)];
    }
    return text;
}

std::string WideCutCjkText(qint64 row, int column) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += (Mix(row, column, i) % 2) ? "漢" : "東";
    return text;
}

std::string AccentedShortText(qint64 row, int column) {
    char text[32];
    std::snprintf(text, sizeof text, "é%lld_%d", static_cast<long long>(row), column);
    return text;
}

// Every column mixes the kinds above that are not cut.
std::string MixedText(qint64 row, int column) {
    static std::string (*const kinds[])(qint64, int) = {AsciiText,       LatinText,           CjkText,
                                                        CyrillicText,    GreekHangulKanaText, ArabicText,
                                                        HebrewLatinText, DevanagariThaiText,  EmojiText};
    return kinds[Mix(row, column, 99) % std::size(kinds)](row, column);
}

// Texts full of what a coding font joins into one glyph ("->", "==", "...") and of "ffi".
std::string LigatureText(qint64 row, int column) {
    static const char* const words[] = {"a->b",   "x==y",   "i!=j",  "p<=q", "r>=s", "f=>g", "...", "office",
                                        "affine", "waffle", "::std", "//",   "<->",  "===",  "www", "&&||"};
    return Words(words, row, column, 3 + static_cast<int>(row % 3));
}

// One kind of text: its result's size, how its cells read, and the font the grid shows it in.
struct TextKind {
    const char* Name; // the figure is "grid_text_" and the name
    qint64 Rows;
    int Columns;
    std::string (*Text)(qint64 row, int column);
    // The markedly wider text of each column's wide row; null for the row's own text four times over.
    std::string (*WideText)(qint64 row, int column) = nullptr;
    // The family the grid is shown in; null for the grid's own font. The kind is skipped without it.
    const char* Font = nullptr;
    // A family the texts need to be drawn as users see them; its absence is noted on the figure's line.
    const char* Needs = nullptr;
};

const TextKind TextKinds[] = {
    {.Name = "ascii", .Rows = TextRowCount, .Columns = 1, .Text = AsciiText},
    {.Name = "latin", .Rows = TextRowCount, .Columns = 1, .Text = LatinText},
    {.Name = "repeated", .Rows = TextRowCount, .Columns = 1, .Text = RepeatedText},
    {.Name = "cjk", .Rows = TextRowCount, .Columns = 1, .Text = CjkText},
    {.Name = "cyrillic", .Rows = TextRowCount, .Columns = 1, .Text = CyrillicText},
    {.Name = "greek_hangul_kana", .Rows = TextRowCount, .Columns = 2, .Text = GreekHangulKanaText},
    {.Name = "arabic", .Rows = TextRowCount, .Columns = 1, .Text = ArabicText},
    {.Name = "hebrew_latin", .Rows = TextRowCount, .Columns = 1, .Text = HebrewLatinText},
    {.Name = "devanagari_thai", .Rows = TextRowCount, .Columns = 2, .Text = DevanagariThaiText},
    {.Name = "emoji", .Rows = TextRowCount, .Columns = 1, .Text = EmojiText, .Needs = "Noto Color Emoji"},
    {.Name = "cut_ascii",
     .Rows = TextRowCount,
     .Columns = 1,
     .Text = CutAsciiText,
     .WideText = WideCutAsciiText},
    {.Name = "cut_cjk", .Rows = TextRowCount, .Columns = 1, .Text = CutCjkText, .WideText = WideCutCjkText},
    {.Name = "accented_1000x2000",
     .Rows = WideRowCount,
     .Columns = WideColumnCount,
     .Text = AccentedShortText},
    {.Name = "mixed_1m_x5", .Rows = PeakRowCount, .Columns = 5, .Text = MixedText},
    {.Name = "ligatures_fira_code",
     .Rows = TextRowCount,
     .Columns = 1,
     .Text = LigatureText,
     .Font = "Fira Code"},
};

// The row (from 1) whose texts are markedly wider than the others': well inside the result, where a fit
// that looks only at the first and last rows, or at every so many, does not look.
qint64 WideRow(const TextKind& kind) {
    return kind.Rows / 2 + kind.Rows / 7;
}

std::string CellText(const TextKind& kind, qint64 row, int column) {
    if (row != WideRow(kind)) return kind.Text(row, column);
    if (kind.WideText) return kind.WideText(row, column);
    const std::string text = kind.Text(row, column);
    return text + ' ' + text + ' ' + text + ' ' + text;
}

QString EnsureTextDatabase(const QString& folder, const TextKind& kind) {
    QByteArray columns;
    QByteArray parameters;
    for (int i = 0; i < kind.Columns; ++i) {
        columns += (i ? ", c" : "c") + QByteArray::number(i) + " text";
        parameters += i ? ", ?" : "?";
    }
    const QByteArray schema = "create table t (" + columns + ")";
    const QByteArray insert = "insert into t values (" + parameters + ")";
    return bench::BuildDatabaseOnce(
        QDir(folder).filePath(QStringLiteral("bench_result_grid_text_%1.db").arg(QLatin1String(kind.Name))),
        schema.constData(), insert.constData(), kind.Rows, [&kind](sqlite3_stmt* statement, qint64 row) {
            for (int i = 0; i < kind.Columns; ++i) {
                const std::string text = CellText(kind, row, i);
                sqlite3_bind_text(statement, i + 1, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        });
}

bool HasFamily(const char* family) {
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

// Whether every column is as wide as its cell in the wide row asks, as a fit over every row makes it.
bool FitsWideRow(const TDataFrame& grid, const TextKind& kind) {
    const QAbstractItemModel* model = grid.View->model();
    const int row = static_cast<int>(WideRow(kind) - 1);
    for (int column = 1; column < model->columnCount(); ++column)
        if (grid.View->columnWidth(column) < grid.View->sizeHintForIndex(model->index(row, column)).width())
            return false;
    return true;
}

// What the grid may take at most: four times the floor and 300 ms.
double TextAim(double floorMs) {
    return 4 * floorMs + 300;
}

const TextKind* FindTextKind(const QString& name) {
    for (const TextKind& kind : TextKinds)
        if (name == QLatin1String(kind.Name)) return &kind;
    return nullptr;
}

// A kind's figure, in the process of its own that MeasureTextKind starts. It first prints "floor <ms>", the
// time of one plain read, for the line MeasureTextKind prints if it has to stop the process; then the kind's
// line.
void MeasureTextKindOnce(const QString& folder, const TextKind& kind) {
    const ModalRunner::Replace loadThemAll([](QDialog&) { return int(mrOk); });
    const QString path = EnsureTextDatabase(folder, kind);
    const auto conn = Connected(path);
    sqlite3* plain = bench::OpenPlain(path);
    auto grid = ShownGrid();
    if (kind.Font) grid->setFont(QFont(QString::fromLatin1(kind.Font)));
    QElapsedTimer timer;
    timer.start();
    Sum first;
    StepPlain(plain, TextStatement, first);
    std::printf("floor %f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    std::fflush(stdout);

    const bench::BudgetedFigure measured = bench::MeasureWithin(
        3, TextBudgetMs,
        [&](Sum& sum) { OpenAndPaint(*grid, *conn, QString::fromLatin1(TextStatement), sum); },
        [&](Sum& sum) { StepPlain(plain, TextStatement, sum); });
    const bench::Figure& f = measured.Median;
    std::printf("grid_text_%s: %.3f %.3f %.2f %s (aim %.0f ms; %d run%s", kind.Name, f.Ours, f.Floor,
                f.Ours / f.Floor, f.Ours <= TextAim(f.Floor) ? "meets" : "misses", TextAim(f.Floor),
                measured.Runs, measured.Runs == 1 ? "" : "s");
    if (kind.Font) std::printf("; font %s", kind.Font);
    if (kind.Needs && !HasFamily(kind.Needs)) std::printf("; drawn without the font %s", kind.Needs);
    if (!FitsWideRow(*grid, kind)) std::printf("; WRONG FIT: a column is narrower than its widest text");
    std::printf(")\n");
    sqlite3_close(plain);
}

// The time of the floor a kind's process printed first, from the lines it has printed whole; -1 before.
double PrintedFloor(const QByteArray& output) {
    for (const QByteArray& line : output.left(output.lastIndexOf('\n')).split('\n'))
        if (line.startsWith("floor ")) return line.mid(6).toDouble();
    return -1;
}

// Runs a kind in a process of its own, so that no kind inherits another's fonts or memory, and prints its
// line. A process whose opens of the grid outlast TextLimitMs is stopped, and the line says that ours took
// longer.
void MeasureTextKind(const QString& folder, const TextKind& kind) {
    if (kind.Font && !HasFamily(kind.Font)) {
        std::printf("grid_text_%s: skipped (the font \"%s\" is not installed)\n", kind.Name, kind.Font);
        std::fflush(stdout);
        return;
    }
    EnsureTextDatabase(folder, kind); // built before the clock starts
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {folder, QStringLiteral("text-once"), QString::fromLatin1(kind.Name)});
    QByteArray output;
    while (PrintedFloor(output) < 0 && child.waitForReadyRead(TextLimitMs))
        output += child.readAllStandardOutput();
    // The first open begins once the floor is printed.
    const bool finished = child.state() == QProcess::NotRunning || child.waitForFinished(TextLimitMs);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAllStandardOutput();
    const double floor = PrintedFloor(output);
    QByteArray line;
    for (const QByteArray& printed : output.split('\n'))
        if (printed.startsWith("grid_text_")) line = printed;
    if (finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && !line.isEmpty())
        std::printf("%s\n", line.constData());
    else if (!finished && floor > 0)
        std::printf("grid_text_%s: >%d %.3f >%.2f misses (aim %.0f ms; stopped after %d s)\n", kind.Name,
                    TextLimitMs, floor, TextLimitMs / floor, TextAim(floor), TextLimitMs / 1000);
    else
        std::printf("grid_text_%s: failed\n", kind.Name);
    std::fflush(stdout);
}

// Every kind, or only those named.
void MeasureText(const QString& folder, const QStringList& names) {
    for (const QString& name : names)
        if (!FindTextKind(name)) std::printf("grid_text_%s: no such kind of text\n", qPrintable(name));
    for (const TextKind& kind : TextKinds)
        if (names.isEmpty() || names.contains(QLatin1String(kind.Name))) MeasureTextKind(folder, kind);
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

    if (cases.size() == 2 && cases[0] == QLatin1String("text-once")) {
        const TextKind* kind = FindTextKind(cases[1]);
        if (!kind) return 1;
        MeasureTextKindOnce(folder, *kind);
        return 0;
    }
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
    QStringList kinds;
    for (const QString& name : cases)
        if (name.startsWith(QLatin1String("text-"))) kinds << name.mid(5);
    if (runs("text") || !kinds.isEmpty()) MeasureText(folder, kinds);
    return 0;
}
