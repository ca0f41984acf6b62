/*
 * Tests the SQL lexer through Qt Test. Data rows feed text to a lexer built with a fixed keyword
 * list and a block-rule mode. Helper functions flatten the result into short strings that are
 * compared against expected strings: the parse's tokens, ranges and aliases, or the per-line calls
 * that StyleLines makes. Two randomized tests build text from pieces and check two things: line
 * styling agrees with Parse, and styling resumed at any line with the previous line's state
 * reproduces the whole-text run. The last test checks which line styling must restart from when a
 * given line goes stale.
 */
#include "ui/editor/SQLLexer.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Split on ';' so each word is one entry. Section words such as select, from and where are absent,
// yet the tests expect them as X tokens, so section detection does not rely on this list.
const QStringList BaseKeywords = QString("all;and;any;as;avg;between;by;count;create;delete;distinct;exists;"
                                         "grant;in;index;inner;insert;is;join;left;like;max;min;not;null;on;"
                                         "option;or;outer;some;table;union;update;view")
                                     .split(u';');

// Defaults to EditorOwn. Rows pass PageCopy to check where the two modes differ: comment folding
// and aliases outside the from clause.
SqlLexer MakeLexer(SqlBlockRules rules = SqlBlockRules::EditorOwn) {
    SqlLexer lexer;
    lexer.SetKeywords(BaseKeywords);
    lexer.SetBlockRules(rules);
    return lexer;
}

// One letter per token type, so a whole parse fits into a single comparable string. Unknown and
// any value the switch does not list fall through to "?".
QString TypeCode(SqlTokenType type) {
    switch (type) {
    case SqlTokenType::Comment:
        return "C";
    case SqlTokenType::Identifier:
        return "I";
    case SqlTokenType::Symbol:
        return "Y";
    case SqlTokenType::String:
        return "S";
    case SqlTokenType::IntegerConst:
        return "N";
    case SqlTokenType::FloatConst:
        return "F";
    case SqlTokenType::Section:
        return "X";
    case SqlTokenType::Keyword:
        return "K";
    case SqlTokenType::Unknown:
        break;
    }
    return "?";
}

// "type:text|type:text|..."
QString Tokens(const SqlParse& parse) {
    // An empty parse yields an empty string, which is what the "no token at all" and "empty text"
    // rows expect.
    QStringList parts;
    for (int i = 0; i < int(parse.Tokens.size()); ++i)
        parts << TypeCode(parse.Tokens[size_t(i)].Type) + ":" + parse.TokenText(i).toString();
    return parts.join(u'|');
}

// "S[select..a] C[/*x*/../*x*/]<0 ..." : kind, first and last token, and the enclosing range.
QString Ranges(const SqlParse& parse) {
    QStringList parts;
    for (const SqlRange& range : parse.Ranges) {
        // Any kind other than From and Section prints as "C", which the tests use for comment
        // runs.
        const QString kind = range.Kind == SqlRangeKind::From      ? "F"
                             : range.Kind == SqlRangeKind::Section ? "S"
                                                                   : "C";
        QString part = kind + "[" + parse.TokenText(range.FirstToken).toString() + ".." +
                       parse.TokenText(range.LastToken).toString() + "]";
        // Parent is an index into parse.Ranges, so "<0" means the first range encloses this one.
        // Top-level ranges print no suffix.
        if (range.Parent >= 0) part += "<" + QString::number(range.Parent);
        parts << part;
    }
    return parts.join(u' ');
}

QString Aliases(const SqlParse& parse) {
    QStringList parts;
    // Aliases holds token indices, not text, so each one is turned back into its slice of the
    // source.
    for (int token : parse.Aliases)
        parts << parse.TokenText(token).toString();
    return parts.join(u',');
}

// Everything StyleLines reports, for comparing runs.
struct Recorder : SqlStyleSink {
    // The defaulted == compares all four fields, State included, so the restart test can check
    // that resumed styling reproduces whole entries.
    struct LineInfo {
        qsizetype Start;
        int Level;
        bool Header;
        SqlLineState State;
        bool operator==(const LineInfo&) const = default;
    };
    // Tokens are kept in call order, and SameTokens compares them in that order.
    void Token(const SqlToken& token) override { Tokens.push_back(token); }
    void Line(qsizetype start, int level, bool header, SqlLineState state) override {
        Lines.push_back({start, level, header, state});
    }
    // "0h 1 0": each line's level, "h" for a header.
    QString Folds() const {
        QStringList parts;
        for (const LineInfo& line : Lines)
            parts << QString::number(line.Level) + (line.Header ? "h" : "");
        return parts.join(u' ');
    }
    std::vector<SqlToken> Tokens;
    std::vector<LineInfo> Lines;
};

