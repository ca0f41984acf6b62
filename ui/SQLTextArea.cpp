/*
 * Adapts QScintilla for the SQL editor: the caret shows whether the text is read-only, overwriting
 * or inserting, and Ctrl+wheel and Ctrl+Space are handed to the frame as signals rather than
 * handled here.
 */
#include "ui/SQLTextArea.h"

#include <QKeyEvent>
#include <QWheelEvent>

SqlTextArea::SqlTextArea(QWidget* Parent) : QsciScintilla(Parent) {}

void SqlTextArea::setReadOnly(bool ro) {
    // Read-only mode changes the caret, so it is updated right after the mode switch.
    QsciScintilla::setReadOnly(ro);
    UpdateCaret();
}

void SqlTextArea::UpdateCaret() {
    if (isReadOnly()) {
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_LINE));
        setCaretWidth(1);
    } else if (overwriteMode()) {
        // Keeps the caret width set by the last line-caret branch.
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_BLOCK));
    } else {
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_LINE));
        setCaretWidth(2);
    }
}

// The frame zooms by changing its font size; QScintilla's own zoom stays unused, so the size the frame
// keeps is the size shown.
void SqlTextArea::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        // Every Ctrl+wheel event is consumed, so QScintilla never zooms, even when no signal is
        // emitted.
        e->accept();
        const int delta = e->angleDelta().y();
        // Only Ctrl alone, with no mouse button held and a vertical turn, counts as zoom; e.g.
        // Ctrl+Shift+wheel does nothing.
        if (e->modifiers() == Qt::ControlModifier && e->buttons() == Qt::NoButton && delta != 0)
            emit ZoomWheel(delta);
        return;
    }
    QsciScintilla::wheelEvent(e);
}

void SqlTextArea::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::ControlModifier) {
        // Consumed before QScintilla sees it, so the space is not typed.
        e->accept();
        emit CompletionRequested();
        return;
    }
    const bool overwriting = overwriteMode();
    QsciScintilla::keyPressEvent(e);
    // The mode is compared before and after the base handler, so the signal fires only when this
    // key actually toggled it, e.g. the Insert key.
    if (overwriteMode() != overwriting) emit ModeChanged();
}
