#pragma once

#include "ui/window/Main.h"

class QSplitter;
class TFilesFrame;

// The main window the program makes: the plain main window with the file browser under the tree.
class TFileMainForm : public TMainForm {
    Q_OBJECT
public:
    explicit TFileMainForm(QWidget* parent = nullptr);
    ~TFileMainForm() override;

    QSplitter* spFiles = nullptr;
    TFilesFrame* FilesFrame = nullptr;

protected:
    void CreateLayout() override;
};
