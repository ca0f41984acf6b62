/*
 * Drives the SQL editor frame through its public calls, simulated keys and Scintilla messages, and
 * checks completion, name insertion, table and alias marking, styling, zoom, scrolling, focus
 * visuals, status texts and the font and colour helpers. A fake connection, ListedTables, hands
 * out a fixed table list or throws, and counts how often it is asked. The SQLite file built in
 * initTestCase serves the checks that need real table names: orders, items and order_items. Small
 * helpers read results back out of Scintilla, such as indicator runs, styles and fold levels, or
 * open a shown editor with the caret placed and completion asked for. TablesRead prepares edited
 * text with SQLite and records which tables it reads, so an inserted name is judged by how SQLite
 * parses it. Scintilla positions are UTF-8 byte offsets, so QString indexes are turned into bytes
 * before they reach SendScintilla.
 */
#include "database/SQLiteConnectProp.h"
#include "database/SqlQuote.h"
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "foundation/xUtils.h"
#include "platform/Skins.h"
#include "support/Contrast.h"
#include "support/TestFiles.h"
#include "ui/editor/SQLEditorLook.h"
#include "ui/editor/SQLScintillaLexer.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace {

using Sci = QsciScintillaBase;

// A connection whose table list is given, or fails; it counts the times it is asked.
class ListedTables : public TDBConnectProperties {
public:
    // Appended to the caller's list on each call that does not fail.
    QStringList Tables;
    // When set, each call throws instead of listing, with the message "no table list" that
    // failingTableListIsReportedOnce expects to see reported.
    bool Fail = false;
    // Incremented before the Fail check, so a call that throws still counts.
    int Calls = 0;
    void GetTableNames(QStringList& Items) override {
        ++Calls;
        if (Fail) throw Exception(QStringLiteral("no table list"));
        // Appends rather than assigns, so whatever Items already held stays in front of the listed
        // tables.
        Items += Tables;
    }
};

// The texts of the runs of the indicator, in text order.
QStringList Marked(QsciScintilla& editor, int indicator) {
    QStringList words;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    // Walks the text run by run: SCI_INDICATOREND gives the end of the run of equal indicator
    // value that holds pos, marked or not. For "select * from items" with only "items" marked, the
    // runs are 0..14 and 14..19, and only the second is returned.
    for (long pos = 0; pos < length;) {
        long end = editor.SendScintilla(Sci::SCI_INDICATOREND, long(indicator), pos);
        // A result that is not past pos would stall the loop; treating it as the end of the text
        // closes the last run and stops the walk.
        if (end <= pos) end = length;
        // A nonzero value at the run's start means the whole run carries the indicator; unmarked
        // runs add nothing.
        if (editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, long(indicator), pos))
            words << editor.text(int(pos), int(end));
        pos = end;
    }
    return words;
}

// The completion list on show, if any.
QListWidget* CompletionList(QsciScintilla& editor) {
    // Searches all QListWidget descendants of the editor for a visible one; a nullptr result is
    // how the checks tell that no list is on show.
    for (QListWidget* list : editor.findChildren<QListWidget*>())
        if (list->isVisible()) return list;
    return nullptr;
}

// Whether the completion list is open once the editor has handled what the last edit asked for.
bool ListOpenAfterEdit(QsciScintilla& editor) {
    // Delivers the events already posted by the edit before asking Scintilla, so a list that an
    // edit asks for through a posted event counts as open.
    QCoreApplication::sendPostedEvents();
    return editor.SendScintilla(Sci::SCI_AUTOCACTIVE) != 0;
}

// Collects the list's texts in row order, top to bottom as shown.
QStringList Entries(const QListWidget& list) {
    QStringList entries;
    for (int row = 0; row < list.count(); ++row)
        entries << list.item(row)->text();
    return entries;
}

// An editor frame over a connection, shown, its text area holding the focus.
struct ShownEditor {
    explicit ShownEditor(const std::shared_ptr<TDBConnectProperties>& connection) {
        // The connection is set before showing, so the first styling and any table lookup already
        // go through it.
        Frame.SetProperties(connection);
        Frame.resize(400, 300);
        Frame.show();
        // Kept for the caller to check with QVERIFY before relying on the shown window.
        Exposed = QTest::qWaitForWindowExposed(&Frame);
        Editor.setFocus();
    }

    TSQLEditorFrame Frame;
    // Bound to the frame's text area; it must stay declared after Frame, since members are
    // initialized in declaration order and this one dereferences Frame.Editor().
    SqlTextArea& Editor = *Frame.Editor();
    bool Exposed = false;
};

std::shared_ptr<ListedTables> Listing(const QStringList& tables) {
    // A fresh ListedTables each time, so Calls starts at zero and Fail is off.
    auto connection = std::make_shared<ListedTables>();
    connection->Tables = tables;
    return connection;
}

// An editor frame over a connection listing Tables, shown and holding Before + After, that was asked for
// completion (Ctrl+Space) with the caret between the two.
struct CompletingEditor : ShownEditor {
    CompletingEditor(const QStringList& Tables, const QString& Before, const QString& After)
        : ShownEditor(Listing(Tables)) {
        Frame.SetSQL(Before + After);
        // Scintilla positions count UTF-8 bytes, so the caret goes to Before's byte length: for
        // Before "select * from é" that is 16, not 15 characters.
        Editor.SendScintilla(Sci::SCI_GOTOPOS, long(Before.toUtf8().size()));
        QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
    }

    // Recovered from the frame with a static cast, which holds because the base was built with the
    // ListedTables made by Listing; it is initialized after the base constructor has run, so
    // Frame.Properties() already returns that connection.
    std::shared_ptr<ListedTables> Connection = std::static_pointer_cast<ListedTables>(Frame.Properties());
};

// A window of an editor frame above another widget.
struct EditorWindow {
    explicit EditorWindow(QWidget* below) {
        // Frame was already created by its member initializer; adding it and below to a layout on
        // Window makes Window their parent, so Window's destruction deletes both.
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Frame);
        layout->addWidget(below);
        Window.resize(400, 400);
    }
    // Shows and activates the window, then returns whether it became active in time, so the caller
    // can QVERIFY it before moving the focus between the two widgets.
    bool ShowActive() {
        Window.show();
        Window.activateWindow();
        return QTest::qWaitForWindowActive(&Window);
    }
    QWidget Window;
    // Created without a parent; the constructor hands it to Window through the layout.
    TSQLEditorFrame* Frame = new TSQLEditorFrame;
};

// The UTF-8 position of the first Word in Text.
long BytePos(const QString& text, const QString& word) {
    // Counts the UTF-8 bytes before the word, which is the Scintilla position of its start: in
    // "漢字x\né😀y" the text before "y" is 3+3+1+1+2+4 = 14 bytes.
    return long(text.left(text.indexOf(word)).toUtf8().size());
}

QString Label(const TSQLEditorFrame& frame, const char* name) {
    // Reads the text of the status label found by object name, such as "liPos", "liMode" or
    // "liModified".
    return frame.findChild<QLabel*>(name)->text();
}

int StyleSize(QsciScintilla& editor, int style) {
    // The point size Scintilla holds for one style, used to see that a zoom reaches each lexer
    // style.
    return int(editor.SendScintilla(Sci::SCI_STYLEGETSIZE, long(style)));
}

// Styles, fold levels and line states of the whole text, as the editor holds them.
QByteArray StylingOf(QsciScintilla& editor) {
    // Builds one byte array so that a single comparison covers styles, fold levels and line states
    // together.
    QByteArray result;
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (long pos = 0; pos < length; ++pos)
        result += char(editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos));
    for (int line = 0; line < editor.lines(); ++line)
        result += QByteArray::number(editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, long(line))) + "/" +
                  QByteArray::number(editor.SendScintilla(Sci::SCI_GETLINESTATE, long(line))) + " ";
    return result;
}

// The tables a statement reads, by name, when SQLite prepares it against a database of the tables given
// (each with one column x); the error message when it does not prepare.
QStringList TablesRead(const QString& statement, const QStringList& tables, QString& error) {
    sqlite3* db = nullptr;
    // Works on an in-memory database, apart from the shared file, and closes it before returning.
    sqlite3_open(":memory:", &db);
    for (const QString& table : tables)
        sqlite3_exec(db, ("create table " + QuoteIdentifier(table) + " (x)").toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    QStringList read;
    // The authorizer is consulted while the statement is compiled; for each column read it reports
    // SQLITE_READ with the table name as the third argument, and returning SQLITE_OK lets
    // compiling go on.
    sqlite3_set_authorizer(
        db,
        [](void* names, int action, const char* table, const char*, const char*, const char*) {
            if (action == SQLITE_READ) static_cast<QStringList*>(names)->append(QString::fromUtf8(table));
            return SQLITE_OK;
        },
        &read);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.toUtf8();
    // Only prepares, so the statement is parsed and resolved against the tables but not run; on
    // failure SQLite's message goes to error, which is otherwise left as the caller passed it.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    // sqlite3_finalize accepts the null statement left by a failed prepare.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // A table is reported once per column read, so "select * from plain where x = 1" names plain
    // twice, for the star and for x; duplicates are dropped.
    read.removeDuplicates();
    return read;
}

} // namespace