Recorder StyleWhole(const SqlLexer& lexer, const QString& text) {
    Recorder recorder;
    lexer.StyleLines(text, text.size(), true, {}, recorder);
    return recorder;
}

// Random text made of pieces that meet at the lexer's edges: line breaks of every kind inside and around
// comments and strings, section words, symbols next to comment starts, text beyond ASCII.
QString RandomText(QRandomGenerator& random) {
    // The space appears twice, so it is drawn twice as often as the other pieces. The quoted and
    // commented pieces carry LF, CR LF and lone CR inside them.
    static const QStringList pieces = {
        "select", "from", "where", "order", " ",      " ",     "\n",  "\r\n", "\r",          "t1",
        "x",      "as",   ",",     "/*",    "*/",     "\"",    "1.5", "12e3", "(",           ")",
        "é",      "漢字", "😀",     "=",     "'",      "group", "by",  "*",    "/* c */",     "\n\n",
        "a_b",    "-",    ".",     "e5",    "having", "Where", "--",  "''",   "'a\nfrom b'", "\"q\r\nr\""};
    QString text;
    // bounded(1, 60) excludes the upper bound, so the text has 1 to 59 pieces and is never empty.
    const int count = random.bounded(1, 60);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

// The four-iterator std::equal also fails when the lengths differ. Only Start, End and Type are
// compared.
bool SameTokens(const std::vector<SqlToken>& a, const std::vector<SqlToken>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SqlToken& x, const SqlToken& y) {
        return x.Start == y.Start && x.End == y.End && x.Type == y.Type;
    });
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestSqlLexer : public QObject {
    Q_OBJECT
private slots:
    void tokenTypes_data();
    void tokenTypes();
    void keywordsFollowTheConnection();
    void ranges_data();
    void ranges();
    void rangeAtPositions_data();
    void rangeAtPositions();
    void aliases_data();
    void aliases();
    void foldLevels_data();
    void foldLevels();
    void lineStylingAgreesWithTheWholeText();
    void stylingStartsAgainAtAnyLine();
    void restartLine_data();
    void restartLine();
};

// Each row pairs input text with the Tokens string it must produce under the default EditorOwn
// lexer.
void TestSqlLexer::tokenTypes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");
    // clang-format off
    QTest::newRow("floats with and without exponent") << "1.5 12e3 1e3 1.5e3 1.5E-3 12E+4" << "F:1.5|F:12e3|N:1|I:e3|F:1.5e3|F:1.5E-3|F:12E+4";
    // A point or exponent counts only with digits after it. So "1.e3" gives N:1, Y:. and I:e3, and
    // "12e+" leaves 12 an integer followed by I:e and Y:+.
    QTest::newRow("point or exponent without digits") << "1.e3 123.45e 7. 12e+" << "N:1|Y:.|I:e3|F:123.45|I:e|N:7|Y:.|N:12|I:e|Y:+";
    QTest::newRow("double-quoted strings") << "\"abc\" x \"a b\"" << "S:\"abc\"|I:x|S:\"a b\"";
    // A double-quoted token runs over LF and CR LF until its closing quote, and the lone CR after
    // it separates two names.
    QTest::newRow("quoted name across lines") << "\"open\nnext\r\n\"two\rthree" << "S:\"open\nnext\r\n\"|I:two|I:three";
    QTest::newRow("single-quoted strings") << "'text' x 'it''s' 'from'" << "S:'text'|I:x|S:'it''s'|S:'from'";
    QTest::newRow("literal across lines") << "'it''s\nfrom t'\r\nselect" << "S:'it''s\nfrom t'|X:select";
    QTest::newRow("unclosed quotes run to the end") << "'open\nselect \"x\" from" << "S:'open\nselect \"x\" from";
    QTest::newRow("doubled quote at a line end") << "\"a\"\"\nb\" c" << "S:\"a\"\"\nb\"|I:c";
    QTest::newRow("comment across lines") << "/* a\n b */x" << "C:/* a\n b */|I:x";
    QTest::newRow("unclosed comment runs to the end") << "x /* open\n to end" << "I:x|C:/* open\n to end";
    QTest::newRow("comment closes at the first end") << "/*/ x */ */" << "C:/*/ x */|Y:*/";
    QTest::newRow("symbol run") << "a<>=+-*/,.;:()@b" << "I:a|Y:<>=+-*/,.;:()@|I:b";
    QTest::newRow("symbol run stops before a comment") << "a,/* c */b (/*d*/)" << "I:a|Y:,|C:/* c */|I:b|Y:(|C:/*d*/|Y:)";
    QTest::newRow("line comments") << "a--b from\nx;-- c\r\n-" << "I:a|C:--b from|I:x|Y:;|C:-- c|Y:-";
    QTest::newRow("section words in any case") << "SELECT From wHeRe group having order by" << "X:SELECT|X:From|X:wHeRe|X:group|X:having|X:order|K:by";
    QTest::newRow("keywords") << "select distinct Count(x) as a" << "X:select|K:distinct|K:Count|Y:(|I:x|Y:)|K:as|I:a";
    // Brackets and backticks are not kept in the token: "[from]" yields X:from. A double-quoted
    // word stays a string.
    QTest::newRow("quoted keywords") << "\"select\" [from] `where`" << "S:\"select\"|X:from|X:where";
    QTest::newRow("keyword inside a name") << "fromage _from from_ selected" << "I:fromage|I:_from|I:from_|I:selected";
    QTest::newRow("names beyond ASCII") << "naïve x漢字 _1 été" << "I:naïve|I:x漢字|I:_1|I:té";
    // Characters such as # $ % & ? ! [ ] and whitespace produce no token at all.
    QTest::newRow("no token at all") << "#$%&?! []\t\r\n" << "";
    QTest::newRow("digits then letters") << "123abc" << "N:123|I:abc";
    // clang-format on
}

