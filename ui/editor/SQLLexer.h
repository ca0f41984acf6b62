#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The program's SQL lexer: it splits SQL text into tokens, tells section words and keywords from other
// names, finds the ranges that fold and the aliases given to tables. It is plain code over text, apart
// from any editor, so it can be tested and measured alone.
//
// Tokens, tried in this order at each position (letters in any case):
//   String      a quoted name (double quotes) or a literal (single quotes) up to its closing quote, across
//               lines, a doubled quote standing for one; unclosed, it runs to the end of the text
//   Identifier  a letter a-z or "_", then letters, digits and "_"
//   Float       digits "." digits, or digits with an exponent (e, an optional sign, digits) where the digits
//               before the exponent are two or more or hold a "."
//   Integer     digits
//   Comment     "/*" up to the next "*/" or to the end of the text, across lines; or "--" up to the end
//               of its line
//   Symbol      a run of / , . ; : ( ) = < > + - * @ that stops before "/*" and before "--"
// Anything else (white space, brackets) makes no token. An identifier that is a section
// word (select, from, where, group, having, order) becomes a Section token, one in the keyword list a
// Keyword token.

// The token types; the numbers are fixed.
enum class SqlTokenType : unsigned char {
    Unknown = 0,
    Comment = 1,
    Identifier = 2,
    Symbol = 3,
    String = 4,
    IntegerConst = 5,
    FloatConst = 6,
    Section = 7,
    Keyword = 8
};

struct SqlToken {
    qsizetype Start = 0;
    qsizetype End = 0; // one past the last character
    SqlTokenType Type = SqlTokenType::Unknown;
};

// A section range runs from a section word to the token before the next one (or to the last token); it
// is a From range when the word is "from". A comment range is a run of consecutive comments.
enum class SqlRangeKind : unsigned char { Section, From, Comment };

struct SqlRange {
    SqlRangeKind Kind;
    int FirstToken;
    int LastToken;
    int Parent; // the enclosing range, -1 for none
};

// Which copy of the block rules the lexer follows. The editor's own rules (used as they are by the
// trigger page) find aliases only inside FROM clauses and fold runs of comments. The copy kept by the SQL
// editor page and the SQL text pages finds aliases anywhere in the text and folds no comments, its comment
// rule naming no rule that ends the run.
enum class SqlBlockRules { EditorOwn, PageCopy };

// A set of words compared without regard to case (by case folding). ASCII words, which most SQL words and
// names are, are looked up without building a string.
class SqlWordSet {
public:
    void Assign(const QStringList& Words);
    void Add(QStringView Word);
    bool Contains(QStringView Word) const;
    bool IsEmpty() const { return FAscii.empty() && FOther.isEmpty(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void AddFolded(const QString& Folded);

    std::unordered_set<std::string, Hash, std::equal_to<>> FAscii; // in lower case
    QSet<QString> FOther;                                          // case-folded, beyond ASCII
};

// A whole text split into tokens, with its ranges and its aliases.
class SqlParse {
public:
    QString Text;
    std::vector<SqlToken> Tokens;
    std::vector<SqlRange> Ranges; // in the order they open
    std::vector<int> Aliases;     // the token index of each alias, in text order

    QStringView TokenText(int Index) const;
    // The last token that starts at or before Pos; -1 when none does.
    int LastTokenStartingAt(qsizetype Pos) const;
    // The innermost range at Pos; -1 when none. A section range reaches up to the next section word, so
    // the space after its last token belongs to it; a comment range ends with its last comment.
    int RangeAt(qsizetype Pos) const;
    // Whether Range or one of its enclosing ranges is of the kind.
    bool InRuleRange(int Range, SqlRangeKind Kind) const;
};

// What carries from one line to the next when text is styled line by line, so styling can start again at
// any line whose previous line's state is known.
struct SqlLineState {
    bool InComment = false;      // the next line starts inside a comment
    bool SectionOpen = false;    // a section range goes on into the next line
    bool CommentRunOpen = false; // a run of comments goes on into the next line
    bool TokenEnds = false;      // a token ends on this line
    char16_t InQuote = 0;        // the next line starts inside a literal or quoted name with this quote

    int Pack() const;
    static SqlLineState Unpack(int Value);
    bool operator==(const SqlLineState&) const = default;
};

// Where styling starts again when the lines from a stale line on must be styled, and the state to enter
// that line with. A stale line that starts inside a comment, a literal or a quoted name is the start
// itself: that token began on an earlier line and goes on into this one, so nothing before it can change,
// however long the token. Otherwise the start is the last line before the stale one on which a token ends
// (the token after it may have changed, and with it where that line's ranges end), or the first line.
struct SqlStyleStart {
    qsizetype Line = 0;
    SqlLineState Entry;
};

// StateOf(Line) gives the state stored for a line before StaleLine.
template <typename StateOf> SqlStyleStart SqlStyleStartFor(qsizetype StaleLine, StateOf&& stateOf) {
    if (StaleLine <= 0) return {};
    const SqlLineState before = stateOf(StaleLine - 1);
    if (before.InComment || before.InQuote) return {StaleLine, before};
    qsizetype line = StaleLine - 1;
    while (line > 0 && !stateOf(line).TokenEnds)
        --line;
    return {line, line > 0 ? stateOf(line - 1) : SqlLineState()};
}

// Receives what StyleLines finds, in text order.
class SqlStyleSink {
public:
    virtual ~SqlStyleSink() = default;
    // A token, cut at the end of the styled lines.
    virtual void Token(const SqlToken& Token) = 0;
    // One line: where it starts, its fold level (the ranges open at its start, less those that end on it
    // before another range opens on it), whether it is a fold header (a range opens on it and goes on past
    // it) and its state.
    virtual void Line(qsizetype Start, int FoldLevel, bool FoldHeader, SqlLineState State) = 0;
};

class SqlLexer {
public:
    SqlLexer();

    // The section words are fixed; the keywords come from the connection.
    void SetKeywords(const QStringList& Words);
    void SetBlockRules(SqlBlockRules Rules) { FRules = Rules; }
    SqlBlockRules BlockRules() const { return FRules; }

    // The first token that starts at or after From; false when there is none.
    bool NextToken(QStringView Text, qsizetype From, SqlToken& Token) const;
    // The whole text with its ranges and aliases.
    SqlParse Parse(const QString& Text) const;

    // Styles the lines of Text that start before StyleEnd, whole, and tells Sink their tokens and lines.
    // Text starts at the start of a line, Entry being the state of the line before it. Text past the
    // styled lines is read only to see which token follows them; AtDocumentEnd says whether Text reaches
    // the end of the document (then the last line, when empty, is told too).
    void StyleLines(QStringView Text, qsizetype StyleEnd, bool AtDocumentEnd, SqlLineState Entry,
                    SqlStyleSink& Sink) const;

private:
    friend class SqlLineStyler;

    SqlTokenType WordType(QStringView Word) const;
    bool FoldsComments() const { return FRules == SqlBlockRules::EditorOwn; }

    SqlWordSet FSections;
    SqlWordSet FKeywords;
    SqlBlockRules FRules = SqlBlockRules::EditorOwn;
};

// The position of the first line break (CR or LF) at or after From; the text's end when there is none.
qsizetype SqlLineEnd(QStringView Text, qsizetype From);