// Each private slot is one check run by QTest in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name without it.
class TestSqlEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensCompletion_data();
    void opensCompletion();
    void completionList_data();
    void completionList();
    void typingAtTheStartOfAWordOpensThePopup();
    void undoAndRedoOpenNoList();
    void choosingInsertsTheNameForSql_data();
    void choosingInsertsTheNameForSql();
    void choosingReplacesATypedQuote_data();
    void choosingReplacesATypedQuote();
    void noListAfterANameOrInALiteral_data();
    void noListAfterANameOrInALiteral();
    void completionListStaysOnTheScreen_data();
    void completionListStaysOnTheScreen();
    void tableAndAliasMarking_data();
    void tableAndAliasMarking();
    void markingRunsAfterTheDelay();
    void failingTableListIsReportedOnce();
    void keywordsFollowTheConnection();
    void nonAsciiTextBeforeAKeyword_data();
    void nonAsciiTextBeforeAKeyword();
    void completionNeedsAScreen_data();
    void completionNeedsAScreen();
    void editsRestyleLikeAFreshEditor();
    void undoRestylesTheLinesBefore_data();
    void undoRestylesTheLinesBefore();
    void bytesThatAreNotUtf8_data();
    void bytesThatAreNotUtf8();
    void wheelZoom_data();
    void wheelZoom();
    void zoomCommandsStayInRange_data();
    void zoomCommandsStayInRange();
    void scrollRangeFollowsTheText();
    void unfocusedSelectionLooksInactive();
    void unfocusedCaretIsSteady_data();
    void unfocusedCaretIsSteady();
    void statusTexts();
    void editorSettings();
    void readOnlyEditor();
    void fontChoice_data();
    void fontChoice();
    void gutterColour();
    void readableColours_data();
    void readableColours();
    void looksRight();

private:
    // Holds the SQLite file for the whole run; the directory and file go when the object does.
    QTemporaryDir FFolder;
    // Built once in initTestCase and shared by every check that needs the file's real table names.
    std::shared_ptr<TSQLiteDBConnectProperties> FConnection;
};

void TestSqlEditor::initTestCase() {
    // Creates the three tables the completion and marking checks expect; sorted, their names are
    // items, order_items, orders.
    const QString path =
        MakeSqliteFile(FFolder.filePath("tables.db"), "create table orders (id, item);"
                                                      "create table items (id, name);"
                                                      "create table order_items (order_id, item_id);");
    FConnection = std::make_shared<TSQLiteDBConnectProperties>();
    FConnection->SetServer(path);
}

void TestSqlEditor::opensCompletion_data() {
    // Columns: the text one edit inserts, the character just before the caret, whether text was
    // selected, and whether completion should open.
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("previous"); // -1: the start of the text
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("opens");
    // clang-format off
    QTest::newRow("first character") << "a" << -1 << false << true;
    // Together the rows pin the rule: one character, no selection, nothing or whitespace before
    // it, and the character a letter, digit or underscore.
    QTest::newRow("after a space") << "a" << int(' ') << false << true;
    QTest::newRow("after a tab") << "_" << int('\t') << false << true;
    QTest::newRow("after a line break") << "7" << int('\n') << false << true;
    // Passed as an int and turned into a char32_t below, so characters beyond ASCII can stand
    // before the caret; this whitespace counts like a plain space.
    QTest::newRow("after a no-break space") << "x" << 0xA0 << false << true;
    QTest::newRow("after a letter") << "a" << int('b') << false << false;
    QTest::newRow("after a comma") << "a" << int(',') << false << false;
    // Two characters in one edit, as a paste brings them, do not open the list even after a space.
    QTest::newRow("paste of two characters") << "ab" << int(' ') << false << false;
    QTest::newRow("with a selection") << "a" << int(' ') << true << false;
    QTest::newRow("accented letter") << "é" << int(' ') << false << true;
    QTest::newRow("CJK letter") << "漢" << int(' ') << false << true;
    // This letter takes two UTF-16 units yet counts as one character, unlike the two-letter paste
    // above; the emoji below is also one character but not a letter.
    QTest::newRow("letter beyond the BMP") << "𠀀" << int(' ') << false << true;
    QTest::newRow("emoji") << "😀" << int(' ') << false << false;
    QTest::newRow("symbol") << "," << int(' ') << false << false;
    QTest::newRow("space") << " " << int(' ') << false << false;
    // clang-format on
}

void TestSqlEditor::opensCompletion() {
    QFETCH(QString, inserted);
    QFETCH(int, previous);
    QFETCH(bool, selection);
    QFETCH(bool, opens);
    std::optional<char32_t> before;
    // An empty optional stands for the caret at the very start of the text, the rows with -1.
    if (previous >= 0) before = char32_t(previous);
    // OpensCompletion is a free function, so the rule is checked without building any editor.
    QCOMPARE(OpensCompletion(inserted, before, selection), opens);
}

void TestSqlEditor::completionList_data() {
    QTest::addColumn<QString>("text"); // "|" marks the start of the word being typed
    QTest::addColumn<bool>("offered");
    // clang-format off
    QTest::newRow("after from") << "select * from |x" << true;
    // With no word typed yet the names are still offered; the caret sits right after "from ".
    QTest::newRow("after from, no word yet") << "select * from |" << true;
    // A word directly after a table name is taken as its alias, so no table names are offered
    // there; after a comma a new table can follow again.
    QTest::newRow("after a table: an alias") << "select * from items |x" << false;
    QTest::newRow("after a table and a comma") << "select * from items, |x" << true;
    QTest::newRow("after where") << "select * from items where |x" << false;
    QTest::newRow("first token of the text") << "|x" << false;
    QTest::newRow("no section at all") << "insert into |x" << false;
    QTest::newRow("in the select list") << "select a, |x from t" << false;
    // After join, inside a from section, a table name is expected just as after from itself.
    QTest::newRow("after a keyword in from") << "select * from items join |x" << true;
    QTest::newRow("after a comment in from") << "select * from /* c */ |x" << true;
    QTest::newRow("on the next lines") << "select *\nfrom\n\n|x" << true;
    QTest::newRow("alias before where") << "select * from items i, orders |o where" << false;
    // A subquery opens a from section of its own, even inside a where clause.
    QTest::newRow("inner from") << "select * from t where a in (select id from |x)" << true;
    QTest::newRow("after non-ASCII text") << "select \"漢😀\" from |x" << true;
    // Inside a string literal or inside a quoted name being typed nothing is offered; at the
    // opening quote of a name the tables are offered, but not at the opening quote of a literal.
    QTest::newRow("in a literal") << "select * from Album, 'my |A" << false;
    QTest::newRow("in a closed literal") << "select * from Album, 'my |A' where" << false;
    QTest::newRow("in a quoted name being typed") << "select * from \"my |A" << false;
    QTest::newRow("a quoted name being typed") << "select * from |\"my A" << true;
    QTest::newRow("a literal") << "select * from |'my A" << false;
    QTest::newRow("after a quoted name: an alias") << "select * from \"my A\" |x" << false;
    QTest::newRow("in a line comment") << "select * from -- pick |A" << false;
    QTest::newRow("in a comment") << "select * from /* pick |A */ t" << false;
    // An unclosed literal runs on over the line break, so "from" on the next line is literal text;
    // once the literal closes, the from after it counts.
    QTest::newRow("in a literal across lines") << "select 'a\nfrom |x" << false;
    QTest::newRow("after a literal across lines") << "select 'a\nb' from |x" << true;
    // clang-format on
}

void TestSqlEditor::completionList() {
    QFETCH(QString, text);
    QFETCH(bool, offered);
    // The offset is a UTF-16 index into the text once the marker is removed: "select * from |x"
    // gives 14. Rows with non-ASCII text before the marker give indexes that differ from byte
    // offsets.
    const qsizetype offset = text.indexOf(u'|');
    text.remove(offset, 1);
    // The frame is never shown: the offered names come straight from acpTablesGetAutoCompleteList.
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    frame.SetSQL(text);
    // Offered names come sorted, all three tables of the file, not narrowed by the word at the
    // offset.
    const QStringList expected = offered ? QStringList{"items", "order_items", "orders"} : QStringList();
    QCOMPARE(frame.acpTablesGetAutoCompleteList(offset), expected);
}

