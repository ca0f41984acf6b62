#include "foundation/CellText.h"

#include <algorithm>

namespace {

// The length of the first MaxChars characters of Text, a pair of surrogates kept whole.
qsizetype CutLength(const QString& Text, int MaxChars) {
    if (MaxChars < 0 || Text.size() <= MaxChars) return Text.size();
    qsizetype length = MaxChars;
    if (length > 0 && Text[length - 1].isHighSurrogate()) --length;
    return length;
}

bool IsLineBreak(char16_t c) {
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

bool NeedsMark(QChar c) {
    // Printable ASCII, the usual case, in one test.
    if (c > u'\r' && c < u'\u0085') return false;
    return c == u'\t' || IsLineBreak(c.unicode());
}

} // namespace

QString CutText(const QString& Text, int MaxChars) {
    return Text.left(CutLength(Text, MaxChars));
}

QString CutWithMark(QString Text, int MaxChars) {
    const qsizetype length = CutLength(Text, MaxChars);
    if (length == Text.size()) return Text;
    // A new string of the kept part alone: Text may hold megabytes.
    QString cut;
    cut.reserve(length + 1);
    cut.append(Text.constData(), length);
    cut.append(QChar(CutMark));
    return cut;
}

QString OneLineText(QString Text) {
    const QChar* begin = Text.constData();
    const QChar* end = begin + Text.size();
    const QChar* first = std::find_if(begin, end, NeedsMark);
    // Most cells hold a single line: they keep their text, without a copy.
    if (first == end) return Text;
    QString line;
    line.reserve(end - begin);
    line.append(begin, first - begin);
    for (const QChar* c = first; c != end; ++c) {
        if (*c == u'\t')
            line += u' ';
        else if (!IsLineBreak(c->unicode()))
            line += *c;
        else if (!(*c == u'\r' && c + 1 != end && c[1] == u'\n')) // CR LF is one break
            line += QChar(LineBreakMark);
    }
    return line;
}

QString ShownMessage(const QString& Message) {
    return CutWithMark(Message, MaxMessageChars);
}

QString ShownText(QString Text) {
    // The mark is no line break, so the kept part's lines are marked as they would be without it.
    return OneLineText(CutWithMark(std::move(Text), MaxDisplayChars));
}
