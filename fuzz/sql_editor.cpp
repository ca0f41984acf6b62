// Drives the SQL lexer inside a real QScintilla editor (offscreen): inserts of SQL pieces or of raw bytes
// (which need not be UTF-8), deletes, undo and redo, with styling asked for now and then as painting
// would. After the edits, the styles, fold levels and line states must equal those of a second editor
// given the same bytes at once.

#include "ui/editor/SQLScintillaLexer.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Sci = QsciScintillaBase;
// Input clamps its size to this, so at most 2048 bytes steer one run, and Empty() ends the edit
// loop once they are used up.
constexpr std::size_t MaxInput = 2048;

// Input::Piece indexes this table with one byte: bytes 0 to PieceCount - 1 pick an entry (3 gives
// "group"), and any higher byte makes the following byte be inserted alone.
const char* const Pieces[] = {"select",
                              "from",
                              "where",
                              "group",
                              "order",
                              "by",
                              "as",
                              "join",
                              " ",
                              "\t",
                              "\n",
                              "\r\n",
                              "\r",
                              "\n\n",
                              "t1",
                              "x",
                              ",",
                              ".",
                              ";",
                              "(",
                              ")",
                              "=",
                              "*",
                              "-",
                              "/*",
                              "*/",
                              "/* c */",
                              "--",
                              "\"",
                              "'",
                              "''",
                              "1.5",
                              "12e3",
                              "\xC3\xA9",
                              "\xE6\xBC\xA2",
                              "\xF0\x9F\x98\x80",
                              "\xFF",
                              "\xC3",
                              "\x80",
                              "\xED\xA0\x80",
                              "\xF4\x90\x80\x80"};
constexpr unsigned PieceCount = sizeof(Pieces) / sizeof(Pieces[0]);

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : FData(data), FSize(std::min(size, MaxInput)) {}
    bool Empty() const { return FPos >= FSize; }
    // Past the end this yields 0 rather than failing, so a short input still completes every read;
    // in Piece a 0 selects "select".
    unsigned Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    QByteArray Piece() {
        const unsigned b = Byte();
        if (b < PieceCount) return Pieces[b];
        // Reached for bytes at or above PieceCount: a run of 200 then 65 inserts the single byte
        // 65. At the end of the input this inserts one zero byte.
        return QByteArray(1, char(Byte()));
    }

private:
    const uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Built once per process by the static in LLVMFuzzerTestOneInput, because the QApplication must
// exist before any widget and is kept across runs; Fresh serves only as the reference for the
// comparison.
struct Editors {
    Editors() {
        // Static because QApplication keeps using argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "fuzz_sql_editor";
        static char* argv[] = {name, nullptr};
        // Must be set before the QApplication is constructed, since that is when the platform
        // plugin is chosen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App = std::make_unique<QApplication>(argc, argv);
        // Both editors get the same encoding, lexer and folding, so any difference in their
        // results comes from the edit history alone.
        for (auto* ed : {&Edited, &Fresh}) {
            *ed = new QsciScintilla;
            (*ed)->setUtf8(true);
            (*ed)->setLexer(new SqlScintillaLexer(*ed));
            (*ed)->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
        }
    }
    std::unique_ptr<QApplication> App;
    QsciScintilla* Edited = nullptr;
    QsciScintilla* Fresh = nullptr;
};

SqlScintillaLexer* LexerOf(QsciScintilla* ed) {
    return static_cast<SqlScintillaLexer*>(ed->lexer());
}

// What painting asks for: the styles up to End, from where they stopped being current.
void StyleTo(QsciScintilla* ed, long end) {
    // Styling is requested only when it lags behind end, and it starts at the end of the current
    // styles, the way a repaint would ask for it.
    const long endStyled = ed->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (endStyled < end) LexerOf(ed)->styleText(int(endStyled), int(end));
}

long Length(QsciScintilla* ed) {
    return ed->SendScintilla(Sci::SCI_GETLENGTH);
}

QByteArray Bytes(QsciScintilla* ed) {
    const long length = Length(ed);
    // The length is passed explicitly, so zero bytes inside the document are copied too.
    return QByteArray(reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETCHARACTERPOINTER)), length);
}

void Reset(QsciScintilla* ed, const QByteArray& bytes) {
    // Clearing the undo history keeps SCI_UNDO in this run from restoring text left over from an
    // earlier input.
    ed->SendScintilla(Sci::SCI_CLEARALL);
    ed->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    // Passing the length lets zero bytes in bytes go in as well.
    ed->SendScintilla(Sci::SCI_ADDTEXT, uintptr_t(bytes.size()), bytes.constData());
}