void TestSqlEditor::typingAtTheStartOfAWordOpensThePopup() {
    ShownEditor shown(FConnection);
    QVERIFY(shown.Exposed);
    TSQLEditorFrame& frame = shown.Frame;
    SqlTextArea* editor = &shown.Editor;
    auto popupOpen = [&] { return ListOpenAfterEdit(*editor); };

    // Each word typed here starts where no table name goes, at the start of the text or in the
    // select list, so no list is on show when typing stops.
    QTest::keyClicks(editor, "select * from");
    QVERIFY(!popupOpen());
    // The space and then "o" start a word after from, which opens the list.
    QTest::keyClicks(editor, " o");
    QVERIFY(popupOpen());
    // Return takes the selected entry, order_items, which sorts before orders among the names
    // beginning with "o"; the list then closes.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(frame.GetSQL(), "select * from order_items");
    QVERIFY(!popupOpen());

    QTest::keyClicks(editor, "x");
    QVERIFY(!popupOpen()); // after a letter
    // insert puts four characters in at once, two spaces and "ab", so the text becomes "select *
    // from order_itemsx  ab".
    editor->insert("  ab");
    QVERIFY(!popupOpen()); // more than one character
    QTest::keyClicks(editor, " w");
    QVERIFY(!popupOpen()); // an alias goes here
    // Closes any list left open before the text is replaced, so the next step starts with none.
    editor->SendScintilla(Sci::SCI_AUTOCCANCEL);

    frame.SetSQL("select * from ");
    // Ctrl+Space at the end of "select * from " opens the list with no word typed; the first
    // entry, items, is selected, so one Down moves to order_items.
    editor->SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(popupOpen());
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(frame.GetSQL(), "select * from order_items");

    // Typing over a selection leaves none: the next word opens the list again.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The first typed character replaces the selection, and the "o" typed after "from " then opens
    // the list as usual.
    QTest::keyClicks(editor, "select * from o");
    QVERIFY(popupOpen());
}

// Undo and redo put typed characters back without opening the list that typing them opened.
void TestSqlEditor::undoAndRedoOpenNoList() {
    ShownEditor shown(FConnection);
    QVERIFY(shown.Exposed);
    TSQLEditorFrame& frame = shown.Frame;
    SqlTextArea& editor = shown.Editor;
    // Typing ends with "o" after a space in the from section, which opens the list.
    QTest::keyClicks(&editor, "select * from o");
    QVERIFY(ListOpenAfterEdit(editor));
    // Escape closes the list so that the following checks see only what undo and redo open.
    QTest::keyClick(&editor, Qt::Key_Escape);
    // The whole typed text goes in one undo step, leaving the editor empty.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), QString());
    QVERIFY(!ListOpenAfterEdit(editor));

    // Redo brings back a text ending in the "o" that opened the list when it was typed, yet no
    // list opens.
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), "select * from o");
    QVERIFY(!ListOpenAfterEdit(editor));

    // Backspace removes the "o"; undoing that puts a single character back after a space, the very
    // case in which typing opens the list.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), "select * from o");
    QVERIFY(!ListOpenAfterEdit(editor));
}

void TestSqlEditor::choosingInsertsTheNameForSql_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("before"); // typed before the caret, after "select * from "
    QTest::addColumn<QString>("after");  // after the caret
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("inserted");
    // A letter under 300 marks: wide enough to show whole, longer than a name shows.
    const QString marks = "a" + QString(300, u'\u0301');
    // clang-format off
    QTest::newRow("plain") << "order_items" << "" << "" << "order_items" << "order_items";
    // Names with a space, a percent sign, quotes or control characters, and the keyword Order, go
    // in double-quoted, with inner double quotes doubled; a name needing none of this goes in as
    // it is.
    QTest::newRow("space") << "my table" << "my" << "" << "my table" << "\"my table\"";
    QTest::newRow("rest of the word") << "my table" << "my" << "tab" << "my table" << "\"my table\"";
    QTest::newRow("percent") << "50%" << "" << "" << "50%" << "\"50%\"";
    QTest::newRow("keyword") << "Order" << "ord" << "" << "Order" << "\"Order\"";
    QTest::newRow("quotes") << "say \"hi\"" << "" << "" << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    // The entry shows line breaks and the listed control characters as visible symbols so it stays
    // on one line, a CR LF pair as one symbol and a tab as a space, while the inserted name keeps
    // the characters themselves.
    QTest::newRow("line break") << "two\nlines" << "two" << "" << "two\u21B5lines" << "\"two\nlines\"";
    QTest::newRow("CR LF and tab") << "a\r\nb\tc" << "" << "" << "a\u21B5b c" << "\"a\r\nb\tc\"";
    QTest::newRow("list separators") << "x\x1ey\x1fz?1" << "" << "" << "x\u241Ey\u241Fz?1" << "\"x\x1ey\x1fz?1\"";
    // An empty name both shows and goes in as a pair of double quotes.
    QTest::newRow("empty name") << "" << "" << "" << "\"\"" << "\"\"";
    // The entry is the first 255 UTF-16 units, the letter and 254 marks, then an ellipsis; the
    // inserted name still carries all 300 marks.
    QTest::newRow("past the cut, no wider than a letter") << marks << "" << "" << marks.left(255) + "\u2026" << "\"" + marks + "\"";
    // clang-format on
}

// The list shows each name as one entry on one line, as a cell shows it (cut after 255 characters);
// choosing it inserts the whole name as SQL names it, in place of the word at the caret, as one step to
// undo.
void TestSqlEditor::choosingInsertsTheNameForSql() {
    QFETCH(QString, table);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, entry);
    QFETCH(QString, inserted);
    const QString start = "select * from " + before;
    // A single table, so the list has exactly one entry to compare and Return has nothing else to
    // pick.
    CompletingEditor completing({table}, start, after);
    QVERIFY(completing.Exposed);
    TSQLEditorFrame& frame = completing.Frame;
    SqlTextArea& editor = completing.Editor;
    QListWidget* list = CompletionList(editor);
    QVERIFY(list);
    QCOMPARE(Entries(*list), QStringList{entry});
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(frame.GetSQL(), "select * from " + inserted);
    // The caret ends after the inserted name, here the end of the text, counted in bytes as
    // Scintilla counts.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), long(frame.GetSQL().toUtf8().size()));
    // Posted events are delivered first, so a list that closes through one of them is seen closed.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!CompletionList(editor));
    // One undo restores the word typed at the caret and the text after it, e.g. "my" and "tab" in
    // the rest-of-the-word row, which the pick had replaced together.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), start + after);
}

