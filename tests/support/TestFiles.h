#pragma once

#include <QByteArray>
#include <QString>

// File helpers shared by the tests. Each fails the whole test program (qFatal) when the file system
// refuses, so a fixture that was not made never passes for an empty one.

// Writes Data to Path, replacing the file (an empty file without Data).
void WriteTestFile(const QString& Path, const QByteArray& Data = QByteArray());

// The whole content of Path; empty when it cannot be read.
QByteArray ReadTestFile(const QString& Path);

// Makes (or replaces) the SQLite database file Path from SQL text with the plain C API, so the code under
// test reads a file it did not write itself. Returns Path.
QString MakeSqliteFile(const QString& Path, const char* Sql);

// The folder of the scheme file shipped with the program, in the source tree.
QString ShippedSchemeFolder();
