#pragma once

#include "foundation/Exceptions.h"

#include <QString>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the database layer; SQLite's own error text is carried unchanged.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The database handle is shared: the database object and every open dataset over it hold it, so the
// handle outlives whoever closes the database while a dataset is still being read.
using SqliteHandle = std::shared_ptr<sqlite3>;

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};
// Every prepared statement is owned by one of these, so it is finalised on every path.
using SqliteStatementPtr = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Splits a text of statements and runs all but the last: prepares each statement of the UTF-8 text in
// turn; every statement that is followed by another one is stepped to its end; the last one is returned
// prepared and not stepped. An error stops the run with SQLite's text. A text without any statement
// fails with "Empty SQL Statement".
SqliteStatementPtr PrepareLastStatement(sqlite3* db, std::string_view utf8);

// Steps a prepared statement until it is done; raises SQLite's error text on failure.
void RunToEnd(sqlite3* db, sqlite3_stmt* statement);

// True when the UTF-8 text holds something other than white space, comments and semicolons.
bool HasStatement(std::string_view utf8);

// SQLite's error text for the handle, as the exception raised to the caller.
[[noreturn]] void RaiseSqliteError(sqlite3* db);

// One SQLite database file, opened for reading and writing and never created.
class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const QString& DatabaseName() const noexcept { return FDatabaseName; }
    void SetDatabaseName(const QString& name) { FDatabaseName = name; }

    bool Connected() const noexcept { return FHandle != nullptr; }
    // True opens the file under DatabaseName ("Cannot open file %s" when it cannot be opened or the name
    // is empty) and reads its schema ("Cannot open file %s: " and SQLite's text when that fails: "file is
    // not a database" ...); it stays closed on failure. False releases this object's hold on the handle.
    void SetConnected(bool value);

    // The open handle; opens the file under DatabaseName first when the database is closed.
    SqliteHandle EnsureOpen();
    // The open handle, or null when closed.
    const SqliteHandle& Handle() const noexcept { return FHandle; }

    // Runs every statement of the text in order; "Cannot perform this operation on a closed database"
    // when closed.
    void Execute(const QString& sql);

private:
    QString FDatabaseName;
    SqliteHandle FHandle;
};