// Parses with the default EditorOwn rules and compares the flattened token string.
void TestSqlLexer::tokenTypes() {
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QCOMPARE(Tokens(MakeLexer().Parse(text)), tokens);
}

void TestSqlLexer::keywordsFollowTheConnection() {
    SqlLexer lexer = MakeLexer();
    // Replacing the keyword list turns "distinct" into an identifier while select stays a section
    // word. Matching ignores case, including non-ASCII letters such as Ö and ß.
    lexer.SetKeywords({"pragma", "Vacuum", "Größe"});
    QCOMPARE(Tokens(lexer.Parse("PRAGMA vacuum distinct select gRÖßE")),
             "K:PRAGMA|K:vacuum|I:distinct|X:select|K:gRÖßE");
}

// pageCopy picks PageCopy over EditorOwn rules. The ranges column uses the format of Ranges().
void TestSqlLexer::ranges_data() {
    QTest::addColumn<bool>("pageCopy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ranges");
    // clang-format off
    QTest::newRow("sections") << false << "select a from t where x" << "S[select..a] F[from..t] S[where..x]";
    QTest::newRow("last section runs to the end") << false << "select a, b" << "S[select..b]";
    QTest::newRow("text before the first section") << false << "a b select" << "S[select..select]";
    QTest::newRow("from in upper case") << false << "select * FROM t" << "S[select..*] F[FROM..t]";
    QTest::newRow("runs of comments") << false << "select /*1*/ /*2*/ a /*3*/" << "S[select../*3*/] C[/*1*/../*2*/]<0 C[/*3*/../*3*/]<0";
    QTest::newRow("comment before any section") << false << "/*c*/ select" << "C[/*c*/../*c*/] S[select..select]";
    // The comment before "from" is the last token of the select section, not the first of the from
    // range.
    QTest::newRow("comment ends the section before") << false << "select a /*c*/ from t" << "S[select../*c*/] C[/*c*/../*c*/]<0 F[from..t]";
    // Under PageCopy no comment ranges are produced, but the section still ends at the last
    // comment.
    QTest::newRow("page copy folds no comments") << true << "select /*1*/ a /*2*/" << "S[select../*2*/]";
    QTest::newRow("empty text") << false << "" << "";
    // clang-format on
}

void TestSqlLexer::ranges() {
    QFETCH(bool, pageCopy);
    QFETCH(QString, text);
    QFETCH(QString, ranges);
    const SqlLexer lexer = MakeLexer(pageCopy ? SqlBlockRules::PageCopy : SqlBlockRules::EditorOwn);
    QCOMPARE(Ranges(lexer.Parse(text)), ranges);
}

