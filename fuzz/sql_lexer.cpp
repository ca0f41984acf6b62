// Drives the SQL lexer the way the editor does: a text (random, or made of SQL pieces) gets random inserts
// and deletes, and after each edit only the lines from the edit on count as unstyled; stretches of them are
// styled now and then, from where the editor starts again (the stale line itself when it starts inside a
// comment or literal, else the last line on which a token ends), with a line state to start from and a
// little text read ahead. At the end every style, fold level and line state must equal those of the final
// text styled from scratch; every token and line must lie within the text, and no token may end between the
// two halves of a surrogate pair.

#include "ui/editor/SQLLexer.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t MaxInput = 2048;

const QStringList Pieces = {
    "select", "from", "where", "group", "order",  "having", "by",    "as",   "on",    "join",     " ",
    "  ",     "\t",   "\n",    "\r\n",  "\r",     "\n\n",   "t1",    "x",    "a_b",   ",",        ".",
    ";",      "(",    ")",     "=",     "*",      "-",      "/",     "/*",   "*/",    "/* c */",  "--",
    "-- c\n", "\"",   "\"q\"", "'",     "''",     "'s'",    "1.5",   "12e3", "1e3",   "e5",       "é",
    "漢字",   "😀",    "[x]",   "`y`",   "SELECT", "From",   "table", "null", "alias", "\"a\nb\"", "'l\r\nm'"};

void Fail(const char* what, const QString& text) {
    std::fprintf(stderr, "sql_lexer: %s\ntext: %s\n", what, qPrintable(text));
    std::abort();
}

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : FData(data), FSize(std::min(size, MaxInput)) {}
    bool Empty() const { return FPos >= FSize; }
    unsigned Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // A piece of SQL, or a character made of the next bytes.
    QString Piece() {
        const unsigned b = Byte();
        if (b < unsigned(Pieces.size())) return Pieces[int(b)];
        const char32_t c = b < 0xC0 ? char32_t(b & 0x7F) : char32_t(0x80 + (b << 8 | Byte()) * 17 % 0x10FF00);
        if (c >= 0xD800 && c < 0xE000) return QStringLiteral("\uFFFD");
        return QString::fromUcs4(&c, 1);
    }

private:
    const uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

std::vector<qsizetype> LineStarts(const QString& text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (text[i] == u'\r' || text[i] == u'\n') starts.push_back(i + 1);
    }
    return starts;
}

bool SplitsPair(const QString& text, qsizetype pos) {
    return pos > 0 && pos < text.size() && text[pos - 1].isHighSurrogate() && text[pos].isLowSurrogate();
}

struct LineInfo {
    int Level = -1;
    bool Header = false;
    int State = 0;
    bool operator==(const LineInfo&) const = default;
};

struct Recorder : SqlStyleSink {
    struct Line {
        qsizetype Start;
        LineInfo Info;
    };
    void Token(const SqlToken& token) override { Tokens.push_back(token); }
    void Line(qsizetype start, int level, bool header, SqlLineState state) override {
        Lines.push_back({start, {level, header, state.Pack()}});
    }
    std::vector<SqlToken> Tokens;
    std::vector<struct Line> Lines;
};

// The document as the editor keeps it: a style per character, an entry per line, and the position up to
// which the styles are current.
class Document {
public:
    Document(const SqlLexer& lexer, qsizetype lookAhead) : FLexer(lexer), FLookAhead(lookAhead) {}

    QString Text;
    std::vector<uint8_t> Styles;
    std::vector<LineInfo> Lines{LineInfo()};
    qsizetype EndStyled = 0;

    void Insert(qsizetype pos, const QString& piece) {
        Edited(pos);
        Text.insert(pos, piece);
        Styles.insert(Styles.begin() + pos, size_t(piece.size()), uint8_t(0));
        Resize();
        EndStyled = std::min(EndStyled, pos);
    }
    void Delete(qsizetype pos, qsizetype count) {
        if (count <= 0) return;
        Edited(pos);
        Text.remove(pos, count);
        Styles.erase(Styles.begin() + pos, Styles.begin() + pos + count);
        Resize();
        EndStyled = std::min(EndStyled, pos);
        // A deletion at the end leaves nothing unstyled; the editor styles its line again at once.
        if (EndStyled >= Text.size()) {
            const std::vector<qsizetype> starts = LineStarts(Text);
            const auto line = LineOf(starts, pos);
            qsizetype start = starts[line];
            if (start >= Text.size() && line > 0) start = starts[line - 1];
            Style(start, Text.size());
        }
    }