void TestSqlEditor::choosingReplacesATypedQuote_data() {
    QTest::addColumn<QString>("before"); // the text before the caret
    QTest::addColumn<QString>("after");  // after the caret
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("expected"); // "|" marks the caret
    // clang-format off
    QTest::newRow("bracket") << "select * from [pla" << "" << "plain" << "select * from plain|";
    QTest::newRow("backtick") << "select * from `pla" << "" << "plain" << "select * from plain|";
    QTest::newRow("double quote") << "select * from \"my t" << "" << "my table" << "select * from \"my table\"|";
    QTest::newRow("bracket, name to quote") << "select * from [my" << "" << "my table" << "select * from \"my table\"|";
    QTest::newRow("bracket alone") << "select * from [" << "" << "plain" << "select * from plain|";
    QTest::newRow("backtick alone") << "select * from `" << "" << "my table" << "select * from \"my table\"|";
    QTest::newRow("double quote alone") << "select * from \"" << "" << "plain" << "select * from plain|";
    // A name holding the closing character of the typed opener is double-quoted, so its ] or `
    // needs no escape.
    QTest::newRow("bracket in the name") << "select * from [a" << "" << "a]b" << "select * from \"a]b\"|";
    QTest::newRow("backtick in the name") << "select * from `" << "" << "x`y" << "select * from \"x`y\"|";
    QTest::newRow("double quote in the name") << "select * from \"say" << "" << "say \"hi\"" << "select * from \"say \"\"hi\"\"\"|";
    QTest::newRow("closed bracket") << "select * from [pl" << "ain]" << "plain" << "select * from plain|";
    QTest::newRow("closed bracket, two words") << "select * from [my" << " table] where x = 1" << "my table" << "select * from \"my table\"| where x = 1";
    QTest::newRow("closed backtick, two words") << "select * from `my t" << "able`" << "my table" << "select * from \"my table\"|";
    QTest::newRow("closed double quote, two words") << "select * from \"my" << " table\" where x = 1" << "my table" << "select * from \"my table\"| where x = 1";
    // Doubled quotes after the caret belong to the name: the text from "s" runs to the last quote,
    // and all of it is replaced.
    QTest::newRow("closed, the closer doubled") << "select * from \"s" << "ay \"\"hi\"\"\"" << "say \"hi\"" << "select * from \"say \"\"hi\"\"\"|";
    // A bracket, quote or backtick around a later name is not taken as the closer of the one being
    // typed; only the typed part is replaced and the later text stays.
    QTest::newRow("bracket before a bracketed name") << "select * from [pla" << " where x = [x]" << "plain" << "select * from plain| where x = [x]";
    QTest::newRow("quote before a quoted name") << "select * from \"pla" << " where x = \"x\"" << "plain" << "select * from plain| where x = \"x\"";
    QTest::newRow("backtick before a quoted name") << "select * from `pla" << " where x = `x`" << "plain" << "select * from plain| where x = `x`";
    QTest::newRow("closer on the next line") << "select * from [pla" << "\nwhere x = [x]" << "plain" << "select * from plain|\nwhere x = [x]";
    QTest::newRow("after a closed name") << "select * from [plain], [m" << "" << "my table" << "select * from [plain], \"my table\"|";
    // A quote or bracket inside an earlier string literal opens nothing, so the word typed in the
    // subquery is a plain word.
    QTest::newRow("quote in an earlier literal") << "select * from plain where x = '\"' and x in (select x from pla" << ")" << "plain" << "select * from plain where x = '\"' and x in (select x from plain|)";
    QTest::newRow("bracket in an earlier literal") << "select * from plain where x = '[' and x in (select x from [pla" << ")" << "plain" << "select * from plain where x = '[' and x in (select x from plain|)";
    QTest::newRow("plain word") << "select * from pla" << "" << "plain" << "select * from plain|";
    // With the caret at the opener of a closed name, the whole quoted name is replaced, just as a
    // plain word is replaced from its start.
    QTest::newRow("at the opening quote") << "select * from " << "\"my t\"" << "Album" << "select * from Album|";
    QTest::newRow("at the opening bracket") << "select * from " << "[my t]" << "Album" << "select * from Album|";
    QTest::newRow("at the opening backtick") << "select * from " << "`my t`" << "Album" << "select * from Album|";
    QTest::newRow("at the opening quote, an alias after") << "select * from " << "\"my t\" a where a.x = 1" << "Album" << "select * from Album| a where a.x = 1";
    // Letters typed right in front of a quoted name join it into one word, and both are replaced.
    QTest::newRow("letters typed in front of a quoted name") << "select * from A" << "\"my t\" where x = 1" << "Album" << "select * from Album| where x = 1";
    QTest::newRow("at the opener of a name left open") << "select * from " << "[pla" << "plain" << "select * from plain|";
    // A quote inside a later quoted name, a literal or a comment is not mistaken for the closer:
    // "Alb" plus "um\"" is replaced and the rest stays.
    QTest::newRow("closed, a quoted name after") << "select * from \"Alb" << "um\" where x = \"it's\"" << "Album" << "select * from Album| where x = \"it's\"";
    QTest::newRow("closed, a quote in a literal after") << "select * from \"Alb" << "um\" where x = '\"'" << "Album" << "select * from Album| where x = '\"'";
    QTest::newRow("closed backticks, one in a literal after") << "select * from `Alb" << "um` where x = 'it`s'" << "Album" << "select * from Album| where x = 'it`s'";
    QTest::newRow("closed, a quote in a line comment after") << "select * from \"Alb" << "um\" -- the \"x\nwhere x = 1" << "Album" << "select * from Album| -- the \"x\nwhere x = 1";
    QTest::newRow("closed, a quote in a comment after") << "select * from \"Alb" << "um\" /* \"x */ where x = 1" << "Album" << "select * from Album| /* \"x */ where x = 1";
    // A closer on the next line still closes a name typed with a quote or bracket, and the line
    // break inside it goes with the rest.
    QTest::newRow("closed on the next line") << "select * from \"my" << "\nt\" where x = 1" << "my table" << "select * from \"my table\"| where x = 1";
    QTest::newRow("bracket closed on the next line") << "select * from [my" << "\nt] where x = 1" << "my table" << "select * from \"my table\"| where x = 1";
    // clang-format on
}

// An opening quote, bracket or backtick the user typed belongs to the name a pick replaces, and so does its
// closing one, found as SQLite finds it; a pick at a name's opener replaces the name, as it replaces a plain
// word at its start. The name goes in as SQL names it, and SQLite reads the text as naming the table picked.
void TestSqlEditor::choosingReplacesATypedQuote() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, pick);
    QFETCH(QString, expected);
    // The set holds names that need each kind of quoting, plus "my t" and "my table", which begin
    // alike; TablesRead later creates tables with the same names.
    CompletingEditor completing({"a]b", "Album", "my t", "my table", "plain", "say \"hi\"", "x`y"}, before,
                                after);
    QVERIFY(completing.Exposed);
    TSQLEditorFrame& frame = completing.Frame;
    SqlTextArea& editor = completing.Editor;
    QListWidget* list = CompletionList(editor);
    QVERIFY(list);
    // The row of the wanted name; making it current before Return picks it instead of the first
    // entry.
    const auto row = Entries(*list).indexOf(pick);
    QVERIFY(row >= 0);
    list->setCurrentRow(int(row));
    QTest::keyClick(&editor, Qt::Key_Return);
    const auto caret = expected.indexOf(u'|');
    // The copy is made before remove, which changes the string it is called on, so expected keeps
    // its marker for the caret index.
    const QString text = QString(expected).remove(caret, 1);
    QCOMPARE(frame.GetSQL(), text);
    // The caret must stand where the marker was, converted to a byte position.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), long(text.left(caret).toUtf8().size()));
    QString error;
    // Prepares the result against tables named like the connection's; an empty error means SQLite
    // parsed the whole edited text.
    const QStringList read = TablesRead(text, completing.Connection->Tables, error);
    QCOMPARE(error, QString());
    // On failure the message lists the tables SQLite did read.
    QVERIFY2(read.contains(pick), qPrintable(read.join(", ")));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    // One undo returns the text to before + after, opener and closer included.
    QCOMPARE(frame.GetSQL(), before + after);
}

void TestSqlEditor::noListAfterANameOrInALiteral_data() {
    QTest::addColumn<QString>("text"); // "|" marks the caret
    // clang-format off
    QTest::newRow("after a bracketed name") << "select * from [plain]|";
    QTest::newRow("after a backticked name") << "select * from `plain`|";
    QTest::newRow("after a quoted name") << "select * from \"plain\"|";
    QTest::newRow("bracket in a literal") << "select * from plain where x = '[pla|";
    QTest::newRow("quote in a literal") << "select * from plain where x = '\"my t|";
    QTest::newRow("bracket in a comment") << "select * from plain -- [pla|";
    // clang-format on
}

// A name that is closed is followed by its alias; an opener in a literal or a comment opens no name.
void TestSqlEditor::noListAfterANameOrInALiteral() {
    QFETCH(QString, text);
    const auto caret = text.indexOf(u'|');
    // The text is split at the marker into the part before the caret and the part after it.
    CompletingEditor completing({"plain", "my table"}, text.left(caret), text.mid(caret + 1));
    QVERIFY(completing.Exposed);
    // Both views of the list must agree it is shut: no visible list widget, and Scintilla reports
    // no active list.
    QVERIFY(!CompletionList(completing.Editor));
    QCOMPARE(completing.Editor.SendScintilla(Sci::SCI_AUTOCACTIVE), 0L);
}

void TestSqlEditor::completionListStaysOnTheScreen_data() {
    QTest::addColumn<bool>("atTheBottom");
    QTest::newRow("at the right edge") << false;
    QTest::newRow("in the bottom right corner") << true;
}