void TestSqlLexer::rangeAtPositions_data() {
    QTest::addColumn<QString>("text"); // "|" marks the position
    QTest::addColumn<QString>("kind"); // of the innermost range: S, F, C or none
    QTest::addColumn<bool>("inFrom");
    // clang-format off
    QTest::newRow("after from and a space") << "select * from |" << "F" << true;
    QTest::newRow("space before the next section") << "select * from t| where" << "F" << true;
    QTest::newRow("at the next section word") << "select * from t |where" << "S" << false;
    QTest::newRow("after where") << "select * from t where |" << "S" << false;
    QTest::newRow("at the first section word") << "|select" << "S" << false;
    QTest::newRow("before any section") << "a |b select" << "none" << false;
    QTest::newRow("inside a comment in from") << "select * from /*|x*/" << "C" << true;
    QTest::newRow("after a comment in from") << "select * from /*x*/ |y" << "F" << true;
    QTest::newRow("comment before any section") << "/*|x*/ select" << "C" << false;
    // clang-format on
}

// The marker is removed, so pos indexes the cleaned text. For "a |b select" it becomes 2, the
// offset of "b".
void TestSqlLexer::rangeAtPositions() {
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(bool, inFrom);
    const qsizetype pos = text.indexOf(u'|');
    text.remove(pos, 1);
    const SqlParse parse = MakeLexer().Parse(text);
    // RangeAt gives a negative value when no range holds pos, which is reported as "none".
    const int range = parse.RangeAt(pos);
    QString found = "none";
    if (range >= 0) {
        const SqlRangeKind k = parse.Ranges[size_t(range)].Kind;
        found = k == SqlRangeKind::From ? "F" : k == SqlRangeKind::Section ? "S" : "C";
    }
    QCOMPARE(found, kind);
    QCOMPARE(parse.InRuleRange(range, SqlRangeKind::From), inFrom);
}

