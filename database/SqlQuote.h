#pragma once

#include <QString>

// The one place where names are quoted for SQL text: always double quotes, inner double quotes doubled,
// so any name (spaces, quotes, keywords) reaches SQLite as exactly that name.
QString QuoteIdentifier(const QString& name);
