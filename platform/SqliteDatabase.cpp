#include "platform/SqliteDatabase.h"

#include "foundation/TextKit.h"

#include <algorithm>
#include <limits>
#include <sqlite3.h>

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

void RaiseSqliteError(sqlite3* db) {
    throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

bool HasStatement(std::string_view utf8) {
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const char c = utf8[i];
        if (c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (c == '-' && i + 1 < n && utf8[i + 1] == '-') {
            const size_t eol = utf8.find('\n', i + 2);
            i = eol == std::string_view::npos ? n : eol + 1;
        } else if (c == '/' && i + 1 < n && utf8[i + 1] == '*') {
            const size_t close = utf8.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
        } else {
            return true;
        }
    }
    return false;
}

void RunToEnd(sqlite3* db, sqlite3_stmt* statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) RaiseSqliteError(db);
}

SqliteStatementPtr PrepareLastStatement(sqlite3* db, std::string_view utf8) {
    // SQLite reads a text only up to its first NUL byte; whatever follows is not SQL.
    utf8 = utf8.substr(0, utf8.find('\0'));
    const char* rest = utf8.data();
    const char* const end = utf8.data() + utf8.size();
    while (HasStatement(std::string_view(rest, static_cast<size_t>(end - rest)))) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // A length beyond int is clamped, so SQLite refuses the text as too long instead of running a cut
        // one.
        const int length = static_cast<int>(std::min<ptrdiff_t>(end - rest, std::numeric_limits<int>::max()));
        const int rc = sqlite3_prepare_v2(db, rest, length, &raw, &tail);
        SqliteStatementPtr statement(raw);
        if (rc != SQLITE_OK) RaiseSqliteError(db);
        if (!statement && tail == rest) break; // nothing SQLite could read as a statement
        rest = tail ? tail : end;
        if (!statement) continue;
        if (!HasStatement(std::string_view(rest, static_cast<size_t>(end - rest)))) return statement;
        RunToEnd(db, statement.get());
    }
    throw EDatabaseError(QStringLiteral("Empty SQL Statement"));
}

void SqliteDatabase::SetConnected(bool value) {
    if (!value) {
        FHandle.reset();
        return;
    }
    if (FHandle) return;
    const auto fail = [this] {
        throw EDatabaseError(
            QStringLiteral("Cannot open file %1").arg(TextKit::ShowKeptBytes(FDatabaseName)));
    };
    // An empty name would make SQLite open a private temporary database, where the user's writes vanish.
    if (FDatabaseName.isEmpty()) fail();
    sqlite3* raw = nullptr;
    // A name read from the server list with bytes that are not UTF-8 (see TextKit::DecodeKeepingBytes)
    // names the file of those bytes.
    QByteArray path = TextKit::EncodeKeepingBytes(FDatabaseName);
    // SQLite gives some relative names a meaning of their own: ":memory:" is a private memory database
    // and a name beginning with "file:" a URI, whose options could ask for the file to be created. Written
    // as a path from the current folder, every name is just a file.
    if (!path.startsWith('/')) path.prepend("./");
    // The program uses a connection on one thread only, so SQLite's lock around every call on it, taken once
    // per value read, is left out.
    const int rc =
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle handle(raw, [](sqlite3* db) { sqlite3_close_v2(db); });
    if (rc != SQLITE_OK) fail();
    sqlite3_extended_result_codes(raw, 1);
    // SQLite opens any file without reading it. Reading the schema once makes a file that is not a database,
    // or a damaged copy, fail here with the file's name and SQLite's own text, and leaves the database
    // closed; an empty file is an empty database.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDatabaseError(
            QStringLiteral("Cannot open file %1: %2.")
                .arg(TextKit::ShowKeptBytes(FDatabaseName), QString::fromUtf8(sqlite3_errmsg(raw))));
    FHandle = std::move(handle);
}

SqliteHandle SqliteDatabase::EnsureOpen() {
    SetConnected(true);
    return FHandle;
}

void SqliteDatabase::Execute(const QString& sql) {
    if (!FHandle) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed database"));
    const QByteArray utf8 = sql.toUtf8();
    const SqliteStatementPtr last =
        PrepareLastStatement(FHandle.get(), std::string_view(utf8.constData(), utf8.size()));
    RunToEnd(FHandle.get(), last.get());
}
