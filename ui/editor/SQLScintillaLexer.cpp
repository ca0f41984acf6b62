#include "ui/editor/SQLScintillaLexer.h"

#include "ui/editor/Utf8Offsets.h"

#include <QApplication>
#include <QPalette>
#include <Qsci/qsciscintilla.h>
#include <vector>

namespace {

// Past the lines asked for, this much more text is read to see which token comes next.
constexpr int LookAheadBytes = 512;

bool IsBold(int style) {
    return style == SqlScintillaLexer::ReservedWord || style == SqlScintillaLexer::Symbol ||
           style == SqlScintillaLexer::Number || style == SqlScintillaLexer::Section;
}

// Collects the styles of a stretch of text, one per byte as the editor holds it, and its lines. Tokens
// arrive in text order, so one walk of the bytes turns their positions into byte positions; writes stay
// within the bytes whatever the positions.
class Collector : public SqlStyleSink {
public:
    Collector(const char* bytes, qsizetype size)
        : Styles(size_t(size), char(SqlScintillaLexer::Default)), FBytes(bytes, size) {}

    void Token(const SqlToken& token) override {
        const auto bound = [this](qsizetype pos) { return std::min(size_t(pos), Styles.size()); };
        const size_t start = bound(FBytes.BytesAt(token.Start));
        const size_t end = std::max(start, bound(FBytes.BytesAt(token.End)));
        std::fill(Styles.begin() + qsizetype(start), Styles.begin() + qsizetype(end),
                  char(SqlScintillaLexer::StyleOf(token.Type)));
    }
    void Line(qsizetype, int depth, bool header, SqlLineState state) override {
        int level = QsciScintillaBase::SC_FOLDLEVELBASE + depth;
        if (header) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        Lines.push_back({level, state.Pack()});
    }

    struct LineInfo {
        int Level;
        int State;
    };
    std::vector<char> Styles;
    std::vector<LineInfo> Lines;

private:
    Utf8BytesWalker FBytes;
};

} // namespace

SqlScintillaLexer::SqlScintillaLexer(QObject* Parent) : QsciLexerCustom(Parent) {}

SqlScintillaLexer::Style SqlScintillaLexer::StyleOf(SqlTokenType Type) {
    switch (Type) {
    case SqlTokenType::Comment:
        return Comment;
    case SqlTokenType::Identifier:
        return Identifier;
    case SqlTokenType::Symbol:
        return Symbol;
    case SqlTokenType::String:
        return String;
    case SqlTokenType::IntegerConst:
    case SqlTokenType::FloatConst:
        return Number;
    case SqlTokenType::Section:
        return Section;
    case SqlTokenType::Keyword:
        return ReservedWord;
    case SqlTokenType::Unknown:
        break;
    }
    return Default;
}

QString SqlScintillaLexer::description(int style) const {
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Identifier:
        return QStringLiteral("Identifier");
    case ReservedWord:
        return QStringLiteral("Reserved word");
    case String:
        return QStringLiteral("String");
    case Comment:
        return QStringLiteral("Comment");
    case Symbol:
        return QStringLiteral("Symbol");
    case Number:
        return QStringLiteral("Number");
    case Section:
        return QStringLiteral("Section");
    default:
        return {};
    }
}

QColor SqlScintillaLexer::defaultColor(int style) const {
    switch (style) {
    case ReservedWord:
    case Section:
        return QColor(0, 0, 128);
    case String:
        return QColor(128, 0, 128);
    case Comment:
        return QColor(0, 128, 128);
    case Number:
        return QColor(0, 0, 255);
    default:
        // The text stands on the view's paper, so it takes the view's text colour.
        return QApplication::palette().color(QPalette::Text);
    }
}

QColor SqlScintillaLexer::defaultPaper(int style) const {
    if (style == Comment) return QColor(239, 239, 239);
    return QApplication::palette().color(QPalette::Base);
}

