/*
 * Quotes SQL identifiers, either always in double quotes or only when a name is not a plain ASCII
 * word or is an SQLite keyword.
 */
#include "database/SqlQuote.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

bool IsPlainStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsPlainChar(QChar c) {
    return IsPlainStart(c) || (c >= u'0' && c <= u'9');
}

} // namespace

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    // Example: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString QuoteIdentifierIfNeeded(const QString& name) {
    // Example: "my_table" stays plain; "2x", "a-b" and the empty name are quoted.
    const bool plain = !name.isEmpty() && IsPlainStart(name.front()) &&
                       std::all_of(name.begin() + 1, name.end(), IsPlainChar);
    if (!plain) return QuoteIdentifier(name);
    // Plain names are ASCII, so their Latin-1 bytes are SQLite's UTF-8.
    const QByteArray bytes = name.toLatin1();
    // A nonzero result from sqlite3_keyword_check means a keyword, so select comes back quoted.
    return sqlite3_keyword_check(bytes.constData(), int(bytes.size())) ? QuoteIdentifier(name) : name;
}