// A name of a thousand characters is cut in the list, which stays within the screen where the word stands
// near the screen's right edge or bottom; choosing it inserts the whole name.
void TestSqlEditor::completionListStaysOnTheScreen() {
    QFETCH(bool, atTheBottom);
    // A thousand characters, far wider than the frame, so the list has to cut the entry.
    const QString longName(1000, u'w');
    auto connection = std::make_shared<ListedTables>();
    connection->Tables = {"items", longName};
    TSQLEditorFrame frame;
    frame.SetProperties(connection);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // In the bottom row, top = bottom − 199 puts the frame's last pixel row on the screen's last
    // one, since a 200-high rectangle ends at top + 199; otherwise the frame sits 40 pixels below
    // the top.
    const int top = atTheBottom ? screen.bottom() - 199 : screen.top() + 40;
    // x = right − 300 with width 290 ends the frame 11 pixels short of the screen's right edge, so
    // the word stands near it.
    frame.setGeometry(screen.right() - 300, top, 290, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    SqlTextArea& editor = *frame.Editor();
    editor.setFocus();
    // Forty line breaks make the text taller than the 200-pixel frame, so the from line is reached
    // by scrolling and stands near the frame's bottom.
    const QString start = "select *" + QString(atTheBottom ? 40 : 0, u'\n') + " from ";
    frame.SetSQL(start + "w");
    editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    // Both names are listed although "w" is typed: the checks below expect items as well as the
    // long name.
    QListWidget* list = CompletionList(editor);
    QVERIFY(list);
    // frameGeometry includes the list's border, so the whole list, border and all, must fit inside
    // the screen's available area.
    const QRect shown = list->frameGeometry();
    QVERIFY2(screen.contains(shown), qPrintable(QString("list %1,%2 %3x%4 on %5x%6")
                                                    .arg(shown.x())
                                                    .arg(shown.y())
                                                    .arg(shown.width())
                                                    .arg(shown.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    // The list leaves the word's line in sight: below it where there is room, else above it.
    const int lineTop = editor.viewport()->mapToGlobal(QPoint(0, 0)).y() +
                        int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, long(start.size())));
    const int lineBottom = lineTop + int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0L));
    const QRect inner = list->geometry();
    // At the bottom the list must end above the line's top, elsewhere begin below the line's
    // bottom, so the word stays in sight either way.
    QVERIFY2(atTheBottom ? inner.bottom() <= lineTop : inner.top() >= lineBottom,
             qPrintable(QString("%1..%2, line %3..%4")
                            .arg(inner.top())
                            .arg(inner.bottom())
                            .arg(lineTop)
                            .arg(lineBottom)));
    const QStringList entries = Entries(*list);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0], "items");
    QVERIFY(entries[1].endsWith(u'\u2026'));
    // The entry without its ellipsis is a beginning of the name, and fewer than 200 characters are
    // shown.
    QVERIFY(longName.startsWith(entries[1].chopped(1)));
    QVERIFY(entries[1].size() < 200);
    // No entry is wider than the list: no part of a name runs past its edge.
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // Return inserts the long name, the entry that matches the typed "w", not items above it, and
    // all thousand characters go in.
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(frame.GetSQL(), start + longName);
}

void TestSqlEditor::tableAndAliasMarking_data() {
    QTest::addColumn<bool>("pageCopy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tables");
    // Aliases are listed once per occurrence, declaration and use, in text order: i and o in the
    // from clause, then again in the where clause.
    QTest::addColumn<QStringList>("aliases");
    // clang-format off
    QTest::newRow("tables and aliases") << false << "select * from items i, orders o where i.id = o.item"
        << QStringList{"items", "orders"} << QStringList{"i", "o", "i", "o"};
    // Matching ignores letter case, and the marked text keeps the case as written.
    QTest::newRow("letter case") << false << "select * from ITEMS, Order_Items" << QStringList{"ITEMS", "Order_Items"} << QStringList{};
    // Only whole words count: a table name inside a longer identifier is not marked.
    QTest::newRow("whole names only") << false << "select old_items, items_x, xitems, items2 from order_itemsx"
        << QStringList{} << QStringList{};
    QTest::newRow("not in strings or comments") << false << "select \"items\" /* orders */ from t" << QStringList{} << QStringList{};
    QTest::newRow("after non-ASCII text") << false << "select \"漢字 😀 é\", naïve from items"
        << QStringList{"items"} << QStringList{};
    // Under the editor's rules an alias is only recognised in a from section; the page-copy rules
    // also take b after the column a.
    QTest::newRow("editor rules: alias only in from") << false << "select a b, c from t" << QStringList{} << QStringList{};
    QTest::newRow("page rules: alias anywhere") << true << "select a b, c from t" << QStringList{} << QStringList{"b"};
    QTest::newRow("not in a literal across lines") << false << "select 'x\nfrom items i, orders o' from t"
        << QStringList{} << QStringList{};
    // One word can carry both indicators: items is marked as a table and as the alias of orders,
    // in the from clause and again in the where clause.
    QTest::newRow("an alias named like a table") << false << "select * from orders items where items.id = 1"
        << QStringList{"orders", "items", "items"} << QStringList{"items", "items"};
    // clang-format on
}

void TestSqlEditor::tableAndAliasMarking() {
    QFETCH(bool, pageCopy);
    QFETCH(QString, text);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, aliases);
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    // Only page-copy rows switch the rules; the others keep the frame's own.
    if (pageCopy) frame.SetBlockRules(SqlBlockRules::PageCopy);
    frame.SetSQL(text);
    // Marking is run at once instead of waiting for the frame's delayed pass.
    frame.MarkWords();
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), tables);
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::AliasIndicator), aliases);

    // Marks follow the text when it changes.
    frame.SetSQL("select 1 from " + text);
    frame.MarkWords();
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), tables);
    // A text with no names must clear the marks left by the previous text, on both indicators.
    frame.SetSQL("x");
    frame.MarkWords();
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), QStringList());
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::AliasIndicator), QStringList());
}

void TestSqlEditor::markingRunsAfterTheDelay() {
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    frame.SetSQL("select * from items");
    // Straight after SetSQL nothing is marked; QTRY_COMPARE then keeps the event loop running
    // until the delayed pass marks items or its timeout runs out.
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), QStringList());
    QTRY_COMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), QStringList{"items"});
}

// A connection that cannot list its tables is asked once: the failure reaches the application-wide handler
// once, from the marking pass, never from styling; then nothing is marked or offered.
void TestSqlEditor::failingTableListIsReportedOnce() {
    QStringList reports;
    // Collects the messages that reach the application-wide error handler.
    AppErrors::Replace handler([&](const QString& message) { reports << message; });
    auto connection = std::make_shared<ListedTables>();
    connection->Fail = true;
    TSQLEditorFrame frame;
    frame.SetProperties(connection);
    frame.SetSQL("select * from items");
    // Styling the whole text must not consult the connection, so Calls is still 0 afterwards.
    frame.Editor()->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(connection->Calls, 0);
    // Waits for the delayed marking pass, the path expected to report the failure.
    QTRY_COMPARE(reports, QStringList{"no table list"});
    QCOMPARE(connection->Calls, 1);
    frame.MarkWords();
    // 14 is the offset right after "select * from "; with the table list unavailable nothing is
    // offered.
    QCOMPARE(frame.acpTablesGetAutoCompleteList(14), QStringList());
    frame.SetSQL("select * from orders");
    // 400 ms lets a delayed pass for the new text run; the failure is not reported again and the
    // connection is not asked again.
    QTest::qWait(400);
    QCOMPARE(reports, QStringList{"no table list"});
    QCOMPARE(connection->Calls, 1);
    QCOMPARE(Marked(*frame.Editor(), TSQLEditorFrame::TableIndicator), QStringList());
}

void TestSqlEditor::keywordsFollowTheConnection() {
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    frame.SetSQL("pragma distinct");
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0L), long(SqlScintillaLexer::Identifier));
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 7L), long(SqlScintillaLexer::ReservedWord));
    frame.SetProperties(FConnection);
    // Changing the connection drops the styling, so the next colourise starts again from position
    // 0.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETENDSTYLED), 0L); // restyled when next shown
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0L), long(SqlScintillaLexer::ReservedWord));
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 7L), long(SqlScintillaLexer::Identifier));
    // A null connection must raise EAssertionFailed with this message and leave the earlier
    // connection in place.
    try {
        frame.SetProperties(nullptr);
        QFAIL("a nil connection was taken");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), "Properties is nil");
    }
    QCOMPARE(frame.Properties(), FConnection);
}

void TestSqlEditor::nonAsciiTextBeforeAKeyword_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("style");
    // clang-format off
    QTest::newRow("accents in a string") << "select \"café ñ\" from t" << "from" << int(SqlScintillaLexer::Section);
    QTest::newRow("CJK in a comment") << "/* 漢字テキスト */ select 1" << "select" << int(SqlScintillaLexer::Section);
    QTest::newRow("emoji") << "\"😀😀😀\" where" << "where" << int(SqlScintillaLexer::Section);
    QTest::newRow("outside any token") << "'日本' 'é😀' distinct" << "distinct" << int(SqlScintillaLexer::ReservedWord);
    QTest::newRow("on an earlier line") << "-- 漢字😀\r\nx = 12e3" << "12e3" << int(SqlScintillaLexer::Number);
    QTest::newRow("inside a name") << "naïve count" << "count" << int(SqlScintillaLexer::ReservedWord);
    // clang-format on
}

