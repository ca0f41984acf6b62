#pragma once

#include <Qsci/qsciscintilla.h>

// The text area of the SQL editor: QScintilla with the wheel and keys that the editor frame handles
// itself, and a caret that shows the mode (a thin line when read-only, a block when overwriting).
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
};
