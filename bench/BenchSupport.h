#pragma once

// What the benchmark programs share: failing on an SQLite error, a checksum both sides of a figure fold
// their reads into, the timing of ours against the floor, and the process's memory figures.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace bench {

// Stops the program with SQLite's message unless rc is a success.
inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The existing database file at Path, opened read-write through the plain C API; the caller closes it.
inline sqlite3* OpenPlain(const QString& path) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    return db;
}

// The database file at Path, built on first use: Schema runs, then Insert (one statement with parameters)
// once per row for rows 1 to Rows, with BindRow binding its parameters. It is built under a temporary name
// and renamed when complete, so a broken run never leaves a half-filled file to be reused.
inline QString BuildDatabaseOnce(const QString& path, const char* schema, const char* insert, qint64 rows,
                                 const std::function<void(sqlite3_stmt*, qint64 row)>& bindRow) {
    if (QFile::exists(path)) return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    std::printf("building %s ...\n", qPrintable(path));
    std::fflush(stdout);
    sqlite3* db = nullptr;
    Check(sqlite3_open(QFile::encodeName(building).constData(), &db), db);
    Check(sqlite3_exec(db, "pragma journal_mode = off; pragma synchronous = off", nullptr, nullptr, nullptr),
          db);
    Check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, insert, -1, &statement, nullptr), db);
    for (qint64 row = 1; row <= rows; ++row) {
        bindRow(statement, row);
        Check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    QFile::rename(building, path);
    return path;
}

// Both sides of a figure fold what they read into one of these, so neither side's reads can be skipped
// and both must have read the same.
struct Sum {
    quint64 Value = 0;
    void Add(quint64 v) { Value = Value * 31 + v; }
};

struct Figure {
    double Ours;
    double Floor;
};

// Times one run of ours and one of the floor, in turn so both see the same cache state, adding each time to
// its list; stops the program when the two sides read different values.
inline void TimeBoth(const std::function<void(Sum&)>& ours, const std::function<void(Sum&)>& floor,
                     std::vector<double>& oursMs, std::vector<double>& floorMs) {
    QElapsedTimer timer;
    Sum s1, s2;
    timer.start();
    ours(s1);
    oursMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    floor(s2);
    floorMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (s1.Value != s2.Value) {
        std::fprintf(stderr, "the two sides read different values\n");
        std::exit(1);
    }
}

inline Figure Medians(std::vector<double>& oursMs, std::vector<double>& floorMs) {
    std::sort(oursMs.begin(), oursMs.end());
    std::sort(floorMs.begin(), floorMs.end());
    return {oursMs[oursMs.size() / 2], floorMs[floorMs.size() / 2]};
}

// The median time of several runs, after a run of each side to warm up.
inline Figure Measure(int runs, const std::function<void(Sum&)>& ours,
                      const std::function<void(Sum&)>& floor) {
    Sum warmOurs, warmFloor;
    ours(warmOurs);
    floor(warmFloor);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r)
        TimeBoth(ours, floor, a, b);
    return Medians(a, b);
}

// A figure and the number of runs it is the median of.
struct BudgetedFigure {
    Figure Median;
    int Runs;
};

// Measure for a side that may take minutes: the warm-up is timed too, and the runs are as many as fit in
// BudgetMs with it at its pace, at most Runs after it. When no run fits beside it, the warm-up is the one
// run: what it pays for first use is small beside a time that long.
inline BudgetedFigure MeasureWithin(int runs, double budgetMs, const std::function<void(Sum&)>& ours,
                                    const std::function<void(Sum&)>& floor) {
    std::vector<double> a, b;
    TimeBoth(ours, floor, a, b);
    const int more = std::clamp(static_cast<int>(budgetMs / std::max(a[0], 1.0)) - 1, 0, runs);
    if (more > 0) {
        a.clear();
        b.clear();
        for (int r = 0; r < more; ++r)
            TimeBoth(ours, floor, a, b);
    }
    return {Medians(a, b), static_cast<int>(a.size())};
}

// A figure of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline qint64 StatusKilobytes(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    qint64 value = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':')
            value = std::atoll(line + length + 1);
    std::fclose(status);
    return value;
}

// The folder of the scheme file shipped with the program, in the source tree.
inline QString SchemeFolder() {
    return QStringLiteral(SOURCE_RESOURCES "/XML");
}

// "name: ours_ms floor_ms ratio"
inline void Print(const char* name, const Figure& f) {
    std::printf("%s: %.3f %.3f %.2f\n", name, f.Ours, f.Floor, f.Ours / f.Floor);
}

} // namespace bench
