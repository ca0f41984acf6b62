#pragma once

#include "ui/dialogs/cmDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The "Go..." dialog: asks for the folder or file the file browser should jump to. When it is shown and
// the clipboard holds the path of an existing file or folder, the field starts with that path.
class TGoDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TGoDialog(QWidget* parent = nullptr);

    QLabel* lblCaption;
    QLineEdit* edFile;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Takes the clipboard's text into the field when it names an existing file or folder.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows a new "Go..." dialog modally. With OK, Path := the field's text and the result is true; otherwise
// false and Path is left as it was. The dialog runs through ModalRunner, so tests answer it.
bool ShowGoDialog(QString& Path);
