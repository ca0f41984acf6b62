#include "ui/editor/SQLLexer.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsWordStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Letters and digits of any script continue a name.
bool IsWordChar(char16_t c) {
    if (c < 0x80) return IsWordStart(c) || IsDigit(c);
    return QChar(c).isLetterOrNumber();
}

bool IsSymbolChar(char16_t c) {
    switch (c) {
    case u'/':
    case u',':
    case u'.':
    case u';':
    case u':':
    case u'(':
    case u')':
    case u'=':
    case u'<':
    case u'>':
    case u'+':
    case u'-':
    case u'*':
    case u'@':
        return true;
    default:
        return false;
    }
}

bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

bool StartsComment(QStringView text, qsizetype pos) {
    return text[pos] == u'/' && pos + 1 < text.size() && text[pos + 1] == u'*';
}

bool StartsLineComment(QStringView text, qsizetype pos) {
    return text[pos] == u'-' && pos + 1 < text.size() && text[pos + 1] == u'-';
}

// Where the literal or quoted name that starts before `from` ends: after its closing quote (a doubled one
// stands for the character), or at the end of the text.
qsizetype QuoteTailEnd(QStringView text, qsizetype from, char16_t quote) {
    const qsizetype n = text.size();
    for (qsizetype pos = from; pos < n; ++pos) {
        if (text[pos] != quote) continue;
        if (pos + 1 < n && text[pos + 1] == quote)
            ++pos;
        else
            return pos + 1;
    }
    return n;
}

// Where the comment that starts before `from` ends: after its "*/", or at the end of the text.
qsizetype CommentTailEnd(QStringView text, qsizetype from) {
    const qsizetype close = text.indexOf(u"*/", from);
    return close < 0 ? text.size() : close + 2;
}

// The end of an exponent (e, an optional sign, digits) at Pos, or -1.
qsizetype ExponentEnd(QStringView text, qsizetype pos) {
    const qsizetype n = text.size();
    if (pos >= n || (text[pos] != u'e' && text[pos] != u'E')) return -1;
    ++pos;
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-')) ++pos;
    if (pos >= n || !IsDigit(text[pos].unicode())) return -1;
    while (pos < n && IsDigit(text[pos].unicode()))
        ++pos;
    return pos;
}

qsizetype NumberEnd(QStringView text, qsizetype pos, SqlTokenType& type) {
    const qsizetype n = text.size();
    const qsizetype start = pos;
    while (pos < n && IsDigit(text[pos].unicode()))
        ++pos;
    if (pos + 1 < n && text[pos] == u'.' && IsDigit(text[pos + 1].unicode())) {
        pos += 2;
        while (pos < n && IsDigit(text[pos].unicode()))
            ++pos;
        const qsizetype exponent = ExponentEnd(text, pos);
        type = SqlTokenType::FloatConst;
        return exponent > 0 ? exponent : pos;
    }
    // Without a point the exponent needs two digits before it: "12e3" is a float, "1e3" the integer 1.
    if (pos - start >= 2) {
        const qsizetype exponent = ExponentEnd(text, pos);
        if (exponent > 0) {
            type = SqlTokenType::FloatConst;
            return exponent;
        }
    }
    type = SqlTokenType::IntegerConst;
    return pos;
}

// The end of the token that starts at Pos (its type not yet told from the word lists), or -1.
qsizetype MatchAt(QStringView text, qsizetype pos, SqlTokenType& type) {
    const qsizetype n = text.size();
    const char16_t c = text[pos].unicode();
    // SQLite's string literals (single quotes) and quoted names (double quotes) run to their closing quote,
    // across lines; a doubled quote stands for one inside.
    if (c == u'"' || c == u'\'') {
        type = SqlTokenType::String;
        return QuoteTailEnd(text, pos + 1, c);
    }
    if (IsWordStart(c)) {
        qsizetype end = pos + 1;
        while (end < n && IsWordChar(text[end].unicode()))
            ++end;
        type = SqlTokenType::Identifier;
        return end;
    }
    if (IsDigit(c)) return NumberEnd(text, pos, type);
    if (StartsComment(text, pos)) {
        type = SqlTokenType::Comment;
        return CommentTailEnd(text, pos + 2);
    }
    // SQLite's line comments: from "--" to the end of the line.
    if (StartsLineComment(text, pos)) {
        type = SqlTokenType::Comment;
        return SqlLineEnd(text, pos + 2);
    }
    if (IsSymbolChar(c)) {
        // A run of symbols ends before a comment, so "(/* x */" and "x=1;-- note" show their comments.
        qsizetype end = pos + 1;
        while (end < n && IsSymbolChar(text[end].unicode()) && !StartsComment(text, end) &&
               !StartsLineComment(text, end))
            ++end;
        type = SqlTokenType::Symbol;
        return end;
    }
    return -1;
}

