#include "ui/editor/frSQLEditor.h"

#include "database/DBConnectProp.h"
#include "database/SqlQuote.h"
#include "foundation/AppErrors.h"
#include "foundation/CellText.h"
#include "foundation/Exceptions.h"
#include "foundation/xHash.h"
#include "foundation/xUtils.h"
#include "ui/editor/SQLEditorLook.h"
#include "ui/editor/SQLScintillaLexer.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/SqlQuotedName.h"
#include "ui/editor/Utf8Offsets.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

constexpr int MarkDelayMs = 200;
// The classic colour of an active window's caption, which underlines aliases.
constexpr QColor ActiveCaption(10, 36, 106);
// Control characters, which the list's entries never hold.
constexpr char ListSeparator = '\x1e';
constexpr char ListTypeSeparator = '\x1f';
// A list entry is at most this many average characters wide, and leaves this much of the screen's width
// for the list's frame and scroll bar.
constexpr int MaxEntryChars = 60;
constexpr int ListRoom = 48;

QFrame* StatusSeparator() {
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

int ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

// A name as the completion list shows it: as a grid cell shows it (on one line, cut after MaxDisplayChars
// characters: a name may be megabytes long, and the list measures what it shows), each other control
// character as its picture, so no name holds a list separator; an empty name as it is inserted.
QString ListEntry(const QString& name) {
    if (name.isEmpty()) return QuoteIdentifier(name);
    QString entry = ShownText(name);
    for (QChar& c : entry) {
        if (c < u' ')
            c = QChar(char16_t(u'\u2400' + c.unicode()));
        else if (c == u'\x7f')
            c = QChar(u'\u2421');
        else if (c >= u'\x80' && c <= u'\x9f')
            c = QChar(u'\uFFFD');
    }
    return entry;
}

// The font Scintilla gives its lists: the default style's.
QFont ListFont(QsciScintillaBase& editor) {
    const unsigned long style = Sci::STYLE_DEFAULT;
    QByteArray family(
        int(editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void*>(nullptr))) + 1, '\0');
    editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void*>(family.data()));
    QFont font(QString::fromUtf8(family.constData()));
    font.setPointSizeF(double(editor.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style)) / 100);
    font.setBold(editor.SendScintilla(Sci::SCI_STYLEGETBOLD, style) != 0);
    font.setItalic(editor.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0);
    return font;
}

// Whether the token is a name in double quotes, which the lexer reads as it reads a literal.
bool isQuotedName(const SqlParse& parse, const SqlToken& token) {
    return token.Type == SqlTokenType::String && parse.Text[token.Start] == u'"';
}

} // namespace

bool OpensCompletion(QStringView Inserted, std::optional<char32_t> Previous, bool HasSelection) {
    if (HasSelection) return false;
    const QList<uint> characters = Inserted.toUcs4();
    if (characters.size() != 1) return false;
    const char32_t c = characters.front();
    if (!QChar::isLetter(c) && QChar::category(c) != QChar::Number_DecimalDigit && c != U'_') return false;
    return !Previous || QChar::isSpace(*Previous);
}

