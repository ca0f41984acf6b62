/*
 * Builds the "Go..." dialog in code: a caption, a path field and OK and Cancel buttons, where OK
 * accepts and Cancel rejects. ShowGoDialog runs a fresh dialog modally and reads the field only
 * after it is accepted.
 */
#include "ui/files/GoDlg.h"

#include "foundation/xFileUtil.h"
#include "platform/ModalRunner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TGoDialog::TGoDialog(QWidget* parent) : TCommonDialog(parent) {
    setObjectName(QStringLiteral("GoDialog"));
    setWindowTitle(QStringLiteral("Enter folder\\file name"));
    SetClientSize(363, 144);

    lblCaption = new QLabel(QStringLiteral("Folder \\ File name"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    lblCaption->setBuddy(edFile);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK is the default button, so Enter in the field accepts the dialog.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Esc rejects a QDialog already; the button does the same.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(lblCaption);
    layout->addWidget(edFile);
    layout->addStretch();
    layout->addLayout(buttons);
    edFile->setFocus();
}

void TGoDialog::FormShow() {
    const QString text = QGuiApplication::clipboard()->text();
    // Clipboard text that names no existing path leaves the field as it is.
    if (PathExists(text)) edFile->setText(text);
}

void TGoDialog::showEvent(QShowEvent* event) {
    TCommonDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only the program's own show takes in the clipboard, so text typed before does not get
    // replaced later.
    if (!event->spontaneous()) FormShow();
    // Focus returns to the field on every show, after any clipboard text is set.
    edFile->setFocus();
}

bool ShowGoDialog(QString& Path) {
    TGoDialog dialog;
    // Any result other than Accepted, such as Cancel, Esc or closing the window, leaves Path
    // untouched.
    if (ModalRunner::Exec(dialog) != QDialog::Accepted) return false;
    Path = dialog.edFile->text();
    return true;
}