bool IsFromWord(QStringView word) {
    return word.compare(u"from", Qt::CaseInsensitive) == 0;
}

} // namespace

qsizetype SqlLineEnd(QStringView Text, qsizetype From) {
    while (From < Text.size() && !IsLineBreak(Text[From].unicode()))
        ++From;
    return From;
}

// --- SqlWordSet

void SqlWordSet::AddFolded(const QString& Folded) {
    bool ascii = std::all_of(Folded.begin(), Folded.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        FAscii.insert(Folded.toLatin1().toStdString());
    else
        FOther.insert(Folded);
}

void SqlWordSet::Add(QStringView Word) {
    if (!Word.isEmpty()) AddFolded(Word.toString().toCaseFolded());
}

void SqlWordSet::Assign(const QStringList& Words) {
    FAscii.clear();
    FOther.clear();
    for (const QString& word : Words)
        Add(word);
}

bool SqlWordSet::Contains(QStringView Word) const {
    constexpr qsizetype MaxQuick = 64;
    if (Word.size() <= MaxQuick) {
        char lower[MaxQuick];
        bool ascii = true;
        for (qsizetype i = 0; i < Word.size(); ++i) {
            const char16_t c = Word[i].unicode();
            if (c >= 0x80) {
                ascii = false;
                break;
            }
            lower[i] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
        }
        if (ascii) return FAscii.find(std::string_view(lower, size_t(Word.size()))) != FAscii.end();
    }
    // Case folding can turn letters beyond ASCII into ASCII ones, so the folded word may still be ASCII.
    const QString folded = Word.toString().toCaseFolded();
    bool ascii = std::all_of(folded.begin(), folded.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return FAscii.find(folded.toLatin1().toStdString()) != FAscii.end();
    return FOther.contains(folded);
}

// --- SqlParse

QStringView SqlParse::TokenText(int Index) const {
    const SqlToken& token = Tokens[size_t(Index)];
    return QStringView(Text).mid(token.Start, token.End - token.Start);
}

int SqlParse::LastTokenStartingAt(qsizetype Pos) const {
    auto after = std::upper_bound(Tokens.begin(), Tokens.end(), Pos,
                                  [](qsizetype pos, const SqlToken& token) { return pos < token.Start; });
    return int(after - Tokens.begin()) - 1;
}

int SqlParse::RangeAt(qsizetype Pos) const {
    // Ranges open in text order; the last one opened at or before Pos is the innermost candidate.
    auto after =
        std::upper_bound(Ranges.begin(), Ranges.end(), Pos, [this](qsizetype pos, const SqlRange& r) {
            return pos < Tokens[size_t(r.FirstToken)].Start;
        });
    int index = int(after - Ranges.begin()) - 1;
    if (index < 0) return -1;
    const SqlRange& range = Ranges[size_t(index)];
    if (range.Kind == SqlRangeKind::Comment && Pos >= Tokens[size_t(range.LastToken)].End)
        return range.Parent;
    return index;
}

bool SqlParse::InRuleRange(int Range, SqlRangeKind Kind) const {
    for (; Range >= 0; Range = Ranges[size_t(Range)].Parent)
        if (Ranges[size_t(Range)].Kind == Kind) return true;
    return false;
}

// --- SqlLineState

int SqlLineState::Pack() const {
    const int quote = InQuote == u'\'' ? 1 : InQuote == u'"' ? 2 : 0;
    return int(InComment) | int(SectionOpen) << 1 | int(CommentRunOpen) << 2 | int(TokenEnds) << 3 |
           quote << 4;
}

SqlLineState SqlLineState::Unpack(int Value) {
    const int quote = (Value >> 4) & 3;
    return {bool(Value & 1), bool(Value & 2), bool(Value & 4), bool(Value & 8),
            quote == 1   ? u'\''
            : quote == 2 ? u'"'
                         : u'\0'};
}

// --- SqlLexer

SqlLexer::SqlLexer() {
    FSections.Assign({QStringLiteral("from"), QStringLiteral("group"), QStringLiteral("having"),
                      QStringLiteral("order"), QStringLiteral("select"), QStringLiteral("where")});
}

void SqlLexer::SetKeywords(const QStringList& Words) {
    FKeywords.Assign(Words);
}

SqlTokenType SqlLexer::WordType(QStringView Word) const {
    if (FSections.Contains(Word)) return SqlTokenType::Section;
    if (FKeywords.Contains(Word)) return SqlTokenType::Keyword;
    return SqlTokenType::Identifier;
}

bool SqlLexer::NextToken(QStringView Text, qsizetype From, SqlToken& Token) const {
    for (qsizetype pos = From; pos < Text.size(); ++pos) {
        SqlTokenType type;
        const qsizetype end = MatchAt(Text, pos, type);
        if (end < 0) continue;
        if (type == SqlTokenType::Identifier) type = WordType(Text.mid(pos, end - pos));
        Token = {pos, end, type};
        return true;
    }
    return false;
}

SqlParse SqlLexer::Parse(const QString& Text) const {
    SqlParse parse;
    parse.Text = Text;
    int section = -1;
    int comments = -1;
    auto open = [&](SqlRangeKind kind, int token, int parent) {
        parse.Ranges.push_back({kind, token, token, parent});
        return int(parse.Ranges.size()) - 1;
    };
    // The aliases: an identifier directly after another and before a section word or a comma; comments
    // between them do not count.
    int before = -1;
    int last = -1;
    bool lastInFrom = false;
    bool inFrom = false;

    SqlToken token;
    for (qsizetype pos = 0; NextToken(Text, pos, token); pos = token.End) {
        const int index = int(parse.Tokens.size());
        parse.Tokens.push_back(token);
        if (token.Type == SqlTokenType::Comment) {
            if (comments < 0 && FoldsComments()) comments = open(SqlRangeKind::Comment, index, section);
            continue;
        }
        if (comments >= 0) {
            parse.Ranges[size_t(comments)].LastToken = index - 1;
            comments = -1;
        }
        const bool breaksTable = token.Type == SqlTokenType::Section ||
                                 (token.Type == SqlTokenType::Symbol && parse.TokenText(index) == u",");
        if (breaksTable && before >= 0 && parse.Tokens[size_t(before)].Type == SqlTokenType::Identifier &&
            parse.Tokens[size_t(last)].Type == SqlTokenType::Identifier &&
            (lastInFrom || FRules == SqlBlockRules::PageCopy))
            parse.Aliases.push_back(last);
        if (token.Type == SqlTokenType::Section) {
            if (section >= 0) parse.Ranges[size_t(section)].LastToken = index - 1;
            inFrom = IsFromWord(parse.TokenText(index));
            section = open(inFrom ? SqlRangeKind::From : SqlRangeKind::Section, index, -1);
        }
        before = last;
        last = index;
        lastInFrom = inFrom;
    }
    const int lastToken = int(parse.Tokens.size()) - 1;
    if (section >= 0) parse.Ranges[size_t(section)].LastToken = lastToken;
    if (comments >= 0) parse.Ranges[size_t(comments)].LastToken = lastToken;
    return parse;
}

// --- Line by line

// Walks the tokens of a stretch of text once, keeping track of the lines they lie on and of the ranges
// that are open, so each line gets its fold depth and header flag as soon as its last token is known.
// A range's end is the token before the token that ends it, so the walk looks one token ahead.
class SqlLineStyler {
public:
    SqlLineStyler(const SqlLexer& lexer, QStringView text, qsizetype styleEnd, bool atDocumentEnd,
                  SqlLineState entry, SqlStyleSink& sink)
        : FLexer(lexer), FText(text), FStyleEnd(styleEnd), FAtDocumentEnd(atDocumentEnd), FSink(sink),
          FSectionOpen(entry.SectionOpen), FCommentRunOpen(entry.CommentRunOpen),
          FDepth(int(entry.SectionOpen) + int(entry.CommentRunOpen)), FLevel(FDepth) {
        FindLineEnd();
    }

    // A line that starts inside a comment, a literal or a quoted name starts with the rest of that token.
    void Run(SqlLineState entry) {
        SqlToken token;
        bool have;
        char16_t quote = entry.InQuote;
        if (entry.InComment) {
            token = {0, CommentTailEnd(FText, 0), SqlTokenType::Comment};
            have = token.End > 0;
        } else if (quote) {
            token = {0, QuoteTailEnd(FText, 0, quote), SqlTokenType::String};
            have = token.End > 0;
        } else {
            have = FLexer.NextToken(FText, 0, token);
        }
        while (have && token.Start < FStyleEnd) {
            EmitLinesBefore(token.Start, {});
            Opens(token);
            FSink.Token({token.Start, std::min(token.End, FStyleEnd), token.Type});
            SqlToken next;
            const bool haveNext = FLexer.NextToken(FText, token.End, next);
            SqlLineState inside;
            inside.InComment = token.Type == SqlTokenType::Comment;
            if (token.Type == SqlTokenType::String)
                inside.InQuote = quote ? quote : FText[token.Start].unicode();
            quote = 0;
            EmitLinesBefore(token.End - 1, inside);
            if (FLineStart >= FStyleEnd) return; // the token ends past the styled lines
            Closes(haveNext ? &next : nullptr);
            FTokenEnds = true;
            token = next;
            have = haveNext;
        }
        while (FLineStart < FStyleEnd)
            EmitLine({});
        // The empty line after a final line break, or the one line of an empty text.
        if (FAtDocumentEnd && FStyleEnd == FText.size() && FLineStart == FText.size()) EmitLine({});
    }

private:
    void FindLineEnd() {
        const qsizetype pos = SqlLineEnd(FText, FLineStart);
        FHasBreak = pos < FText.size();
        if (!FHasBreak)
            FNextLine = FText.size() + 1;
        else if (FText[pos] == u'\r' && pos + 1 < FText.size() && FText[pos + 1] == u'\n')
            FNextLine = pos + 2;
        else
            FNextLine = pos + 1;
    }

    // Inside tells the token, if any, that goes on into the next line.
    void EmitLine(SqlLineState inside) {
        FSink.Line(FLineStart, FLevel, FDepth > FLevel,
                   {inside.InComment, FSectionOpen, FCommentRunOpen, FTokenEnds, inside.InQuote});
        FLineStart = FNextLine;
        FindLineEnd();
        FLevel = FDepth;
        FTokenEnds = false;
    }

    // Emits the styled lines that end before Pos.
    void EmitLinesBefore(qsizetype pos, SqlLineState inside) {
        while (FLineStart < FStyleEnd && FHasBreak && FNextLine <= pos)
            EmitLine(inside);
    }

    void Close(bool& open) {
        if (!open) return;
        open = false;
        --FDepth;
    }

    // A line's fold level is the depth at its start, lowered by the ranges that end on it before another
    // opens there: so a range's last line folds with it, and a range that opens where another ends can
    // fold on its own.
    void Open(bool& open) {
        open = true;
        FLevel = std::min(FLevel, FDepth++);
    }

    // A section word ends the section before it and opens its own; a comment opens a run. The closes here
    // catch ranges that the look-ahead could not end, when the token after them lay past the text read.
    void Opens(const SqlToken& token) {
        if (token.Type != SqlTokenType::Comment) Close(FCommentRunOpen);
        if (token.Type == SqlTokenType::Section) {
            Close(FSectionOpen);
            Open(FSectionOpen);
        } else if (token.Type == SqlTokenType::Comment && FLexer.FoldsComments() && !FCommentRunOpen) {
            Open(FCommentRunOpen);
        }
    }

    // A run of comments ends at a token followed by no comment, a section at a token followed by a
    // section word or at the last token of the document. When the next token lies past the text read, a
    // section stays open and a run of comments ends.
    void Closes(const SqlToken* next) {
        if (!next || next->Type != SqlTokenType::Comment) Close(FCommentRunOpen);
        if ((!next && FAtDocumentEnd) || (next && next->Type == SqlTokenType::Section)) Close(FSectionOpen);
    }

    const SqlLexer& FLexer;
    QStringView FText;
    qsizetype FStyleEnd;
    bool FAtDocumentEnd;
    SqlStyleSink& FSink;

    qsizetype FLineStart = 0;
    qsizetype FNextLine = 0;
    bool FHasBreak = false;
    bool FTokenEnds = false;
    bool FSectionOpen;
    bool FCommentRunOpen;
    int FDepth;
    int FLevel;
};

void SqlLexer::StyleLines(QStringView Text, qsizetype StyleEnd, bool AtDocumentEnd, SqlLineState Entry,
                          SqlStyleSink& Sink) const {
    SqlLineStyler(*this, Text, std::min(StyleEnd, Text.size()), AtDocumentEnd, Entry, Sink).Run(Entry);
}