    // What the editor's lexer does when asked to style from EndStyled to End.
    void Style(qsizetype start, qsizetype end) {
        const std::vector<qsizetype> starts = LineStarts(Text);
        const qsizetype length = Text.size();
        const SqlStyleStart from = SqlStyleStartFor(qsizetype(LineOf(starts, start)), [this](qsizetype line) {
            return SqlLineState::Unpack(Lines[size_t(line)].State);
        });
        const size_t firstLine = size_t(from.Line);
        const size_t lastLine = LineOf(starts, std::max(end - 1, start));
        const qsizetype styleStart = starts[firstLine];
        const qsizetype styleEnd = lastLine + 1 < starts.size() ? starts[lastLine + 1] : length;
        const qsizetype readEnd = std::min(length, styleEnd + FLookAhead);

        Recorder recorder;
        FLexer.StyleLines(QStringView(Text).mid(styleStart, readEnd - styleStart), styleEnd - styleStart,
                          readEnd == length, from.Entry, recorder);
        std::fill(Styles.begin() + styleStart, Styles.begin() + styleEnd, uint8_t(0));
        qsizetype last = 0;
        for (const SqlToken& token : recorder.Tokens) {
            if (token.Start < last || token.End <= token.Start || token.End > styleEnd - styleStart)
                Fail("token out of order or past the styled text", Text);
            if (SplitsPair(Text, styleStart + token.Start) || SplitsPair(Text, styleStart + token.End))
                Fail("token splits a character", Text);
            std::fill(Styles.begin() + styleStart + token.Start, Styles.begin() + styleStart + token.End,
                      uint8_t(token.Type));
            last = token.End;
        }
        if (recorder.Lines.size() > starts.size() - firstLine) Fail("more lines than the text has", Text);
        for (size_t i = 0; i < recorder.Lines.size(); ++i) {
            if (recorder.Lines[i].Start != starts[firstLine + i] - styleStart) Fail("line start", Text);
            if (recorder.Lines[i].Info.Level < 0) Fail("negative fold level", Text);
            Lines[firstLine + i] = recorder.Lines[i].Info;
        }
        EndStyled = std::max(EndStyled, styleEnd);
    }

    void StyleAll(unsigned chunk) {
        while (EndStyled < Text.size())
            Style(EndStyled, std::min(Text.size(), EndStyled + qsizetype(chunk)));
    }

private:
    static size_t LineOf(const std::vector<qsizetype>& starts, qsizetype pos) {
        return size_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
    }
    // Lines before the edited one keep their entries; the others are stale until styled again.
    void Edited(qsizetype pos) { FEditedLine = LineOf(LineStarts(Text), pos); }
    void Resize() {
        const size_t count = LineStarts(Text).size();
        if (count > Lines.size())
            Lines.insert(Lines.begin() + qsizetype(std::min(FEditedLine + 1, Lines.size())),
                         count - Lines.size(), Lines[std::min(FEditedLine, Lines.size() - 1)]);
        else
            Lines.erase(Lines.begin() + qsizetype(FEditedLine + 1),
                        Lines.begin() + qsizetype(FEditedLine + 1 + Lines.size() - count));
    }

    const SqlLexer& FLexer;
    qsizetype FLookAhead;
    size_t FEditedLine = 0;
};

qsizetype Position(Input& in, const QString& text) {
    qsizetype pos = qsizetype(in.Byte() << 8 | in.Byte()) % (text.size() + 1);
    if (SplitsPair(text, pos)) --pos;
    return pos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in(data, size);
    const unsigned mode = in.Byte();
    SqlLexer lexer;
    lexer.SetKeywords({"and", "as", "by", "join", "on", "table", "null", "not"});
    lexer.SetBlockRules(mode & 1 ? SqlBlockRules::PageCopy : SqlBlockRules::EditorOwn);
    Document doc(lexer, qsizetype(in.Byte() % 48));
    const unsigned chunk = in.Byte() % 64 + 1;

    // The first text: raw UTF-8, or pieces.
    if (mode & 2) {
        const unsigned length = in.Byte();
        QByteArray bytes;
        for (unsigned i = 0; i < length && !in.Empty(); ++i)
            bytes += char(in.Byte());
        doc.Insert(0, QString::fromUtf8(bytes));
    } else {
        const unsigned count = in.Byte() % 32;
        QString text;
        for (unsigned i = 0; i < count; ++i)
            text += in.Piece();
        doc.Insert(0, text);
    }
    doc.Style(0, std::min(doc.Text.size(), qsizetype(chunk)));

    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        switch (in.Byte() % 4) {
        case 0:
        case 1: {
            const qsizetype pos = Position(in, doc.Text);
            QString piece = in.Piece();
            if (in.Byte() & 1) piece += in.Piece();
            doc.Insert(pos, piece);
            break;
        }
        case 2: {
            const qsizetype pos = Position(in, doc.Text);
            qsizetype end = std::min(doc.Text.size(), pos + qsizetype(in.Byte() % 24));
            if (SplitsPair(doc.Text, end)) ++end;
            doc.Delete(pos, end - pos);
            break;
        }
        default:
            // The editor shows some lines past the styled ones.
            if (doc.EndStyled < doc.Text.size())
                doc.Style(doc.EndStyled,
                          std::min(doc.Text.size(), doc.EndStyled + qsizetype(in.Byte() * 4 + 1)));
            break;
        }
    }
    doc.StyleAll(chunk);

    Document fresh(lexer, doc.Text.size());
    fresh.Insert(0, doc.Text);
    fresh.Style(0, doc.Text.size());
    if (fresh.Styles != doc.Styles) Fail("styles differ from a fresh styling", doc.Text);
    for (size_t line = 0; line < fresh.Lines.size(); ++line)
        if (!(fresh.Lines[line] == doc.Lines[line])) {
            std::fprintf(stderr, "line %zu: level %d/%d header %d/%d state %d/%d\n", line,
                         doc.Lines[line].Level, fresh.Lines[line].Level, doc.Lines[line].Header,
                         fresh.Lines[line].Header, doc.Lines[line].State, fresh.Lines[line].State);
            Fail("line differs from a fresh styling", doc.Text);
        }
    return 0;
}