TSQLEditorFrame::TSQLEditorFrame(QWidget* AOwner) : QWidget(AOwner) {
    FEditor = new SqlTextArea(this);
    FEditor->setObjectName(QStringLiteral("Editor"));
    FSyntAnalyzer = new SqlScintillaLexer(FEditor);
    FSyntAnalyzer->setObjectName(QStringLiteral("SyntAnalyzer"));
    FSyntAnalyzer->SetKeywords(SplitDelimitedText(TDBConnectProperties().Keywords(), u';'));
    SetUpEditor();
    FStatusBar = CreateStatusBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEditor);
    layout->addWidget(FStatusBar);

    FMarkTimer.setSingleShot(true);
    FMarkTimer.setInterval(MarkDelayMs);
    connect(&FMarkTimer, &QTimer::timeout, this, [this] { AppErrors::Guard([this] { MarkWords(); }); });
    connect(FEditor, &QsciScintilla::cursorPositionChanged, this, &TSQLEditorFrame::EditorCaretPosChanged);
    connect(FEditor, &QsciScintilla::textChanged, this, &TSQLEditorFrame::EditorChange);
    connect(FEditor, &SqlTextArea::ModeChanged, this, &TSQLEditorFrame::EditorChange);
    connect(FEditor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int pos, int type, const char* text, int length, int, int, int, int, int, int) {
                EditorTextChanged(pos, type, text, length);
            });
    connect(FEditor, &QsciScintilla::linesChanged, this, &TSQLEditorFrame::UpdateLineNumberWidth);
    connect(FEditor, &SqlTextArea::ZoomWheel, this, &TSQLEditorFrame::EditorMouseWheel);
    connect(FEditor, &QsciScintillaBase::SCN_ZOOM, this, &TSQLEditorFrame::EditorZoomed);
    connect(FEditor, &SqlTextArea::CompletionRequested, this,
            [this] { AppErrors::Guard([this] { ShowCompletion(false); }); });
    connect(FEditor, qOverload<const char*, int, int, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char*, int position, int, int) { CompletionChosen(position); });

    EditorCaretPosChanged(0, 0);
    EditorChange();
}

void TSQLEditorFrame::SetUpEditor() {
    FEditor->setUtf8(true);
    FEditor->setLexer(FSyntAnalyzer);
    FEditor->setTabWidth(4);
    FEditor->setAutoIndent(true);
    FEditor->setBackspaceUnindents(true);
    FEditor->SendScintilla(Sci::SCI_SETENDATLASTLINE, 0L);
    FEditor->SendScintilla(Sci::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1L);
    FEditor->setCaretLineVisible(true);
    FEditor->setCaretLineBackgroundColor(QColor(251, 255, 223));
    FEditor->setEdgeMode(QsciScintilla::EdgeLine);
    FEditor->setEdgeColumn(80);
    FEditor->setEdgeColor(QColor(192, 192, 192));
    FEditor->setMarginLineNumbers(0, true);
    FEditor->setMarginWidth(1, 0);
    FEditor->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    FEditor->indicatorDefine(QsciScintilla::TextColorIndicator, TableIndicator);
    FEditor->setIndicatorForegroundColor(QColor(128, 0, 0), TableIndicator);
    FEditor->indicatorDefine(QsciScintilla::DotsIndicator, AliasIndicator);
    FEditor->setIndicatorForegroundColor(ActiveCaption, AliasIndicator);
    // Nothing listens for changes of styles, line states or markings; leaving them out keeps styling and
    // marking long texts cheap.
    FEditor->SendScintilla(
        Sci::SCI_SETMODEVENTMASK,
        long(Sci::SC_MODEVENTMASKALL &
             ~(Sci::SC_MOD_CHANGESTYLE | Sci::SC_MOD_CHANGELINESTATE | Sci::SC_MOD_CHANGEINDICATOR)));

    const EditorFont font = ChooseEditorFont(QFontDatabase::families(), ScreenWidth(),
                                             QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    FFontFamily = font.Family;
    ApplyFont(font.Size, font.LineNumberSize);
    InitGutterButtons();
}

QStatusBar* TSQLEditorFrame::CreateStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SpTBXStatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(25);
    auto label = [bar](const char* name, const QString& text) {
        auto* result = new QLabel(text);
        result->setObjectName(QLatin1String(name));
        bar->addWidget(result);
        return result;
    };
    FPos = label("liPos", QStringLiteral("0: 0"));
    bar->addWidget(StatusSeparator());
    FMode = label("liMode", QString());
    bar->addWidget(StatusSeparator());
    FModified = label("liModified", QString());
    return bar;
}

TSQLEditorFrame::~TSQLEditorFrame() = default;

QString TSQLEditorFrame::GetSQL() const {
    return FEditor->text();
}

void TSQLEditorFrame::SetSQL(const QString& Value) {
    FEditor->setText(Value);
}

