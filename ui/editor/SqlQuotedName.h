#pragma once

#include <QStringView>

// A name quoted in SQL text as SQLite reads it: in brackets, in backticks or in double quotes.
struct SqlQuotedName {
    qsizetype Opener = -1; // where its opening character stands; -1 when there is no such name
    qsizetype End = -1;    // one past its closing character; -1 when it is taken as not closed
};

// The quoted name that holds pos: pos lies after its opening character and not past its closing one. The
// text is read from its start as SQLite reads it, so a quote, bracket or backtick inside a literal, a
// comment or another name opens nothing, and the name ends where SQLite closes it. When the text from pos
// on reads whole by itself (every literal and name in it closed, no "]" outside a name), the opener was
// typed in front of that text and the name is taken as not closed; unless the text after the closing
// character reads whole too and that character follows right after the word at pos.
SqlQuotedName quotedNameAt(QStringView text, qsizetype pos);
// The quoted name whose opening character stands at pos, closed where SQLite closes it.
SqlQuotedName quotedNameOpeningAt(QStringView text, qsizetype pos);