// The aliases column lists alias token texts joined by commas, in parse order.
void TestSqlLexer::aliases_data() {
    QTest::addColumn<bool>("pageCopy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("aliases");
    // clang-format off
    QTest::newRow("editor: two tables") << false << "select * from items i, orders o where i.id = o.item" << "i,o";
    QTest::newRow("page: two tables") << true << "select * from items i, orders o where i.id = o.item" << "i,o";
    QTest::newRow("editor: outside from") << false << "select a b, c from t" << "";
    // PageCopy also takes aliases outside the from clause, such as "b" after column "a", while
    // EditorOwn finds none there.
    QTest::newRow("page: outside from") << true << "select a b, c from t" << "b";
    QTest::newRow("editor: select list") << false << "select x y from t" << "";
    QTest::newRow("page: select list") << true << "select x y from t" << "y";
    QTest::newRow("page: before any section") << true << "a b, c d select" << "b,d";
    // The rows show an alias only when a comma or a following section word comes after it. A
    // trailing "t x" at the end of the text yields nothing.
    QTest::newRow("no break after the alias") << false << "select * from t x" << "";
    QTest::newRow("as is a keyword") << false << "select * from t as x where" << "";
    QTest::newRow("join is a keyword") << false << "select * from a x join b y on x.k = y.k where" << "";
    QTest::newRow("comments are skipped") << false << "select * from a /*c*/ b, c /*d*/ d where" << "b,d";
    QTest::newRow("order ends the from clause") << false << "select * from t1 x order by x" << "x";
    QTest::newRow("owner.table") << false << "select * from main.t x, u y where" << "x,y";
    // Of "a b c" only "c", the name right before the comma, is reported.
    QTest::newRow("three names") << false << "select * from a b c, d" << "c";
    QTest::newRow("across lines") << false << "from t x\n,\n u y\nselect" << "x,y";
    // A comma inside the symbol run "),", after "t x", does not make "x" an alias, while "u y"
    // before where does.
    QTest::newRow("comma inside a symbol run") << false << "select * from t x), u y where" << "y";
    QTest::newRow("letter case kept") << false << "select * from t X where x = 1" << "X";
    // clang-format on
}

void TestSqlLexer::aliases() {
    QFETCH(bool, pageCopy);
    QFETCH(QString, text);
    QFETCH(QString, aliases);
    const SqlLexer lexer = MakeLexer(pageCopy ? SqlBlockRules::PageCopy : SqlBlockRules::EditorOwn);
    QCOMPARE(Aliases(lexer.Parse(text)), aliases);
}

// The folds column is Recorder::Folds output: one level per reported line, with "h" on fold
// headers.
void TestSqlLexer::foldLevels_data() {
    QTest::addColumn<bool>("pageCopy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folds"); // each line's level, "h" for a fold header
    // clang-format off
    QTest::newRow("one section per block") << false << "select a,\n b\nfrom t1,\n t2\nwhere x" << "0h 1 0h 1 0";
    QTest::newRow("sections on one line") << false << "select a, b from t\nwhere x" << "0 0";
    // "select a" ends on its own line, so the blank lines that follow are not inside any fold.
    QTest::newRow("blank lines after a section") << false << "select a\n\n\nfrom t" << "0 0 0 0";
    QTest::newRow("blank lines inside a section") << false << "select a,\n\n\n b from t" << "0h 1 1 0";
    // The comment nests inside the select fold: its first line is a level-1 header and its second
    // line sits at level 2.
    QTest::newRow("comment inside a section") << false << "select\n/* a\n b */\nfrom t" << "0h 1h 2 0";
    QTest::newRow("run of comments") << false << "/* 1 */\n/* 2 */\nselect" << "0h 1 0";
    QTest::newRow("page copy folds no comments") << true << "/* 1 */\n/* 2 */\nselect" << "0 0 0";
    // The final line break adds an empty last line at level 0.
    QTest::newRow("final line break") << false << "select a,\n b\n" << "0h 1 0";
    // Empty text still reports one line.
    QTest::newRow("empty text") << false << "" << "0";
    QTest::newRow("a section opens where one ends") << false << "select a from t1,\n t2 where x,\n y" << "0h 0h 1";
    QTest::newRow("CR LF and CR line ends") << false << "select a,\r\n b\r from t" << "0h 1 0";
    QTest::newRow("unclosed comment at the end") << false << "select a\n/* open\n more" << "0h 1h 2";
    // The literal hides "from" on its second line, so the select fold carries on through both
    // lines.
    QTest::newRow("literal across lines: no section in it") << false << "select 'a\nfrom b',\n c" << "0h 1 1";
    QTest::newRow("quoted name across lines") << false << "select \"a\nfrom b\",\n c" << "0h 1 1";
    // clang-format on
}

// Styles the whole text in one call and compares each line's level and header flag.
void TestSqlLexer::foldLevels() {
    QFETCH(bool, pageCopy);
    QFETCH(QString, text);
    QFETCH(QString, folds);
    const SqlLexer lexer = MakeLexer(pageCopy ? SqlBlockRules::PageCopy : SqlBlockRules::EditorOwn);
    QCOMPARE(StyleWhole(lexer, text).Folds(), folds);
}

// Styling the whole text line by line finds the tokens of Parse, and a line is a fold header exactly when
// a range of Parse starts on it and ends on a later line.
void TestSqlLexer::lineStylingAgreesWithTheWholeText() {
    // A fixed seed makes every run draw the same texts. The failing text is printed through
    // QVERIFY2.
    QRandomGenerator random(12);
    for (SqlBlockRules rules : {SqlBlockRules::EditorOwn, SqlBlockRules::PageCopy}) {
        const SqlLexer lexer = MakeLexer(rules);
        for (int round = 0; round < 400; ++round) {
            const QString text = RandomText(random);
            const SqlParse parse = lexer.Parse(text);
            const Recorder styled = StyleWhole(lexer, text);
            QVERIFY2(SameTokens(styled.Tokens, parse.Tokens), qPrintable(text));

            std::vector<qsizetype> lineStarts;
            for (const Recorder::LineInfo& line : styled.Lines)
                lineStarts.push_back(line.Start);
            auto lineOf = [&](qsizetype pos) {
                return int(std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin()) -
                       1;
            };
            std::vector<bool> headers(lineStarts.size(), false);
            for (const SqlRange& range : parse.Ranges) {
                const int first = lineOf(parse.Tokens[size_t(range.FirstToken)].Start);
                // End is treated as one past the last character, so End - 1 places a range that
                // stops right before a line break on its own line.
                const int last = lineOf(parse.Tokens[size_t(range.LastToken)].End - 1);
                // Only ranges that span lines mark a header. Several ranges starting on one line
                // mark it once.
                if (last > first) headers[size_t(first)] = true;
            }
            // Every line is checked, so a header flag on a line where no range spans lines also
            // fails.
            for (size_t line = 0; line < headers.size(); ++line)
                QVERIFY2(styled.Lines[line].Header == headers[line],
                         qPrintable(QString("line %1 of %2").arg(line).arg(text)));
        }
    }
}

// Starting at any line with the state of the line before it gives what styling from the start gave.
void TestSqlLexer::stylingStartsAgainAtAnyLine() {
    // Uses a separate fixed seed, with the default EditorOwn rules only.
    QRandomGenerator random(7);
    const SqlLexer lexer = MakeLexer();
    for (int round = 0; round < 300; ++round) {
        const QString text = RandomText(random);
        const Recorder whole = StyleWhole(lexer, text);
        for (size_t line = 1; line < whole.Lines.size(); ++line) {
            const qsizetype start = whole.Lines[line].Start;
            Recorder part;
            // The view starts at the line's first character. The length is what remains of the
            // text, and the entry state is the one reported for the line before.
            lexer.StyleLines(QStringView(text).mid(start), text.size() - start, true,
                             whole.Lines[line - 1].State, part);
            // The resumed run must report exactly the remaining lines, no more and no fewer.
            QCOMPARE(part.Lines.size(), whole.Lines.size() - line);
            for (size_t i = 0; i < part.Lines.size(); ++i) {
                Recorder::LineInfo expected = whole.Lines[line + i];
                // Positions in the resumed run are relative to the view, so the whole run's starts
                // are shifted by start.
                expected.Start -= start;
                QVERIFY2(part.Lines[i] == expected,
                         qPrintable(QString("line %1 of %2").arg(line + i).arg(text)));
            }
            std::vector<SqlToken> expectedTokens;
            // Tokens ending at or before start are dropped. A token that crosses start, such as a
            // multi-line literal, is clipped to begin at 0; for example, 5..15 with start 10
            // becomes 0..5.
            for (const SqlToken& token : whole.Tokens)
                if (token.End > start)
                    expectedTokens.push_back(
                        {std::max(token.Start, start) - start, token.End - start, token.Type});
            QVERIFY2(SameTokens(part.Tokens, expectedTokens), qPrintable(text));
        }
    }
}

// staleLine is the line to restyle, and restart is the line that styling must begin from.
void TestSqlLexer::restartLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("staleLine");
    QTest::addColumn<int>("restart");
    // clang-format off
    QTest::newRow("first line") << "select a\nb" << 0 << 0;
    QTest::newRow("after a token's line") << "select a\nb" << 1 << 0;
    QTest::newRow("over empty lines") << "select a\n\n\nb" << 3 << 0;
    QTest::newRow("over lines of brackets") << "x\ny\n[ ]\n\nz" << 4 << 1;
    QTest::newRow("inside a literal") << "select 'a\nb\nc\nd\ne' from t" << 3 << 3;
    QTest::newRow("inside a literal, a token before it") << "select x 'a\nb" << 1 << 1;
    QTest::newRow("inside a quoted name") << "select \"a\r\nb\r\nc\" from t" << 2 << 2;
    QTest::newRow("inside a comment") << "/* a\nb\nc\nd */ select" << 2 << 2;
    QTest::newRow("inside an unclosed comment") << "select 1 /*\n\n\n\nx" << 4 << 4;
    QTest::newRow("after a literal's last line") << "select 'a\nb\nc' x\ny" << 3 << 2;
    QTest::newRow("after a line comment") << "select -- a\nb" << 1 << 0;
    // clang-format on
}

// A line that starts inside a comment or a literal is styled again from itself, whatever came before; any
// other line from the last line before it on which a token ends.
void TestSqlLexer::restartLine() {
    QFETCH(QString, text);
    QFETCH(int, staleLine);
    QFETCH(int, restart);
    const Recorder whole = StyleWhole(MakeLexer(), text);
    // The callback returns the state that whole-text styling stored for each line, as an editor
    // holding per-line states would supply it.
    const SqlStyleStart start =
        SqlStyleStartFor(staleLine, [&](qsizetype line) { return whole.Lines[size_t(line)].State; });
    QCOMPARE(int(start.Line), restart);
    QCOMPARE(start.Entry, restart > 0 ? whole.Lines[size_t(restart - 1)].State : SqlLineState());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSqlLexer)
#include "tst_sqllexer.moc"