void TSQLEditorFrame::SetProperties(std::shared_ptr<TDBConnectProperties> Value) {
    Assert(Value != nullptr, QStringLiteral("Properties is nil"), "frSQLEditor");
    FProperties = std::move(Value);
    FSyntAnalyzer->SetKeywords(SplitDelimitedText(FProperties->Keywords(), u';'));
    FMarkTimer.start();
}

void TSQLEditorFrame::SetBlockRules(SqlBlockRules Rules) {
    FSyntAnalyzer->SetBlockRules(Rules);
    FMarkTimer.start();
}

void TSQLEditorFrame::SetFontSize(int Value) {
    ApplyFont(Value, Value - 1);
}

void TSQLEditorFrame::ApplyFont(int Size, int LineNumberSize) {
    FFontSize = Size;
    FSyntAnalyzer->SetFontFamilyAndSize(FFontFamily, Size);
    QFont numbers(FFontFamily);
    numbers.setPointSize(LineNumberSize);
    FEditor->setMarginsFont(numbers);
    UpdateLineNumberWidth();
}

void TSQLEditorFrame::UpdateLineNumberWidth() {
    const int digits = int(QString::number(FEditor->lines()).size());
    FEditor->setMarginWidth(0, QString(digits + 1, u'0'));
}

// The folding buttons are push buttons in the current skin; the gutter takes a light tint of the skin's
// button face, and the lines that join the buttons are grey.
void TSQLEditorFrame::InitGutterButtons() {
    const Skins::Skin& skin = Skins::Current();
    const FoldButtons buttons = DrawFoldButtons(skin.Look(Skins::SkinPart::ButtonHot));
    FEditor->markerDefine(buttons.Expanded, Sci::SC_MARKNUM_FOLDEROPEN);
    FEditor->markerDefine(buttons.Expanded, Sci::SC_MARKNUM_FOLDEROPENMID);
    FEditor->markerDefine(buttons.Collapsed, Sci::SC_MARKNUM_FOLDER);
    FEditor->markerDefine(buttons.Collapsed, Sci::SC_MARKNUM_FOLDEREND);
    for (int marker : {int(Sci::SC_MARKNUM_FOLDERSUB), int(Sci::SC_MARKNUM_FOLDERTAIL),
                       int(Sci::SC_MARKNUM_FOLDERMIDTAIL)}) {
        FEditor->setMarkerForegroundColor(Qt::gray, marker);
        FEditor->setMarkerBackgroundColor(Qt::gray, marker);
    }
    const QColor gutter = GutterColour(skin.Palette.color(QPalette::Button));
    FEditor->setFoldMarginColors(gutter, gutter);
    FEditor->setMarginsBackgroundColor(gutter);
    FEditor->setMarginsForegroundColor(ReadableOn(LineNumberColour, gutter));
}

void TSQLEditorFrame::EditorCaretPosChanged(int Line, int Index) {
    FPos->setText(QString::asprintf("  %d: %d", Index + 1, Line + 1));
}

void TSQLEditorFrame::EditorChange() {
    FMode->setText(FEditor->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
    FEditor->UpdateCaret();
}

void TSQLEditorFrame::EditorMouseWheel(int WheelDelta) {
    int size = FFontSize;
    if (WheelDelta > 0) {
        if (size < MaxFontSize) ++size;
    } else if (size > MinFontSize) {
        --size;
    }
    SetFontSize(size);
}

// QScintilla's own zoom commands (Ctrl with the keypad's plus and minus, among others) change the font
// size instead, within its range; the editor's zoom level goes back to 0, so the size kept is the size
// shown.
void TSQLEditorFrame::EditorZoomed() {
    const int zoom = int(FEditor->SendScintilla(Sci::SCI_GETZOOM));
    if (zoom == 0) return;
    FEditor->SendScintilla(Sci::SCI_SETZOOM, 0L);
    SetFontSize(std::clamp(FFontSize + zoom, int(MinFontSize), int(MaxFontSize)));
}

// Every change restarts the marking delay. One character typed at the start of a word asks for the
// completion popup once the change is done: Scintilla must not open a list in the middle of an edit. Undo
// and redo put characters back without asking.
void TSQLEditorFrame::EditorTextChanged(int Pos, int Type, const char* Text, int Length) {
    if (!(Type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))) return;
    FMarkTimer.start();
    if (FInsertingChoice || !(Type & Sci::SC_PERFORMED_USER)) return;
    constexpr int MaxCharacterBytes = 4;
    if (!(Type & Sci::SC_MOD_INSERTTEXT) || !Text || Length > MaxCharacterBytes) return;
    if (OpensCompletion(QString::fromUtf8(Text, Length), CharacterBefore(*FEditor, Pos), HasSelection()))
        QMetaObject::invokeMethod(
            this, [this] { AppErrors::Guard([this] { ShowCompletion(true); }); }, Qt::QueuedConnection);
}

