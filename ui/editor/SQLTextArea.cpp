#include "ui/editor/SQLTextArea.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>

SqlTextArea::SqlTextArea(QWidget* Parent) : QsciScintilla(Parent) {
    // The range starts empty and painting widens it for long lines as they show; a deletion may narrow it,
    // which is measured once the edit, and the scrolling to the caret after it, are done.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    FFitTimer.setSingleShot(true);
    FFitTimer.setInterval(0);
    connect(&FFitTimer, &QTimer::timeout, this, &SqlTextArea::FitScrollWidth);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                if (type & SC_MOD_DELETETEXT) FFitTimer.start();
            });
    UpdateSelectionLook();
}

// The widest of the lines on screen, as Scintilla's tracking would find them from scratch; the lines out
// of view widen the range again when they show. So a deletion costs a screen of lines, not the whole text.
void SqlTextArea::FitScrollWidth() {
    const long firstShown = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstShown);
    const long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstShown + SendScintilla(SCI_LINESONSCREEN));
    long widest = 0;
    for (long line = first; line <= last; ++line) {
        if (!SendScintilla(SCI_GETLINEVISIBLE, line)) continue;
        const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
        if (end > start)
            widest = std::max(widest, SendScintilla(SCI_POINTXFROMPOSITION, 0UL, end) -
                                          SendScintilla(SCI_POINTXFROMPOSITION, 0UL, start));
    }
    // Room for the caret after the last character.
    widest += SendScintilla(SCI_TEXTWIDTH, long(STYLE_DEFAULT), "0");
    SendScintilla(SCI_SETSCROLLWIDTH, widest);
}

// The selection shows in the palette's active colours while the text area has the focus, in its inactive
// ones otherwise.
void SqlTextArea::UpdateSelectionLook() {
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    setSelectionBackgroundColor(palette().color(group, QPalette::Highlight));
    setSelectionForegroundColor(palette().color(group, QPalette::HighlightedText));
}

void SqlTextArea::focusInEvent(QFocusEvent* e) {
    QsciScintilla::focusInEvent(e);
    UpdateSelectionLook();
}

// QScintilla hides the caret without the focus; it stays shown, as the selection does in its inactive
// look. The focus state is set back for the caret alone: the modes that losing the focus ends (the
// completion list, a drag) have ended by then.
void SqlTextArea::focusOutEvent(QFocusEvent* e) {
    QsciScintilla::focusOutEvent(e);
    SendScintilla(SCI_SETFOCUS, 1L);
    UpdateSelectionLook();
}

void SqlTextArea::changeEvent(QEvent* e) {
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) UpdateSelectionLook();
}

void SqlTextArea::setReadOnly(bool ro) {
    QsciScintilla::setReadOnly(ro);
    UpdateCaret();
}

void SqlTextArea::UpdateCaret() {
    if (isReadOnly()) {
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_LINE));
        setCaretWidth(1);
    } else if (overwriteMode()) {
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_BLOCK));
    } else {
        SendScintilla(SCI_SETCARETSTYLE, long(CARETSTYLE_LINE));
        setCaretWidth(2);
    }
}

// Ctrl and the wheel zoom through the frame, which changes its font size; the frame turns QScintilla's own
// zoom commands into font sizes too, so the size the frame keeps is the size shown.
void SqlTextArea::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        e->accept();
        const int delta = e->angleDelta().y();
        if (e->modifiers() == Qt::ControlModifier && e->buttons() == Qt::NoButton && delta != 0)
            emit ZoomWheel(delta);
        return;
    }
    QsciScintilla::wheelEvent(e);
}

void SqlTextArea::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::ControlModifier) {
        e->accept();
        emit CompletionRequested();
        return;
    }
    const bool overwriting = overwriteMode();
    QsciScintilla::keyPressEvent(e);
    if (overwriteMode() != overwriting) emit ModeChanged();
}
