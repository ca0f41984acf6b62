#pragma once

#include "ui/editor/SQLLexer.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QStatusBar;
class SqlScintillaLexer;
class SqlTextArea;
class TDBConnectProperties;

// Whether inserting Inserted after the character Previous (none at the start of the text) asks for the
// table-name completion: exactly one character, a letter of any script, a decimal digit or "_", at the
// start of the text or after white space, with no text selected.
bool OpensCompletion(QStringView Inserted, std::optional<char32_t> Previous, bool HasSelection);

// The SQL text editor: a text area styled by the program's SQL lexer, with folding of statement sections
// and comment runs, line numbers, marking of the connection's table names and of aliases, completion of
// table names, Ctrl+wheel zoom and a status bar with the caret position and the typing mode. The SQL
// editor page embeds it for the statements the user runs, the SQL text pages and the trigger page to show
// SQL text.
class TSQLEditorFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString SQL READ GetSQL WRITE SetSQL)

public:
    explicit TSQLEditorFrame(QWidget* AOwner = nullptr);
    ~TSQLEditorFrame() override;

    QString GetSQL() const;
    void SetSQL(const QString& Value);

    const std::shared_ptr<TDBConnectProperties>& Properties() const { return FProperties; }
    // Takes the connection's keywords at once; its table names are read at the first marking or completion
    // and kept for the frame's life. A nil connection is refused ("Properties is nil").
    void SetProperties(std::shared_ptr<TDBConnectProperties> Value);
    // The SQL editor page and the SQL text pages use their own copy of the block rules; the trigger page
    // keeps the editor's.
    void SetBlockRules(SqlBlockRules Rules);

    // The text and every style get the size in points, the line numbers one point less.
    void SetFontSize(int Value);
    int FontSize() const { return FFontSize; }
    const QString& FontFamily() const { return FFontFamily; }

    // The text area; the pages make it read-only to show SQL text.
    SqlTextArea* Editor() const { return FEditor; }

    // The completion list for the word that starts at Offset (a position in the text): every table name,
    // in the connection's order, when the word stands where a FROM clause expects a table; else empty.
    // The popup shows each name as a cell shows it, cut to fit the screen, and inserts the whole name as SQL
    // names it.
    QStringList acpTablesGetAutoCompleteList(qsizetype Offset);
    // Marks the table names and the aliases of the whole text. It runs 200 ms after the text changes.
    void MarkWords();

    static constexpr int TableIndicator = 8;
    static constexpr int AliasIndicator = 9;
    static constexpr int MinFontSize = 6;
    static constexpr int MaxFontSize = 72;

private slots:
    void EditorCaretPosChanged(int Line, int Index);
    void EditorChange();
    void EditorTextChanged(int Pos, int Type, const char* Text, int Length);
    void EditorMouseWheel(int WheelDelta);
    void EditorZoomed();

private:
    void SetUpEditor();
    QStatusBar* CreateStatusBar();
    void ApplyFont(int Size, int LineNumberSize);
    void UpdateLineNumberWidth();
    void InitGutterButtons();
    void ShowCompletion(bool AfterTyping);
    // The word at the caret: where it starts in the text, and where its part that the user typed starts,
    // in bytes.
    struct WordAtCaret {
        qsizetype Start;
        long Typed;
    };
    WordAtCaret wordAtCaret(long caret) const;
    void KeepListOnScreen(const QRect& Screen, int LineTop) const;
    void CompletionChosen(int Position);
    bool HasSelection() const;
    struct ByteRange {
        qsizetype Start;
        qsizetype End;
    };
    ByteRange chosenWord(long typed, long caret) const;
    QString editorText() const;
    // The connection's table names in its order, and the same names for look-ups.
    struct TableCache {
        QStringList Names;
        SqlWordSet Lookup;
    };

    void LoadTables();
    void FillTableList(QStringList& Strings) const;
    static void CollectAliases(const SqlParse& Parse, SqlWordSet& Hash);
    void ApplyMarks(int Indicator, const std::vector<ByteRange>& Ranges);

    SqlTextArea* FEditor;
    SqlScintillaLexer* FSyntAnalyzer;
    QStatusBar* FStatusBar;
    QLabel* FPos;
    QLabel* FMode;
    QLabel* FModified;
    QTimer FMarkTimer;
    QString FFontFamily;
    int FFontSize = 10;
    std::unique_ptr<TableCache> FTables; // none until first needed
    QStringList FChoices;                // what each entry of the open completion list inserts
    bool FInsertingChoice = false;
    std::shared_ptr<TDBConnectProperties> FProperties;
};
