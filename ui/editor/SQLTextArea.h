#pragma once

#include <QTimer>
#include <Qsci/qsciscintilla.h>

// The text area of the SQL editor: QScintilla with the wheel and keys that the editor frame handles
// itself, a caret that shows the mode (a thin line when read-only, a block when overwriting) and stays
// shown, steady, without the focus, a selection in the palette's active or inactive look as it has the
// focus or not, and a horizontal scroll range that follows the width of the text.
class SqlTextArea : public QsciScintilla {
    Q_OBJECT

public:
    explicit SqlTextArea(QWidget* Parent = nullptr);

    void setReadOnly(bool ro) override;
    // Sets the caret's look for the current mode.
    void UpdateCaret();

signals:
    // The wheel turned with exactly Ctrl held; Delta > 0 is forward.
    void ZoomWheel(int Delta);
    // Ctrl+Space.
    void CompletionRequested();
    // A key switched between inserting and overwriting.
    void ModeChanged();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void UpdateSelectionLook();
    // Without the focus Scintilla draws no caret; this one stands where it would, and does not blink.
    void DrawSteadyCaret();
    // Fits the horizontal scroll range to the widest line on screen, once a deletion is done.
    void FitScrollWidth();

    QTimer FFitTimer;
};