void TestSqlEditor::nonAsciiTextBeforeAKeyword() {
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, style);
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    frame.SetSQL(text);
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    // In the first row "from" is the 17th character but starts at byte 18, since é and ñ take two
    // bytes each.
    const long start = BytePos(text, word);
    // The byte before the word is styled Default, so the word begins a token of its own and the
    // non-ASCII text did not shift the lexer's positions.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, start - 1), long(SqlScintillaLexer::Default));
    // The word is ASCII in each row, so its character count equals its byte count.
    for (long pos = start; pos < start + word.size(); ++pos)
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos), long(style));
}

void TestSqlEditor::completionNeedsAScreen_data() {
    QTest::addColumn<int>("left");      // the frame's position on the screen
    QTest::addColumn<QString>("text");  // the caret at its end
    QTest::addColumn<QString>("typed"); // empty: Ctrl+Space
    QTest::addColumn<bool>("opens");
    // clang-format off
    QTest::newRow("typed, frame off the screen's left") << -400 << "select *\nfrom\n" << "o" << false;
    // The 400 x's after "from " carry the caret far past the view's width, so the start of the
    // word being completed is scrolled out of view.
    QTest::newRow("Ctrl+Space, word scrolled out of view") << 0 << "select * from " + QString(400, u'x') << "" << false;
    QTest::newRow("typed, frame on the screen") << 0 << "select *\nfrom\n" << "o" << true;
    // clang-format on
}

// The list only opens where a screen shows the word's start; elsewhere it stays shut and nothing breaks.
void TestSqlEditor::completionNeedsAScreen() {
    QFETCH(int, left);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    frame.setGeometry(left, 100, 500, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    SqlTextArea* editor = frame.Editor();
    editor->setFocus();
    frame.SetSQL(text);
    // Ctrl+End puts the caret at the end of the text, after the last line break in the typed rows.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    else
        QTest::keyClicks(editor, typed);
    // Delivers posted events before reading whether Scintilla's list is active.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(editor->SendScintilla(Sci::SCI_AUTOCACTIVE) != 0, opens);
}

// Random edits, each styled from where the styling stopped to a random line or to the end, as an editor
// showing part of the text does; styled to the end, the text is styled as a fresh editor styles it.
void TestSqlEditor::editsRestyleLikeAFreshEditor() {
    // Pieces that open and close comments and quoted names, break lines in both styles, or add
    // multibyte characters, so edits move token and line boundaries.
    static const QStringList pieces = {"select ", "from ", "where ", "t1", "x",  ",", " ", "\n",   "\r\n",
                                       "/*",      "*/",    "\"",     "é",  "漢", "😀", "(", "12e3", "\n\n"};
    // A fixed seed gives the same 300 edits on each run; a failure prints the text that went
    // wrong.
    QRandomGenerator random(3);
    TSQLEditorFrame frame;
    TSQLEditorFrame fresh;
    SqlTextArea& editor = *frame.Editor();
    frame.SetSQL("select a,\n b\nfrom t1 x,\n t2 y\nwhere x.id = y.id /* c\n more */\norder by 1");
    for (int round = 0; round < 300; ++round) {
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        long pos = random.bounded(int(length) + 1);
        // Snaps the random byte offset to the start of a character as Scintilla counts characters,
        // so no edit lands inside a multibyte character.
        pos =
            editor.SendScintilla(Sci::SCI_POSITIONBEFORE, editor.SendScintilla(Sci::SCI_POSITIONAFTER, pos));
        // About one round in three deletes one character; the others insert a piece.
        if (random.bounded(3) == 0 && length > 0) {
            // The end of the deleted range is the next character boundary, clamped to the text's
            // length.
            const long end = std::min(length, editor.SendScintilla(Sci::SCI_POSITIONAFTER, pos));
            editor.SendScintilla(Sci::SCI_DELETERANGE, pos, end - pos);
        } else {
            const QByteArray piece = pieces[random.bounded(int(pieces.size()))].toUtf8();
            editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(pos), piece.constData());
        }
        // Where the styling left off; the edit may have moved it back.
        const long styled = editor.SendScintilla(Sci::SCI_GETENDSTYLED);
        // Half the rounds style only up to a random line and go on without comparing, leaving the
        // rest unstyled for later rounds to pick up.
        if (random.bounded(2)) {
            const long line = random.bounded(editor.lines() + 1);
            editor.SendScintilla(Sci::SCI_COLOURISE, styled,
                                 editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
            continue;
        }
        // The other half finish styling to the end, then compare with a second frame that gets the
        // same text and is styled from 0.
        editor.SendScintilla(Sci::SCI_COLOURISE, styled, -1L);
        fresh.SetSQL(frame.GetSQL());
        fresh.Editor()->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        QVERIFY2(StylingOf(editor) == StylingOf(*fresh.Editor()), qPrintable(frame.GetSQL()));
    }
}

void TestSqlEditor::undoRestylesTheLinesBefore_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    // clang-format off
    QTest::newRow("a section loses its next line") << "select a,\n" << "b";
    QTest::newRow("a run of comments loses its second") << "/* one */\n" << "/* two */";
    QTest::newRow("a literal loses its end") << "select 'a\n" << "b'";
    // clang-format on
}

// Undoing typing at the end of the text leaves no text to style after it, yet the lines before it must
// lose the fold they had; redoing brings it back. Each state is styled as a fresh editor styles it.
void TestSqlEditor::undoRestylesTheLinesBefore() {
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    TSQLEditorFrame frame;
    TSQLEditorFrame fresh;
    SqlTextArea& editor = *frame.Editor();
    // Earlier text for the select-all and paste below to replace, so the pasted text becomes the
    // whole text.
    frame.SetSQL("old text");
    auto styledAsFresh = [&] {
        // What painting asks for: the styles from where they stopped being current.
        editor.SendScintilla(Sci::SCI_COLOURISE, editor.SendScintilla(Sci::SCI_GETENDSTYLED), -1L);
        fresh.SetSQL(frame.GetSQL());
        fresh.Editor()->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        return StylingOf(editor) == StylingOf(*fresh.Editor());
    };
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    editor.SendScintilla(Sci::SCI_REPLACESEL, 0UL, pasted.toUtf8().constData());
    // Typing fills the empty last line after the pasted line break; undoing it leaves nothing
    // after the first line, yet the first line's fold must change.
    QTest::keyClicks(&editor, typed);
    QVERIFY(styledAsFresh());
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), pasted);
    QVERIFY(styledAsFresh());
    // After undo the first line no longer heads a fold.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, 0L) & Sci::SC_FOLDLEVELHEADERFLAG, 0L);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), pasted + typed);
    QVERIFY(styledAsFresh());
}

void TestSqlEditor::bytesThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("stray bytes") << QByteArray("select \xff\xfe\x80 a\nfrom items\xc3");
    QTest::newRow("in a literal") << QByteArray("select '\xff\xff\xff\xff\xff\xff\xff\xff' from items");
    QTest::newRow("encoded surrogate and beyond U+10FFFF") << QByteArray("select \xed\xa0\x80\xf4\x90\x80\x80 from items");
    QTest::newRow("cut sequences") << QByteArray("\xe6\xbc select \xf0\x9f\x98 from items");
    // clang-format on
}

// The editor's byte interface lets in bytes that are not UTF-8; each counts as one character, and the
// tokens around them keep their styles and marks.
void TestSqlEditor::bytesThatAreNotUtf8() {
    QFETCH(QByteArray, bytes);
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    SqlTextArea& editor = *frame.Editor();
    // SCI_ADDTEXT copies the bytes as they are, so sequences that are not UTF-8 reach the document
    // unconverted.
    editor.SendScintilla(Sci::SCI_ADDTEXT, uintptr_t(bytes.size()), bytes.constData());
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    // Byte offsets in the array equal Scintilla positions, since each byte that is not UTF-8 takes
    // one position.
    const long from = long(bytes.indexOf("from"));
    for (long pos = from; pos < from + 4; ++pos)
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos), long(SqlScintillaLexer::Section));
    frame.MarkWords();
    QCOMPARE(Marked(editor, TSQLEditorFrame::TableIndicator), QStringList{"items"});
    // The last t in each row is the one in items, the table at the end, which must keep the
    // identifier style.
    const long t = long(bytes.lastIndexOf('t'));
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, t), long(SqlScintillaLexer::Identifier));
    if (bytes.contains('\'')) {
        // From the opening quote to the closing one, the bytes inside included, the literal keeps
        // the string style.
        for (long pos = long(bytes.indexOf('\'')); pos <= long(bytes.lastIndexOf('\'')); ++pos)
            QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos), long(SqlScintillaLexer::String));
    }
}