void Fail(const char* what, long at, const QByteArray& bytes) {
    // Every byte except space and newline is percent-encoded, so raw bytes print readably before
    // abort() stops the fuzzer.
    std::fprintf(stderr, "sql_editor: %s at %ld\ntext: %s\n", what, at,
                 bytes.toPercentEncoding(" \n").constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Editors editors;
    QsciScintilla* ed = editors.Edited;
    Input in(data, size);
    const unsigned mode = in.Byte();
    const SqlBlockRules rules = mode & 1 ? SqlBlockRules::PageCopy : SqlBlockRules::EditorOwn;
    // The same rules go to both editors; otherwise their styles could differ for reasons unrelated
    // to the edits.
    LexerOf(ed)->SetBlockRules(rules);
    LexerOf(editors.Fresh)->SetBlockRules(rules);

    QByteArray first;
    // The count byte is taken modulo 24, so the first text has 0 to 23 pieces.
    for (unsigned i = 0, count = in.Byte() % 24; i < count; ++i)
        first += in.Piece();
    Reset(ed, first);
    // The first text is styled completely, so later edits begin from a fully styled document.
    StyleTo(ed, Length(ed));

    // Counts BEGINUNDOACTION calls still waiting for their END; the loop after the edits closes
    // them.
    int openActions = 0;
    for (int step = 0; step < 48 && !in.Empty(); ++step) {
        const long length = Length(ed);
        // The combined two-byte value is reduced modulo length + 1, so pos lies in 0..length: 258
        // with length 100 gives 56.
        const long pos = long(in.Byte() << 8 | in.Byte()) % (length + 1);
        // Insertion takes two of the seven cases; case 6 falls through to default.
        switch (in.Byte() % 7) {
        case 0:
        case 1: {
            const QByteArray piece = in.Piece();
            ed->SendScintilla(Sci::SCI_INSERTTEXT, pos, piece.constData());
            break;
        }
        case 2:
            // The count is clipped to length - pos, so the range stays inside the document; when
            // pos equals length nothing is deleted.
            ed->SendScintilla(Sci::SCI_DELETERANGE, pos, std::min(long(in.Byte() % 16), length - pos));
            break;
        case 3:
            ed->SendScintilla(Sci::SCI_UNDO);
            break;
        case 4:
            ed->SendScintilla(Sci::SCI_REDO);
            break;
        case 5:
            // Typing: the steps join one undo action.
            if (in.Byte() & 1) {
                ed->SendScintilla(Sci::SCI_BEGINUNDOACTION);
                ++openActions;
            } else if (openActions > 0) {
                ed->SendScintilla(Sci::SCI_ENDUNDOACTION);
                --openActions;
            }
            break;
        default:
            // Styles only up to pos, leaving the rest stale, as when only part of the text is
            // painted.
            StyleTo(ed, pos);
            break;
        }
    }
    for (; openActions > 0; --openActions)
        ed->SendScintilla(Sci::SCI_ENDUNDOACTION);
    StyleTo(ed, Length(ed));

    const QByteArray bytes = Bytes(ed);
    QsciScintilla* fresh = editors.Fresh;
    // The reference editor gets the final bytes in one go and is styled in a single pass.
    Reset(fresh, bytes);
    StyleTo(fresh, Length(fresh));
    for (long pos = 0; pos < bytes.size(); ++pos)
        if (ed->SendScintilla(Sci::SCI_GETSTYLEAT, pos) != fresh->SendScintilla(Sci::SCI_GETSTYLEAT, pos))
            Fail("style differs from a fresh styling", pos, bytes);
    const long lines = ed->SendScintilla(Sci::SCI_GETLINECOUNT);
    // Compared before the loop, so that line indices are valid in both editors.
    if (lines != fresh->SendScintilla(Sci::SCI_GETLINECOUNT)) Fail("line count", lines, bytes);
    for (long line = 0; line < lines; ++line) {
        if (ed->SendScintilla(Sci::SCI_GETFOLDLEVEL, line) !=
            fresh->SendScintilla(Sci::SCI_GETFOLDLEVEL, line))
            Fail("fold level differs from a fresh styling", line, bytes);
        if (ed->SendScintilla(Sci::SCI_GETLINESTATE, line) !=
            fresh->SendScintilla(Sci::SCI_GETLINESTATE, line))
            Fail("line state differs from a fresh styling", line, bytes);
    }
    return 0;
}
