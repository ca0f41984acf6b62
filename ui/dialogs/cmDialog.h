#pragma once

#include <QDialog>

// The program's main window: the first top-level QMainWindow; nullptr before there is one.
QWidget* MainFormWindow();

// The base of the program's dialogs: a fixed border without minimise or maximise buttons, the button-face
// background, the dialog font, and placed centred on the main window when shown.
class TCommonDialog : public QDialog {
    Q_OBJECT
public:
    // Without a parent the dialog is placed over the main window all the same.
    explicit TCommonDialog(QWidget* parent = nullptr);

    // Fixes the size of the client area.
    void SetClientSize(int width, int height);
};
