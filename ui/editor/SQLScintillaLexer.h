#pragma once

#include "ui/editor/SQLLexer.h"

#include <Qsci/qscilexercustom.h>

// Styles the text of a QScintilla editor with the program's SQL lexer: token styles, fold levels and a
// state per line, so that after an edit only the lines from the edit on are styled again.
class SqlScintillaLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    // The styles, in order.
    enum Style { Default, Identifier, ReservedWord, String, Comment, Symbol, Number, Section, StyleCount };

    explicit SqlScintillaLexer(QObject* Parent = nullptr);

    const char* language() const override { return "SQL"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla* editor) override;

    static Style StyleOf(SqlTokenType Type);

    const SqlLexer& Lexer() const { return FLexer; }
    // These restyle the whole text.
    void SetKeywords(const QStringList& Words);
    void SetBlockRules(SqlBlockRules Rules);
    // Every style gets the family and size; the bold styles stay bold.
    void SetFontFamilyAndSize(const QString& Family, int PointSize);

private:
    void Restyle();
    void TextModified(int pos, int type);

    SqlLexer FLexer;
    QString FFamily;
    int FPointSize = 10;
};
