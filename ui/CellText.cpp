/*
 * Turns cell values into grid text: CutText shortens a text without splitting a surrogate pair,
 * and OneLineText flattens one to a single line, with each line break (CR LF counted once) shown
 * as LineBreakMark and each tab as a space.
 */
#include "ui/CellText.h"

#include <algorithm>

namespace {

// True for LF, vertical tab, form feed and CR (U+000A to U+000D), and for NEL, the line separator
// and the paragraph separator.
bool IsLineBreak(char16_t c) {
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// Tabs are marked too, so that a cell holding only a tab still takes the rebuilding path.
bool NeedsMark(QChar c) {
    return IsLineBreak(c.unicode()) || c == u'\t';
}

} // namespace

QString CutText(const QString& Text, int MaxChars) {
    if (Text.size() <= MaxChars) return Text;
    qsizetype length = MaxChars;
    // A cut that would end on the first half of a pair drops that half as well; e.g. with MaxChars
    // 5 and a high surrogate at index 4, the result keeps 4 units.
    if (length > 0 && Text[length - 1].isHighSurrogate()) --length;
    return Text.left(length);
}

QString OneLineText(QString Text) {
    // Most cells hold a single line: they go back untouched, without a copy.
    const auto first = std::find_if(Text.cbegin(), Text.cend(), NeedsMark);
    if (first == Text.cend()) return Text;
    QString line;
    // Each unit of Text gives at most one unit of the result, so this reserve is always enough.
    line.reserve(Text.size());
    // Everything before the first tab or break is copied in one piece.
    line.append(QStringView(Text.cbegin(), first));
    for (auto c = first; c != Text.cend(); ++c) {
        // Example: "a\tb\r\nc" gives "a b", one mark, then "c"; the CR is skipped, and the LF that
        // follows it adds the mark.
        if (*c == u'\t')
            line += u' ';
        else if (!IsLineBreak(c->unicode()))
            line += *c;
        else if (!(*c == u'\r' && c + 1 != Text.cend() && c[1] == u'\n')) // CR LF is one break
            line += QChar(LineBreakMark);
    }
    return line;
}
