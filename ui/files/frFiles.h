#pragma once

#include "foundation/xHash.h"
#include "platform/IconList.h"
#include "ui/files/FileFilterModel.h"
#include "ui/files/FileTreeView.h"

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAbstractFileIconProvider;
class QAction;
class QFileSystemModel;
class QModelIndex;
class QToolBar;
class QToolButton;

// The file browser under the database tree: the folders and database files of the computer from "/" down,
// filtered by the project's database extensions. "Add database" (or a double click) puts the focused file
// into the server list through the project module; "Go..." jumps to a typed or pasted path.
//
// Needs the file project module (FileProjectData) alive for the frame's lifetime.
class TFilesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TFilesFrame(QWidget* AOwner = nullptr);
    ~TFilesFrame() override;

    QWidget* DockTop;
    QToolBar* Toolbar;
    IconList ilShell{24};
    QAction* miShowAll;
    QToolButton* miShowAllButton;
    QAction* miShowHidden;
    QAction* miAddDatabase;
    QAction* miGo;
    FileTreeView* Tree;

    QFileSystemModel* Files() const { return FFiles; }
    FileFilterModel* Filtered() const { return FFiltered; }
    // The name that the filter lets through while "Go..." browses; empty otherwise.
    const QString& GoLocation() const { return FGoLocation; }
    // The full path of the focused item; empty when none.
    QString FocusedPath() const;

    bool TreeEnumFilter(const QModelIndex& sourceIndex) const;
    void TreeFocusChanged();
    void TreeDblClick();
    void miAddDatabaseClick();
    void miShowAllClick();
    void miShowHiddenClick();
    void miGoClick();
    // Browses to Path as "Go..." does with the path typed into its dialog.
    void GoTo(const QString& Path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateToolbar();
    // Captions beside the pictures while they fit; only the pictures (captions as tool tips) when the
    // panel is narrower, so no command hides behind the toolbar's overflow arrow.
    void FitToolbar();
    void SetToolbarStyle(Qt::ToolButtonStyle Style);
    void CreateTree();
    void DirectoryLoaded(const QString& folder);
    void ContinueGo();
    void LandGo();
    void FinishGo();
    QModelIndex SourceIndex(const QString& path) const;

    TWideStringHash FFilter;
    QString FGoLocation;
    std::unique_ptr<QAbstractFileIconProvider> FIcons;
    QFileSystemModel* FFiles;
    FileFilterModel* FFiltered;
    // Folders whose listing the file system model has finished.
    QSet<QString> FLoadedFolders;
    // While "Go..." browses: the folders from "/" down to the target, the target last, and the next one
    // to find; FGoWaitingFor is the folder whose listing it waits for.
    QStringList FGoSteps;
    qsizetype FGoNext = 0;
    QString FGoWaitingFor;
};