QFont SqlScintillaLexer::defaultFont(int style) const {
    QFont font(FFamily.isEmpty() ? QsciLexerCustom::defaultFont(style).family() : FFamily);
    font.setPointSize(FPointSize);
    font.setBold(IsBold(style));
    return font;
}

void SqlScintillaLexer::SetFontFamilyAndSize(const QString& Family, int PointSize) {
    FFamily = Family;
    FPointSize = PointSize;
    setDefaultFont(defaultFont(Default));
    for (int style = 0; style < StyleCount; ++style)
        setFont(defaultFont(style), style);
}

void SqlScintillaLexer::SetKeywords(const QStringList& Words) {
    FLexer.SetKeywords(Words);
    Restyle();
}

void SqlScintillaLexer::SetBlockRules(SqlBlockRules Rules) {
    FLexer.SetBlockRules(Rules);
    Restyle();
}

void SqlScintillaLexer::setEditor(QsciScintilla* editor) {
    if (QsciScintilla* old = this->editor()) disconnect(old, &QsciScintillaBase::SCN_MODIFIED, this, nullptr);
    QsciLexerCustom::setEditor(editor);
    if (editor)
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this](int pos, int type, const char*, int, int, int, int, int, int, int) {
                    TextModified(pos, type);
                });
}

// A deletion at the end of the text (typing undone, say) leaves nothing for the editor to style, yet the
// lines before it may have lost the range they opened, or the comment or literal they ran into. Those lines
// are styled again at once.
void SqlScintillaLexer::TextModified(int pos, int type) {
    QsciScintilla* ed = editor();
    if (!ed || !(type & QsciScintillaBase::SC_MOD_DELETETEXT)) return;
    using Sci = QsciScintillaBase;
    const long length = ed->SendScintilla(Sci::SCI_GETLENGTH);
    if (ed->SendScintilla(Sci::SCI_GETENDSTYLED) < length) return;
    const long line = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(pos));
    long start = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    if (start >= length && line > 0) start = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, line - 1);
    styleText(int(start), int(length));
}

// The whole text counts as unstyled; the editor styles what it shows next.
void SqlScintillaLexer::Restyle() {
    if (QsciScintilla* ed = editor()) {
        ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L);
        ed->viewport()->update();
    }
}

// Styles whole lines, from where SqlStyleStartFor restarts for the line of `start` to the line that holds
// `end`.
void SqlScintillaLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed) return;
    using Sci = QsciScintillaBase;
    const long length = ed->SendScintilla(Sci::SCI_GETLENGTH);
    const long lineCount = ed->SendScintilla(Sci::SCI_GETLINECOUNT);
    const SqlStyleStart from =
        SqlStyleStartFor(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(start)), [ed](qsizetype line) {
            return SqlLineState::Unpack(int(ed->SendScintilla(Sci::SCI_GETLINESTATE, long(line))));
        });
    const long firstLine = long(from.Line);
    const long lastLine = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(std::max(end - 1, start)));
    const long styleStart = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long styleEnd =
        lastLine + 1 < lineCount ? ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1) : length;
    const long readEnd = std::min(length, styleEnd + LookAheadBytes);

    const auto* bytes = reinterpret_cast<const char*>(
        ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, styleStart, readEnd - styleStart));
    const QString styled = DecodeEditorBytes(bytes, styleEnd - styleStart);
    const QString text = styled + DecodeEditorBytes(bytes + (styleEnd - styleStart), readEnd - styleEnd);

    Collector collector(bytes, styleEnd - styleStart);
    FLexer.StyleLines(text, styled.size(), readEnd == length, from.Entry, collector);

    startStyling(int(styleStart));
    ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<uintptr_t>(collector.Styles.size()),
                      collector.Styles.data());
    long line = firstLine;
    for (const Collector::LineInfo& info : collector.Lines) {
        if (line >= lineCount) break;
        ed->SendScintilla(Sci::SCI_SETFOLDLEVEL, line, long(info.Level));
        ed->SendScintilla(Sci::SCI_SETLINESTATE, line, long(info.State));
        ++line;
    }
}
