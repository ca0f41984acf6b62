#include "ui/editor/SQLTextArea.h"

#include <QKeyEvent>
#include <QPainter>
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

void SqlTextArea::focusOutEvent(QFocusEvent* e) {
    QsciScintilla::focusOutEvent(e);
    UpdateSelectionLook();
}

// Scintilla paints the text; without the focus the caret is ours.
void SqlTextArea::paintEvent(QPaintEvent* e) {
    QsciScintilla::paintEvent(e);
    if (!hasFocus()) DrawSteadyCaret();
}

// The caret as Scintilla would draw it, in its colour and width: a line, or, when overwriting, the outline
// of the character it stands on. Nothing shows over the margins or for a caret on a folded line.
void SqlTextArea::DrawSteadyCaret() {
    const long style = SendScintilla(SCI_GETCARETSTYLE);
    if (style == CARETSTYLE_INVISIBLE) return;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, pos);
    if (!SendScintilla(SCI_GETLINEVISIBLE, line)) return;
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
    const int height = int(SendScintilla(SCI_TEXTHEIGHT, line));
    int textLeft = int(SendScintilla(SCI_GETMARGINLEFT));
    for (int margin = 0; margin < int(SendScintilla(SCI_GETMARGINS)); ++margin)
        textLeft += int(SendScintilla(SCI_GETMARGINWIDTHN, long(margin)));

    const long bgr = SendScintilla(SCI_GETCARETFORE);
    const QColor colour(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    QPainter painter(viewport());
    painter.setClipRect(QRect(textLeft, 0, viewport()->width() - textLeft, viewport()->height()),
                        Qt::IntersectClip);
    if (style == CARETSTYLE_BLOCK) {
        const long next = SendScintilla(SCI_POSITIONAFTER, pos);
        int width = int(SendScintilla(SCI_TEXTWIDTH, long(STYLE_DEFAULT), "n"));
        if (next > pos && SendScintilla(SCI_LINEFROMPOSITION, next) == line)
            width = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, next)) - x;
        painter.setPen(colour);
        painter.drawRect(x, y, std::max(width, 2) - 1, height - 1);
    } else {
        painter.fillRect(x, y, std::max(1, int(SendScintilla(SCI_GETCARETWIDTH))), height, colour);
    }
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
