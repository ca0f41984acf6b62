#pragma once

#include "foundation/xHash.h"
#include "platform/IconList.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QAction;
class QFileSystemModel;
class QToolBar;
class QToolButton;

// Rules of the file browser, free of widgets so they can be checked alone. Paths use "/".

// Whether the browser lists an entry: every folder; a file when its name is GoLocation (case counts),
// when ShowAll is on, or when its extension (from its last "." on, dot included) is in Filter.
bool IsListed(const QString& FileName, bool IsFolder, bool ShowAll, const TWideStringHash& Filter,
              const QString& GoLocation);
// True for a path of fewer than 2 characters or one that ends with "/".
bool IsRootPath(const QString& Path);
// True when the path's last element is hidden (a dot name) or the path cannot be found; otherwise the
// answer for its parent folder, and false once the parent is a root.
bool IsHiddenPath(const QString& Path);
// True unless the path can be found and is not a folder: a path that cannot be found counts as a folder.
bool IsFolderPath(const QString& Path);
// True when the folder directly holds a file (hidden ones included, folders not) whose extension is in
// Filter. Stops at the first one.
bool FolderHoldsDatabase(const QString& Folder, const TWideStringHash& Filter);
// Lists hidden entries (dot names) or leaves them out, in every folder already listed as well as later.
void SetHiddenListed(QFileSystemModel& Files, bool Listed);

// The file system model as the browser shows it: rows the predicate refuses are left out. Relist applies
// a changed rule at once; open folders stay open.
class TFileFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using Predicate = std::function<bool(const QModelIndex& sourceIndex)>;

    TFileFilterModel(Predicate accepts, QObject* parent);

    void Relist() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Predicate FAccepts;
};

// The folder tree of the browser: reports a double click with the left button on an item. When the focused
// item stops being listed, nothing is focused after it: the focus never passes to an item nobody chose.
class TShellTree : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

    void setModel(QAbstractItemModel* model) override;

signals:
    void leftDoubleClicked();
    // The focused item went away within a layout change, which the selection model does not report.
    void focusLost();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    QMetaObject::Connection FLayoutAboutToChange;
    QMetaObject::Connection FLayoutChanged;
    bool FFocusBeforeLayout = false;
};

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
    TShellTree* Tree;

    QFileSystemModel* Files() const { return FFiles; }
    TFileFilterModel* Filtered() const { return FFiltered; }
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
    TFileFilterModel* FFiltered;
    // Folders whose listing the file system model has finished.
    QSet<QString> FLoadedFolders;
    // While "Go..." browses: the folders from "/" down to the target, the target last, and the next one
    // to find; FGoWaitingFor is the folder whose listing it waits for.
    QStringList FGoSteps;
    qsizetype FGoNext = 0;
    QString FGoWaitingFor;
};
