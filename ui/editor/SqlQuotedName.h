#pragma once

#include <QStringView>

// A name quoted in SQL text as SQLite reads it: in brackets, in backticks or in double quotes.
struct SqlQuotedName {
    qsizetype Opener = -1; // where its opening character stands; -1 when there is no such name
    qsizetype End = -1;    // one past its closing character; -1 when it is taken as not closed
};

// The quoted name that holds pos: pos lies after its opening character and not past its closing one. The
// text is read from its start as SQLite reads it, so a quote, bracket or backtick inside a literal, a
// comment or another name opens nothing. The name is taken as closed only when its closing character
// stands on pos's line and the rest of that line after pos, read alone, is not whole (it holds a "]" of no
// name of its own, or leaves a name open); a whole rest keeps its closing characters for its own names,
// and the opener before pos was typed in front of them.
SqlQuotedName quotedNameAt(QStringView text, qsizetype pos);
