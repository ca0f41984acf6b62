// Styling a generated 10,000-line SQL script in the SQL editor with our lexer, against QScintilla's built-in
// SQL lexer doing the same in the same run. Both editors fold.
//
//   lexer_full:          styling the whole script once it is loaded.
//   lexer_edit:          the styling that one keystroke inside a word in the middle of the script causes:
//                        from the edited line to the end of a screen of 60 lines; per keystroke, averaged.
//   lexer_edit_with_key: the same with the editor's handling of the key itself (QScintilla's work, and
//                        ours on each change), which is most of a keystroke's cost in both editors.
//   lexer_edit_in_literal: one keystroke with its styling, as lexer_edit_with_key, typed inside a
//                        literal that spans the whole script; its floor is the same keystroke in the same
//                        text outside any literal.
//   marking_pass:        one pass that marks the table names and aliases of the whole script, run 200 ms
//                        after typing stops; its floor is the built-in lexer styling the whole script.
//
// Prints "name: ours_ms floor_ms ratio" per figure. Usage: bench_lexer (runs offscreen unless a platform
// is given in QT_QPA_PLATFORM).

#include "database/SQLiteConnectProp.h"
#include "ui/editor/SQLTextArea.h"
#include "ui/editor/frSQLEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <Qsci/qscilexersql.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int LineCount = 10'000;
constexpr int Repeats = 9;
constexpr int Keystrokes = 300;
constexpr int ScreenLines = 60;

using Sci = QsciScintillaBase;

// Statements of several kinds, block comments over several lines, double-quoted names, single-quoted
// literals, numbers and text beyond ASCII; exactly LineCount lines.
QString MakeScript() {
    const QStringList blocks = {
        "select o.id, o.\"total amount\", c.name, 12.5e3 * o.qty as weighted\n"
        "from orders o, customers c\n"
        "where o.customer_id = c.id and c.city = 'Zürich' and o.qty > 10\n"
        "order by o.id desc;\n",
        "/* Monthly report: recettes et dépenses, 月次報告 😀\n"
        "   kept for the accountants */\n",
        "insert into items (id, name, price) values (42, 'café crème', 3.75);\n",
        "update customers set name = \"Ünal\", note = 'naïve' where id = 7;\n",
        "create table if not exists order_items (order_id integer, item_id integer, qty integer default "
        "1);\n",
        "select count(*), max(price) from items i, order_items oi\n"
        "where i.id = oi.item_id group by i.id having count(*) > 2;\n",
        "delete from items where price < 0.5 /* cheap */ and name like '%漢字%';\n",
    };
    QString script;
    int lines = 0;
    for (int i = 0; lines < LineCount; ++i) {
        const QString& block = blocks[i % blocks.size()];
        const int blockLines = int(block.count(u'\n'));
        if (lines + blockLines > LineCount) {
            script += QString("select %1;\n").arg(lines);
            ++lines;
            continue;
        }
        script += block;
        lines += blockLines;
    }
    script.chop(1); // LineCount lines, the last without a line break
    return script;
}

double Milliseconds(const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

double StyleWhole(QsciScintilla& editor, const QString& script) {
    editor.setText(script);
    return Milliseconds([&] { editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L); });
}

struct EditTimes {
    double Styling;
    double WithKey;
};

// Types into the first word of the middle line, styling the screen below after each key as a repaint
// would: from where the styling stopped to the end of the screen.
EditTimes TypeInTheMiddle(QsciScintilla& editor, const QString& script) {
    editor.setText(script);
    editor.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    const int line = LineCount / 2;
    const int column = int(editor.text(line).indexOf(QRegularExpression("[a-z]"))) + 1;
    editor.setCursorPosition(line, column);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    double keys = 0;
    double styles = 0;
    for (int k = 0; k < Keystrokes; ++k) {
        keys += Milliseconds([&] {
            QApplication::sendEvent(&editor, &press);
            QApplication::sendEvent(&editor, &release);
        });
        styles += Milliseconds([&] {
            const long from = editor.SendScintilla(Sci::SCI_GETENDSTYLED);
            const long to = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line + ScreenLines));
            editor.SendScintilla(Sci::SCI_COLOURISE, from, to);
        });
    }
    return {styles / Keystrokes, (keys + styles) / Keystrokes};
}

// The script inside one literal of LineCount lines (its own quotes doubled), and the same text with
// spaces in place of the literal's quotes, so the two are of one size and differ only in the literal.
struct LiteralScripts {
    QString InLiteral;
    QString Plain;
};

LiteralScripts MakeLiteralScripts(const QString& script) {
    QString body = script;
    body.replace(u'\'', QStringLiteral("''"));
    return {"select '" + body + "';", "select  " + body + " ;"};
}

// A database with the tables the script names, so the marking pass has table names to look up.
std::shared_ptr<TSQLiteDBConnectProperties> MakeConnection(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("bench_lexer.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "create table orders (id, customer_id, qty, \"total amount\");"
                     "create table customers (id, name, city, note);"
                     "create table items (id, name, price);"
                     "create table order_items (order_id, item_id, qty);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
    auto connection = std::make_shared<TSQLiteDBConnectProperties>();
    connection->SetServer(path);
    return connection;
}

double MarkingPass(TSQLEditorFrame& frame) {
    return Milliseconds([&] { frame.MarkWords(); });
}

// The best of the runs, each figure's two sides measured in turn, so that the load of a busy machine
// touches both alike.
struct Figure {
    double Ours = 1e300;
    double Floor = 1e300;
    void Add(double ours, double floor) {
        Ours = std::min(Ours, ours);
        Floor = std::min(Floor, floor);
    }
};

void Print(const char* name, const Figure& figure) {
    std::printf("%s: %.4f %.4f %.2f\n", name, figure.Ours, figure.Floor, figure.Ours / figure.Floor);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString script = MakeScript();

    QTemporaryDir folder;
    TSQLEditorFrame frame;
    frame.SetProperties(MakeConnection(folder));
    QsciScintilla& ours = *frame.Editor();

    QsciScintilla builtin;
    builtin.setUtf8(true);
    builtin.setLexer(new QsciLexerSQL(&builtin));
    builtin.setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    builtin.setMarginLineNumbers(0, true);

    std::printf("script: %d lines, %lld bytes; best of %d runs\n", LineCount,
                static_cast<long long>(script.toUtf8().size()), Repeats);
    const LiteralScripts literal = MakeLiteralScripts(script);
    Figure full, edit, editWithKey, editInLiteral, marking;
    for (int i = 0; i < Repeats; ++i) {
        const double builtinFull = StyleWhole(builtin, script);
        full.Add(StyleWhole(ours, script), builtinFull);
        const EditTimes oursEdit = TypeInTheMiddle(ours, script);
        const EditTimes builtinEdit = TypeInTheMiddle(builtin, script);
        edit.Add(oursEdit.Styling, builtinEdit.Styling);
        editWithKey.Add(oursEdit.WithKey, builtinEdit.WithKey);
        const EditTimes inLiteral = TypeInTheMiddle(ours, literal.InLiteral);
        editInLiteral.Add(inLiteral.WithKey, TypeInTheMiddle(ours, literal.Plain).WithKey);
        frame.SetSQL(script);
        frame.MarkWords(); // the first pass marks everything; the next ones find the marks in place
        marking.Add(MarkingPass(frame), builtinFull);
    }
    Print("lexer_full", full);
    Print("lexer_edit", edit);
    Print("lexer_edit_with_key", editWithKey);
    Print("lexer_edit_in_literal", editInLiteral);
    Print("marking_pass", marking);
    return 0;
}
