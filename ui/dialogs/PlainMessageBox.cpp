/*
 * Builds the plain message box and the application's error handler, which shows one error box at a
 * time.
 */
#include "ui/dialogs/PlainMessageBox.h"

#include "foundation/CellText.h"
#include "platform/ModalRunner.h"

#include <QApplication>
#include <QDebug>
#include <QScopedValueRollback>

PlainMessageBox::PlainMessageBox(Icon icon, const QString& text, StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, QGuiApplication::applicationDisplayName(), QString(), buttons, parent) {
    // Plain text format makes the box show markup-like names literally; the text passes through
    // ShownMessage first.
    setTextFormat(Qt::PlainText);
    setText(ShownMessage(text));
}

void ShowApplicationError(const QString& message) {
    // Shared by all calls; true while a box is being shown.
    static bool showing = false;
    if (showing) {
        // A call made while a box is up only logs the message.
        qWarning().noquote() << message;
        return;
    }
    // The rollback clears the flag when this function leaves, including when an exception leaves
    // it.
    const QScopedValueRollback<bool> shown(showing, true);
    PlainMessageBox box(QMessageBox::Critical, message, QMessageBox::Ok, QApplication::activeWindow());
    ModalRunner::Exec(box);
}