// Asks Scintilla itself: QScintilla's own flag follows the selection only once the view updates, so while
// keys are typed over a selection it still says there is one.
bool TSQLEditorFrame::HasSelection() const {
    return FEditor->SendScintilla(Sci::SCI_GETSELECTIONEMPTY) == 0;
}

void TSQLEditorFrame::ShowCompletion(bool AfterTyping) {
    if (FEditor->isReadOnly() || HasSelection()) return;
    if (AfterTyping && FEditor->SendScintilla(Sci::SCI_AUTOCACTIVE)) return;
    const long caret = FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const WordAtCaret word = wordAtCaret(caret);
    const QStringList tables = acpTablesGetAutoCompleteList(word.Start);
    if (tables.isEmpty()) return;
    // The list opens below the typed part's start; where no screen shows that point (the window partly off
    // the screens, the word scrolled out of view) there is no place for it.
    const QPoint anchor(int(FEditor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, word.Typed)),
                        int(FEditor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, word.Typed)));
    const QPoint globalAnchor = FEditor->viewport()->mapToGlobal(anchor);
    const QScreen* screen = QGuiApplication::screenAt(globalAnchor);
    if (!screen) return;
    const QRect available = screen->availableGeometry();

    const QFontMetrics metrics(ListFont(*FEditor));
    const int widest = std::min(metrics.averageCharWidth() * MaxEntryChars, available.width() - ListRoom);
    QStringList entries;
    FChoices.clear();
    for (const QString& name : tables) {
        entries << metrics.elidedText(ListEntry(name), Qt::ElideRight, widest);
        FChoices << QuoteIdentifierIfNeeded(name);
    }
    FEditor->SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, long(ListSeparator));
    FEditor->SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, long(ListTypeSeparator));
    FEditor->SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1L);
    FEditor->SendScintilla(Sci::SCI_AUTOCSETORDER, long(Sci::SC_ORDER_CUSTOM));
    FEditor->SendScintilla(Sci::SCI_AUTOCSETAUTOHIDE, 1L);
    const QByteArray list = entries.join(QChar(ListSeparator)).toUtf8();
    FEditor->SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<uintptr_t>(caret - word.Typed), list.constData());
    KeepListOnScreen(available, globalAnchor.y());
}

// A name being typed in quotes, brackets or backticks starts at its opening character; the list matches
// what was typed after it.
TSQLEditorFrame::WordAtCaret TSQLEditorFrame::wordAtCaret(long caret) const {
    const qsizetype caretAt = Utf16Offset(*FEditor, caret);
    const SqlQuotedName quoted = quotedNameAt(editorText(), caretAt);
    if (quoted.Opener >= 0)
        return {quoted.Opener, long(FEditor->SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, caret,
                                                           long(quoted.Opener + 1 - caretAt)))};
    const long start = FEditor->SendScintilla(Sci::SCI_WORDSTARTPOSITION, caret, 1L);
    return {Utf16Offset(*FEditor, start), start};
}

