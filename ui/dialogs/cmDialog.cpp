/*
 * Gives the program's dialogs a common base: each is parented to the given widget or, failing
 * that, to a main window looked up at construction, and gets a fixed border, the button-face
 * background, an 11-pixel font and a fixed size.
 */
#include "ui/dialogs/cmDialog.h"

#include <QApplication>
#include <QMainWindow>

QWidget* MainFormWindow() {
    // The active window is preferred when it is a QMainWindow; otherwise the first QMainWindow in
    // Qt's list of top-level widgets is used.
    if (auto* active = qobject_cast<QMainWindow*>(QApplication::activeWindow())) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget)) return window;
    return nullptr;
}

TCommonDialog::TCommonDialog(QWidget* parent) : QDialog(parent ? parent : MainFormWindow()) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("CommonDialog"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    SetClientSize(362, 284);
}

void TCommonDialog::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}
