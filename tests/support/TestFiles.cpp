/*
 * Writes, reads and builds fixture files. Writing and building end the program through qFatal on
 * any failure, while reading answers with empty bytes instead.
 */
#include "support/TestFiles.h"

#include <QFile>
#include <QtGlobal>
#include <sqlite3.h>

void WriteTestFile(const QString& Path, const QByteArray& Data) {
    QFile file(Path);
    // A short write counts as a failure too, so a partly written fixture never stands.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Data) != Data.size())
        qFatal("cannot write test file %s", qPrintable(Path));
}

QByteArray ReadTestFile(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MakeSqliteFile(const QString& Path, const char* Sql) {
    // The old file is removed first, so the SQL always starts from an empty database.
    QFile::remove(Path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(Path).constData(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, so it is closed before qFatal. A
        // null handle means there was no memory to make one.
        const QByteArray message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        qFatal("cannot create %s: %s", qPrintable(Path), message.constData());
    }
    char* error = nullptr;
    if (sqlite3_exec(db, Sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QByteArray message = error;
        sqlite3_free(error);
        sqlite3_close(db);
        qFatal("fixture %s: %s", qPrintable(Path), message.constData());
    }
    sqlite3_close(db);
    return Path;
}

QString ShippedSchemeFolder() {
    return QStringLiteral(SOURCE_RESOURCES "/XML");
}