void TestSqlEditor::wheelZoom_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("forward from 71") << 71 << int(Qt::ControlModifier) << 120 << 72;
    QTest::newRow("forward at 72") << 72 << int(Qt::ControlModifier) << 120 << 72;
    QTest::newRow("backward from 7") << 7 << int(Qt::ControlModifier) << -120 << 6;
    QTest::newRow("backward at 6") << 6 << int(Qt::ControlModifier) << -120 << 6;
    // A delta of 15, an eighth of a notch, still changes the size by one point.
    QTest::newRow("small forward step") << 10 << int(Qt::ControlModifier) << 15 << 11;
    // With Shift added to Ctrl nothing zooms; without Ctrl the wheel scrolls, and the size stays.
    QTest::newRow("Ctrl and Shift") << 20 << int(Qt::ControlModifier | Qt::ShiftModifier) << 120 << 20;
    QTest::newRow("no Ctrl: scrolls") << 20 << int(Qt::NoModifier) << -120 << 20;
    // clang-format on
}

void TestSqlEditor::wheelZoom() {
    QFETCH(int, size);
    QFETCH(int, modifiers);
    QFETCH(int, delta);
    QFETCH(int, expected);
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    frame.SetFontSize(size);
    const QPointF at(10, 10);
    // angleDelta is (0, delta): 120 is one wheel notch, positive forward.
    QWheelEvent wheel(at, editor.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    // Sent to the viewport, the widget of the scroll area that receives mouse input.
    QApplication::sendEvent(editor.viewport(), &wheel);
    QCOMPARE(frame.FontSize(), expected);
    for (int style = 0; style < SqlScintillaLexer::StyleCount; ++style)
        QCOMPARE(StyleSize(editor, style), expected);
    // Line numbers are drawn one point smaller than the text.
    QCOMPARE(StyleSize(editor, Sci::STYLE_LINENUMBER), expected - 1);
    // Scintilla's own zoom stays 0: the size change goes into the styles themselves.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETZOOM), 0L);
}

void TestSqlEditor::zoomCommandsStayInRange_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("key"); // with Ctrl on the keypad; 0: QScintilla's zoomTo(5)
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("plus at 72") << 72 << int(Qt::Key_Plus) << 2 << 72;
    // Three presses from 10 give 13, one point each.
    QTest::newRow("plus from 10") << 10 << int(Qt::Key_Plus) << 3 << 13;
    QTest::newRow("minus at 6") << 6 << int(Qt::Key_Minus) << 2 << 6;
    QTest::newRow("minus from 8") << 8 << int(Qt::Key_Minus) << 1 << 7;
    // zoomTo(5) from 70 would go past 72 and stops there.
    QTest::newRow("zoom level from 70") << 70 << 0 << 1 << 72;
    // clang-format on
}

// QScintilla's own zoom commands change the frame's size, within 6 to 72 points; the text shows at the
// size the frame reports.
void TestSqlEditor::zoomCommandsStayInRange() {
    QFETCH(int, size);
    QFETCH(int, key);
    QFETCH(int, times);
    QFETCH(int, expected);
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    frame.SetFontSize(size);
    for (int i = 0; i < times; ++i) {
        // The keypad modifier makes these the keypad's plus and minus.
        if (key)
            QTest::keyClick(&editor, Qt::Key(key), Qt::ControlModifier | Qt::KeypadModifier);
        else
            editor.zoomTo(5);
    }
    QCOMPARE(frame.FontSize(), expected);
    // As with the wheel, Scintilla's zoom is turned into a font size, leaving zoom 0.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETZOOM), 0L);
    for (int style = 0; style < SqlScintillaLexer::StyleCount; ++style)
        QCOMPARE(StyleSize(editor, style), expected);
    QCOMPARE(StyleSize(editor, Sci::STYLE_LINENUMBER), expected - 1);
}

// The horizontal range ends with the text: a short text has none, and replacing a long line by a short one
// scrolls the view back to the left.
void TestSqlEditor::scrollRangeFollowsTheText() {
    TSQLEditorFrame frame;
    frame.resize(300, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    SqlTextArea& editor = *frame.Editor();
    editor.setFocus();
    QTest::keyClicks(&editor, "select 1");
    // For a short line the scroll width stays within the viewport, so there is no horizontal
    // range.
    QVERIFY(editor.SendScintilla(Sci::SCI_GETSCROLLWIDTH) < editor.viewport()->width());
    QTest::keyClicks(&editor, QString(150, u'x'));
    // 150 more characters overflow the 300-pixel frame, and the view scrolls to follow the caret.
    QTRY_VERIFY(editor.SendScintilla(Sci::SCI_GETXOFFSET) > 0);
    // Selecting all and typing replaces the long line with a short one.
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&editor, "select 1");
    QTRY_COMPARE(editor.SendScintilla(Sci::SCI_GETXOFFSET), 0L);
    QVERIFY(editor.SendScintilla(Sci::SCI_GETSCROLLWIDTH) < editor.viewport()->width());
    // A long line again widens the range, and the view follows the caret.
    QTest::keyClicks(&editor, QString(100, u'y'));
    QTRY_VERIFY(editor.SendScintilla(Sci::SCI_GETXOFFSET) > 0);
    QVERIFY(editor.SendScintilla(Sci::SCI_GETSCROLLWIDTH) > editor.viewport()->width());
}

// The selection of an editor without the focus shows in the palette's inactive highlight; the caret stays.
void TestSqlEditor::unfocusedSelectionLooksInactive() {
    // A plain line edit below the editor, to take the focus away from it.
    auto* other = new QLineEdit;
    EditorWindow window(other);
    TSQLEditorFrame* frame = window.Frame;
    QPalette palette = window.Window.palette();
    // Distinct active and inactive highlight colours, so one pixel tells which of them the
    // selection uses.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
    window.Window.setPalette(palette);
    QVERIFY(window.ShowActive());
    SqlTextArea& editor = *frame->Editor();
    frame->SetSQL("select " + QString(20, u'x'));
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    // Selects from position 0 to the end.
    editor.SendScintilla(Sci::SCI_SETSEL, 0L, -1L);
    // A point at byte 10, inside the selected text, 2 pixels below the line's top.
    const long x = editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, 10L);
    const long y = editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, 10L) + 2;
    auto selectionColour = [&] { return editor.viewport()->grab().toImage().pixelColor(int(x), int(y)); };
    QCOMPARE(selectionColour(), QColor(0, 0, 200));
    // The caret, steady for the picture, stays shown without the focus too.
    editor.SendScintilla(Sci::SCI_SETCARETPERIOD, 0L);
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int caretX = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, caret));
    auto caretShown = [&] {
        const QImage image = editor.viewport()->grab().toImage();
        // Looks one pixel either side of the caret's x for a dark pixel, lightness under 100.
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(caretX + dx, int(y)).lightness() < 100) return true;
        return false;
    };
    QVERIFY(caretShown());
    // Moves the focus to the line edit; QTRY_VERIFY waits until the editor has lost it.
    other->setFocus();
    QTRY_VERIFY(!editor.hasFocus());
    QCOMPARE(selectionColour(), QColor(200, 200, 200));
    QVERIFY(caretShown());
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    QCOMPARE(selectionColour(), QColor(0, 0, 200));
}

void TestSqlEditor::unfocusedCaretIsSteady_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("readOnly");
    // clang-format off
    QTest::newRow("inserting") << false << false;
    QTest::newRow("overwriting") << true << false;
    QTest::newRow("read-only") << false << true;
    // clang-format on
}

// Of two editors only the one with the focus has a blinking caret: the other is told it has lost the focus
// and shows a steady caret where its caret stands, in every picture taken while the focused one blinks.
void TestSqlEditor::unfocusedCaretIsSteady() {
    QFETCH(bool, overwrite);
    QFETCH(bool, readOnly);
    // The second frame is the widget below the first in the window; the layout gives it its
    // parent.
    auto* second = new TSQLEditorFrame;
    EditorWindow window(second);
    TSQLEditorFrame* first = window.Frame;
    QVERIFY(window.ShowActive());
    SqlTextArea& editor = *first->Editor();
    first->SetSQL("select 1\nfrom items");
    editor.setCursorPosition(1, 2);
    editor.setOverwriteMode(overwrite);
    editor.setReadOnly(readOnly);
    editor.UpdateCaret();
    for (SqlTextArea* area : {&editor, second->Editor()})
        area->SendScintilla(Sci::SCI_SETCARETPERIOD, 20L);
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    second->Editor()->setFocus();
    QTRY_VERIFY(second->Editor()->hasFocus());
    // Scintilla itself is told the first editor has no focus.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETFOCUS), 0L);

    const int height = int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0L));
    // Whether the column of the caret at Pos is dark from the top of the line to its bottom, where the text
    // has no ink.
    auto caretShownAt = [&](long pos) {
        const int x = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
        const QImage image = editor.viewport()->grab().toImage();
        // Three rows of the caret's column are sampled: just below the top, the middle and just
        // above the bottom; one light pixel means no caret there.
        for (int dy : {1, height / 2, height - 2})
            if (image.pixelColor(x, y + dy).lightness() >= 100) return false;
        return true;
    };
    const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // Twelve pictures 7 ms apart span several 20 ms blink periods, so a caret that blinked would
    // be caught in its off phase.
    for (int picture = 0; picture < 12; ++picture) {
        QVERIFY2(caretShownAt(caret), qPrintable(QString("picture %1").arg(picture)));
        QTest::qWait(7);
    }
    // Moved without the focus, the caret shows where it went and nowhere else.
    editor.setCursorPosition(0, 1);
    const long moved = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    QTRY_VERIFY(caretShownAt(moved));
    QVERIFY(!caretShownAt(caret));
}

