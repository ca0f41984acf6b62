#pragma once

#include <QMessageBox>

// The platform's plain message box (not the program's skinned one), titled with the application's name.
// It shows its text as written: its texts hold names of files and tables and the database's messages, which
// a message box would take for markup where they look like it, and show as another text. A text of more
// than MaxMessageChars characters (a name of megabytes in the database's message) shows its start alone.
class PlainMessageBox : public QMessageBox {
public:
    PlainMessageBox(Icon icon, const QString& text, StandardButtons buttons, QWidget* parent);
};

// The application-wide error handler of the program: shows the message in a plain error box over the active
// window, run through ModalRunner. An error raised while one is shown is only logged, so a failing paint
// cannot stack boxes.
void ShowApplicationError(const QString& message);