// Scintilla places the list at the word, as wide as its entries, and keeps it within the screen's height
// alone; the list is moved, and narrowed if need be, to lie within the screen, above the line when it has
// no room below.
void TSQLEditorFrame::KeepListOnScreen(const QRect& Screen, int LineTop) const {
    QListWidget* list = nullptr;
    for (QListWidget* candidate : FEditor->findChildren<QListWidget*>())
        if (candidate->isVisible()) list = candidate;
    if (!list) return;
    // The window system's frame, if it draws one, lies within the screen too.
    const QRect inner = list->geometry();
    QRect frame = list->frameGeometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    frame.setWidth(std::min(frame.width(), Screen.width()));
    if (frame.right() > Screen.right()) frame.moveRight(Screen.right());
    if (frame.left() < Screen.left()) frame.moveLeft(Screen.left());
    if (frame.bottom() > Screen.bottom()) frame.moveBottom(LineTop - 1);
    if (frame.top() < Screen.top()) frame.moveTop(Screen.top());
    list->setGeometry(frame - margins);
}

// Scintilla would insert the entry as the list shows it; the name goes in instead, as SQL names it, in
// place of the word at the caret, as one step to undo.
void TSQLEditorFrame::CompletionChosen(int Position) {
    const long entry = FEditor->SendScintilla(Sci::SCI_AUTOCGETCURRENT);
    FEditor->SendScintilla(Sci::SCI_AUTOCCANCEL);
    if (entry < 0 || entry >= FChoices.size()) return;
    const QByteArray text = FChoices[entry].toUtf8();
    const ByteRange word = chosenWord(Position, FEditor->SendScintilla(Sci::SCI_GETCURRENTPOS));
    const QScopedValueRollback inserting(FInsertingChoice, true);
    FEditor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    FEditor->SendScintilla(Sci::SCI_SETTARGETRANGE, long(word.Start), long(word.End));
    FEditor->SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(text.size()), text.constData());
    FEditor->SendScintilla(Sci::SCI_GOTOPOS, long(word.Start) + long(text.size()));
    FEditor->SendScintilla(Sci::SCI_ENDUNDOACTION);
}

// The word a chosen name replaces: the part typed, from typed, and the rest of the word at the caret. When
// the part typed follows the opening quote, bracket or backtick of a name, the word takes that in too, and
// the name's closing character when the name is closed. A name that opens where the word ends is replaced
// with it, as the rest of a plain word is: so a pick at a name's opener, or after letters typed in front of
// it, replaces the name.
TSQLEditorFrame::ByteRange TSQLEditorFrame::chosenWord(long typed, long caret) const {
    ByteRange word{typed, FEditor->SendScintilla(Sci::SCI_WORDENDPOSITION, caret, 1L)};
    const QString text = editorText();
    const qsizetype typedAt = Utf16Offset(*FEditor, typed);
    SqlQuotedName quoted = quotedNameAt(text, typedAt);
    long opener = 0;
    if (typedAt > 0 && quoted.Opener == typedAt - 1) {
        opener = typed - 1; // an opener is one byte
        word.Start = opener;
    } else {
        opener = long(word.End);
        quoted = quotedNameOpeningAt(text, Utf16Offset(*FEditor, opener));
        if (quoted.Opener < 0) return word;
    }
    // A closed name ends with its closing character, one left open with the word after its opener.
    const long nameEnd = quoted.End >= 0 ? FEditor->SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, opener,
                                                                  long(quoted.End - quoted.Opener))
                                         : FEditor->SendScintilla(Sci::SCI_WORDENDPOSITION, opener + 1, 1L);
    word.End = std::max<qsizetype>(word.End, nameEnd);
    return word;
}

// The editor's text as the lexer reads it, a UTF-16 unit for each unit Scintilla counts.
QString TSQLEditorFrame::editorText() const {
    const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
    return DecodeEditorBytes(
        reinterpret_cast<const char*>(FEditor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER)), length);
}

