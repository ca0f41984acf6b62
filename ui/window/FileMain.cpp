#include "ui/window/FileMain.h"

#include "ui/files/frFiles.h"
#include "ui/tree/frTree.h"

#include <QLayout>
#include <QSplitter>

namespace {
constexpr int FilesFrameHeight = 240;
}

TFileMainForm::TFileMainForm(QWidget* parent) : TMainForm(parent) {
    setObjectName(QStringLiteral("FileMainForm"));
    FDefaultTreeWidth = 249;
}

TFileMainForm::~TFileMainForm() = default;

// The tree and the file browser share the tree panel, split by spFiles; the file browser keeps its height
// when the window grows.
void TFileMainForm::CreateLayout() {
    TMainForm::CreateLayout();
    QLayout* treeLayout = pnTree->layout();
    treeLayout->removeWidget(TreeFrame);
    spFiles = new QSplitter(Qt::Vertical, pnTree);
    spFiles->setObjectName(QStringLiteral("spFiles"));
    spFiles->setChildrenCollapsible(false);
    spFiles->setHandleWidth(5);
    spFiles->addWidget(TreeFrame);
    FilesFrame = new TFilesFrame(spFiles);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    spFiles->addWidget(FilesFrame);
    spFiles->setStretchFactor(0, 1);
    spFiles->setStretchFactor(1, 0);
    spFiles->setSizes({1000, FilesFrameHeight});
    treeLayout->addWidget(spFiles);
}
