#pragma once

#include <QString>

// The one place where names are quoted for SQL text: always double quotes, inner double quotes doubled,
// so any name (spaces, quotes, keywords) reaches SQLite as exactly that name.
QString QuoteIdentifier(const QString& name);

// The name as it is when SQLite reads it unquoted as that name, else quoted by QuoteIdentifier. A name
// stands unquoted when it is an ASCII letter or "_" followed by ASCII letters, digits and "_", and is none
// of SQLite's keywords in any letter case. Quoting is never wrong; so names that SQLite would also take
// unquoted in some places (letters beyond ASCII, "$", keywords it falls back from) are quoted too.
QString QuoteIdentifierIfNeeded(const QString& name);