QStringList TSQLEditorFrame::acpTablesGetAutoCompleteList(qsizetype Offset) {
    QStringList list;
    // Only the text up to the end of the word's line matters; tokens never end a line early.
    const QString text = GetSQL();
    const SqlParse parse = FSyntAnalyzer->Lexer().Parse(text.left(SqlLineEnd(text, Offset)));
    int token = parse.LastTokenStartingAt(Offset);
    if (token <= 0) return list;
    if (!parse.InRuleRange(parse.RangeAt(Offset), SqlRangeKind::From)) return list;
    const SqlToken& here = parse.Tokens[size_t(token)];
    if (Offset < here.End) {
        // A word inside a literal, a quoted name or a comment is no table reference; a quoted name that
        // starts where the word does is the word.
        const bool opaque = here.Type == SqlTokenType::String || here.Type == SqlTokenType::Comment;
        if (opaque && (here.Start < Offset || !isQuotedName(parse, here))) return list;
        --token;
    }
    // After a name, plain or quoted, the word is the table's alias, not a table.
    const SqlToken& before = parse.Tokens[size_t(token)];
    if (before.Type == SqlTokenType::Identifier || isQuotedName(parse, before)) return list;
    LoadTables();
    FillTableList(list);
    return list;
}

// The cache is made before the names are read, so a connection that fails to list them is asked once.
void TSQLEditorFrame::LoadTables() {
    if (FTables || !FProperties) return;
    FTables = std::make_unique<TableCache>();
    QStringList names;
    FProperties->GetTableNames(names);
    FTables->Names = names;
    FTables->Lookup.Assign(names);
}

void TSQLEditorFrame::FillTableList(QStringList& Strings) const {
    if (FTables) Strings += FTables->Names;
}

void TSQLEditorFrame::CollectAliases(const SqlParse& Parse, SqlWordSet& Hash) {
    for (int token : Parse.Aliases)
        Hash.Add(Parse.TokenText(token));
}

// Sets the indicator on exactly the ranges given, in text order. Ranges that are already marked, and gaps
// that are already clear, change nothing in the editor, so a pass after a small edit costs little.
void TSQLEditorFrame::ApplyMarks(int Indicator, const std::vector<ByteRange>& Ranges) {
    FEditor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, long(Indicator));
    long cursor = 0;
    for (const ByteRange& range : Ranges) {
        if (range.Start > cursor)
            FEditor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, cursor, long(range.Start) - cursor);
        FEditor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, long(range.Start), long(range.End - range.Start));
        cursor = long(range.End);
    }
    const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
    if (length > cursor) FEditor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, cursor, length - cursor);
}

// Whole identifier tokens are checked, so a table "items" never marks the end of "order_items". The
// aliases are collected once for the whole text.
void TSQLEditorFrame::MarkWords() {
    FMarkTimer.stop();
    // The editor's own bytes, read as the lexer reads them, so the marks land on the bytes of each word.
    const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
    const QByteArray text(reinterpret_cast<const char*>(FEditor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER)),
                          length);
    const SqlParse parse = FSyntAnalyzer->Lexer().Parse(DecodeEditorBytes(text.constData(), text.size()));
    SqlWordSet aliases;
    CollectAliases(parse, aliases);
    std::vector<ByteRange> tables;
    std::vector<ByteRange> aliasRanges;
    Utf8BytesWalker bytes(text.constData(), text.size());
    bool tablesAsked = false;
    for (int i = 0; i < int(parse.Tokens.size()); ++i) {
        const SqlToken& token = parse.Tokens[size_t(i)];
        if (token.Type != SqlTokenType::Identifier) continue;
        if (!tablesAsked) {
            tablesAsked = true;
            try {
                LoadTables();
            } catch (...) {
                AppErrors::HandleCurrentException();
            }
        }
        const QStringView word = parse.TokenText(i);
        const bool table = FTables && FTables->Lookup.Contains(word);
        const bool alias = !aliases.IsEmpty() && aliases.Contains(word);
        if (!table && !alias) continue;
        const ByteRange range{bytes.BytesAt(token.Start), bytes.BytesAt(token.End)};
        if (table) tables.push_back(range);
        if (alias) aliasRanges.push_back(range);
    }
    ApplyMarks(TableIndicator, tables);
    ApplyMarks(AliasIndicator, aliasRanges);
}