void TestSqlEditor::statusTexts() {
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    // The position reads column, then line, both from 1, padded with two spaces in these one-digit
    // cases.
    QCOMPARE(Label(frame, "liPos"), "  1: 1");
    QCOMPARE(Label(frame, "liMode"), "Insert");
    QCOMPARE(Label(frame, "liModified"), "");
    // The editor reports caret moves when it updates its window.
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.SetSQL("select\n  abc");
    editor.setCursorPosition(1, 3);
    QTRY_COMPARE(Label(frame, "liPos"), "  4: 2");
    // On the second line "é😀y" the caret before y follows two characters, so it shows as column 3
    // although é and 😀 take six bytes.
    frame.SetSQL("漢字x\né😀y");
    editor.SendScintilla(Sci::SCI_GOTOPOS, long(BytePos(frame.GetSQL(), "y")));
    QTRY_COMPARE(Label(frame, "liPos"), "  3: 2");
    QTest::keyClick(&editor, Qt::Key_Insert);
    QCOMPARE(Label(frame, "liMode"), "Overwrite");
    // Overwrite mode shows a block caret; back in insert mode the caret is a 2-pixel line.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCARETSTYLE), long(Sci::CARETSTYLE_BLOCK));
    QTest::keyClick(&editor, Qt::Key_Insert);
    QCOMPARE(Label(frame, "liMode"), "Insert");
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCARETWIDTH), 2L);
}

void TestSqlEditor::editorSettings() {
    TSQLEditorFrame frame;
    SqlTextArea& editor = *frame.Editor();
    // Tabs are four columns wide, with end-at-last-line off the view can scroll past the last
    // line, and the caret's line is highlighted.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETTABWIDTH), 4L);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETENDATLASTLINE), 0L);
    QVERIFY(editor.SendScintilla(Sci::SCI_GETCARETLINEVISIBLE));
    QTest::keyClicks(&editor, "  select");
    // Return keeps the indent of the line before, so x lands two spaces in.
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "x");
    QCOMPARE(frame.GetSQL(), "  select\n  x");
    // Bytes 2 to 8 are "select"; typing y replaces them, and one undo puts them back.
    editor.SendScintilla(Sci::SCI_SETSEL, 2L, 8L);
    QTest::keyClicks(&editor, "y");
    QCOMPARE(frame.GetSQL(), "  y\n  x");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(frame.GetSQL(), "  select\n  x");
}

void TestSqlEditor::readOnlyEditor() {
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    SqlTextArea& editor = *frame.Editor();
    frame.SetSQL("select * from ");
    editor.setReadOnly(true);
    // A read-only editor shows a 1-pixel caret instead of the 2-pixel caret of insert mode.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCARETWIDTH), 1L);
    editor.SendScintilla(Sci::SCI_DOCUMENTEND);
    // Neither typing nor Ctrl+Space changes the text or opens a list.
    QTest::keyClicks(&editor, "x");
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(frame.GetSQL(), "select * from ");
    QCOMPARE(editor.SendScintilla(Sci::SCI_AUTOCACTIVE), 0L);
    frame.MarkWords(); // still marks
    frame.SetSQL("select * from items");
    frame.MarkWords();
    QCOMPARE(Marked(editor, TSQLEditorFrame::TableIndicator), QStringList{"items"});
}

void TestSqlEditor::fontChoice_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("lineNumbers");
    // clang-format off
    QTest::newRow("preferred, wide screen") << QStringList{"Arial", "Consolas"} << 1280 << "Consolas" << 14 << 13;
    // Installed names match without regard to case and come back in the preferred spelling; when
    // two preferred families are installed, the first preferred wins.
    QTest::newRow("preferred, 1200 pixels") << QStringList{"consolas"} << 1200 << "Consolas" << 12 << 11;
    QTest::newRow("second preferred") << QStringList{"DejaVu Sans Mono", "Courier New"} << 1920 << "DejaVu Sans Mono" << 14 << 13;
    QTest::newRow("first preferred wins") << QStringList{"DejaVu Sans Mono", "Consolas"} << 800 << "Consolas" << 12 << 11;
    // Courier New comes out at 10 points with 7-point line numbers, as does the fallback when no
    // listed family is installed.
    QTest::newRow("layout font") << QStringList{"Courier New", "Arial"} << 1920 << "Courier New" << 10 << 7;
    QTest::newRow("fallback") << QStringList{"Arial"} << 1920 << "Fixed" << 10 << 7;
    // clang-format on
}

void TestSqlEditor::fontChoice() {
    QFETCH(QStringList, installed);
    QFETCH(int, screenWidth);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, lineNumbers);
    // "Fixed" is the fallback family handed in, which the last row expects back.
    const EditorFont font = ChooseEditorFont(installed, screenWidth, "Fixed");
    QCOMPARE(font.Family, family);
    QCOMPARE(font.Size, size);
    QCOMPARE(font.LineNumberSize, lineNumbers);
}

void TestSqlEditor::gutterColour() {
    // Each expected channel is c + 0.6 × (255 − c), rounded: 212 gives 238, 0 gives 153, and white
    // stays white.
    QCOMPARE(GutterColour(QColor(212, 208, 200)), QColor(238, 236, 233));
    QCOMPARE(GutterColour(QColor(0, 0, 0)), QColor(153, 153, 153));
    QCOMPARE(GutterColour(QColor(255, 255, 255)), QColor(255, 255, 255));
}

void TestSqlEditor::readableColours_data() {
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("ground");
    // clang-format off
    QTest::newRow("numbers on the default gutter") << LineNumberColour << GutterColour(QColor(240, 240, 240));
    QTest::newRow("numbers on a grey gutter") << LineNumberColour << GutterColour(QColor(60, 60, 60));
    QTest::newRow("numbers on white") << LineNumberColour << QColor(Qt::white);
    QTest::newRow("dark on black") << QColor(0, 0, 128) << QColor(Qt::black);
    QTest::newRow("already readable") << QColor(0, 0, 128) << QColor(Qt::white);
    // clang-format on
}

// The colour reaches a contrast of 4.5 and keeps the wanted hue; a colour that reaches it stays.
void TestSqlEditor::readableColours() {
    QFETCH(QColor, wanted);
    QFETCH(QColor, ground);
    const QColor readable = ReadableOn(wanted, ground);
    // A failure shows the colour that fell short.
    QVERIFY2(ContrastRatio(readable, ground) >= 4.5, qPrintable(readable.name()));
    if (ContrastRatio(wanted, ground) >= 4.5) QCOMPARE(readable, wanted);
    // The hue may move by at most 2 degrees.
    QVERIFY(std::abs(readable.toHsl().hslHue() - wanted.toHsl().hslHue()) <= 2);
}

// Renders the editor with folding, marks and a popup-free text, for a person to look at.
void TestSqlEditor::looksRight() {
    // The default skin supplies the colours used in the picture.
    Skins::SetCurrent(Skins::DefaultName());
    TSQLEditorFrame frame;
    frame.SetProperties(FConnection);
    frame.resize(640, 360);
    frame.SetSQL("/* Orders with their items,\n   naïve 漢字 😀 */\n"
                 "select o.id, i.name, 12.5e3 * 2 as total\n"
                 "from orders o, order_items oi,\n     items i\n"
                 "where oi.order_id = o.id and i.id = oi.item_id\n"
                 "  and i.name like 'café%' and \"quoted name\" = 1\n"
                 "order by o.id desc;");
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.MarkWords();
    frame.Editor()->setCursorPosition(3, 5);
    // The picture is saved beside the executable.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("sqleditor.png");
    QVERIFY(frame.grab().save(path));
    QCOMPARE(Label(frame, "liPos"), "  6: 4");
}

// QTEST_MAIN supplies main and the application object the widget checks need; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSqlEditor)
#include "tst_sqleditor.moc"
