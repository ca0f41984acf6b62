/*
 * Hosts the file browser: a toolbar over a folder tree that shows a QFileSystemModel through a
 * FileFilterModel whose rule is TreeEnumFilter. The toolbar's actions list all files or hidden
 * entries, add the focused database to the project and jump to a typed path. A jump (GoTo) makes
 * the path absolute, widens the filters as needed and walks its folder chain with ContinueGo,
 * pausing until DirectoryLoaded reports each folder the model still lists in the background;
 * LandGo then focuses the target. FinishGo clears the jump state on every ending, found or not.
 */
#include "ui/files/frFiles.h"

#include "database/dmFileProject.h"
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "foundation/xFileUtil.h"
#include "ui/dialogs/RedrawLock.h"
#include "ui/files/FileIconProvider.h"
#include "ui/files/FilePathRules.h"
#include "ui/files/GoDlg.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFilesFrame::TFilesFrame(QWidget* AOwner) : QWidget(AOwner) {
    setObjectName(QStringLiteral("FilesFrame"));
    Assert(FileProjectData != nullptr, QStringLiteral("The file browser needs the file project module"),
           "frFiles");
    // FFilter is loaded before CreateTree because the icon provider and the listing rule both read
    // it.
    FFilter.LoadFileMask(FileProjectData->FileFilter());
    CreateToolbar();
    CreateTree();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DockTop);
    layout->addWidget(Tree);
}

TFilesFrame::~TFilesFrame() {
    // The views and models go while the frame's fields still live, so no late signal reaches them.
    FFiles->disconnect(this);
    Tree->selectionModel()->disconnect(this);
    Tree->disconnect(this);
    // The tree goes before the filtering model it shows, and that model before the file system
    // model it wraps.
    delete Tree;
    delete FFiltered;
    delete FFiles;
}

void TFilesFrame::CreateToolbar() {
    ilShell.Add(QStringLiteral("Any_file"), QStringLiteral(":/images/shell_any_file.svg"));
    ilShell.Add(QStringLiteral("data_add"), QStringLiteral(":/images/shell_data_add.svg"));
    ilShell.Add(QStringLiteral("go"), QStringLiteral(":/images/shell_go.svg"));
    ilShell.Add(QStringLiteral("arrow-forward_24"), QStringLiteral(":/images/shell_arrow_forward_24.svg"));
    auto icon = [this](const char* name) { return ilShell.IconOf(QLatin1String(name)); };

    DockTop = new QWidget(this);
    DockTop->setObjectName(QStringLiteral("DockTop"));
    DockTop->setFixedHeight(34);
    Toolbar = new QToolBar(DockTop);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(ilShell.Size(), ilShell.Size()));
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* dockLayout = new QHBoxLayout(DockTop);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addWidget(Toolbar);

    miShowAll = new QAction(icon("Any_file"), QStringLiteral("Show all"), this);
    miShowAll->setObjectName(QStringLiteral("miShowAll"));
    miShowAll->setCheckable(true);
    miShowHidden = new QAction(QStringLiteral("Show hidden"), this);
    miShowHidden->setObjectName(QStringLiteral("miShowHidden"));
    miShowHidden->setCheckable(true);
    auto* showAllMenu = new QMenu(this);
    showAllMenu->addAction(miShowHidden);
    // A split button: a click runs Show all, and its arrow opens the menu holding Show hidden.
    miShowAllButton = new QToolButton(Toolbar);
    miShowAllButton->setDefaultAction(miShowAll);
    miShowAllButton->setMenu(showAllMenu);
    miShowAllButton->setPopupMode(QToolButton::MenuButtonPopup);
    miShowAllButton->setIconSize(Toolbar->iconSize());
    miShowAllButton->setToolButtonStyle(Toolbar->toolButtonStyle());
    Toolbar->addWidget(miShowAllButton);

    miAddDatabase = Toolbar->addAction(icon("data_add"), QStringLiteral("Add database"));
    miAddDatabase->setObjectName(QStringLiteral("miAddDatabase"));
    // Only TreeFocusChanged enables it, once a focused item qualifies.
    miAddDatabase->setEnabled(false);
    miGo = Toolbar->addAction(icon("arrow-forward_24"), QStringLiteral("Go..."));
    miGo->setObjectName(QStringLiteral("miGo"));
    // Tool buttons drop a trailing "..." unless told otherwise.
    miGo->setIconText(miGo->text());

    connect(miShowAll, &QAction::triggered, this, [this] { AppErrors::Guard([this] { miShowAllClick(); }); });
    connect(miShowHidden, &QAction::triggered, this,
            [this] { AppErrors::Guard([this] { miShowHiddenClick(); }); });
    connect(miAddDatabase, &QAction::triggered, this,
            [this] { AppErrors::Guard([this] { miAddDatabaseClick(); }); });
    connect(miGo, &QAction::triggered, this, [this] { AppErrors::Guard([this] { miGoClick(); }); });
}

void TFilesFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitToolbar();
}

void TFilesFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Font and style changes alter the toolbar's needed width, so it is fitted again as on a
    // resize.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitToolbar();
}

void TFilesFrame::FitToolbar() {
    // Text beside icons is tried first; when the toolbar then wants more width than the dock has,
    // only icons are shown. Example: a dock 200 pixels wide with a 260-pixel size hint falls back
    // to icons.
    SetToolbarStyle(Qt::ToolButtonTextBesideIcon);
    if (Toolbar->sizeHint().width() > DockTop->width()) SetToolbarStyle(Qt::ToolButtonIconOnly);
}

void TFilesFrame::SetToolbarStyle(Qt::ToolButtonStyle Style) {
    Toolbar->setToolButtonStyle(Style);
    // The split button is a widget of its own in the toolbar, so it gets the style set separately.
    miShowAllButton->setToolButtonStyle(Style);
}

void TFilesFrame::CreateTree() {
    // The provider keeps a reference to FFilter, a field of this frame.
    FIcons = std::make_unique<FileIconProvider>(FFilter);
    FFiles = new QFileSystemModel(this);
    FFiles->setIconProvider(FIcons.get());
    // Hidden entries start out unlisted, matching the unchecked Show hidden action.
    FFiles->setFilter(ListingFilter(false));
    // Connected before setRootPath starts the listing, so no loaded folder escapes FLoadedFolders.
    connect(FFiles, &QFileSystemModel::directoryLoaded, this, &TFilesFrame::DirectoryLoaded);
    FFiles->setRootPath(QStringLiteral("/"));
    FFiltered = new FileFilterModel([this](const QModelIndex& index) { return TreeEnumFilter(index); }, this);
    FFiltered->setSourceModel(FFiles);

    Tree = new FileTreeView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setFrameShape(QFrame::NoFrame);
    Tree->setHeaderHidden(true);
    Tree->setModel(FFiltered);
    // Only the name column shows; the file system model's other columns are hidden.
    for (int column = 1; column < FFiltered->columnCount(); ++column)
        Tree->hideColumn(column);
    // One top item, "/", opened at once and without an expand button.
    Tree->setRootIsDecorated(false);
    Tree->setUniformRowHeights(true);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The focused row is marked by the skinned painting; the selection itself shows in the background colour.
    QPalette palette = Tree->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    Tree->setPalette(palette);
    Tree->expand(FFiltered->index(0, 0));

    // The focus changes either through the selection model or silently within a layout change,
    // which FileTreeView reports as focusLost; both re-check Add database.
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { AppErrors::Guard([this] { TreeFocusChanged(); }); });
    connect(Tree, &FileTreeView::focusLost, this,
            [this] { AppErrors::Guard([this] { TreeFocusChanged(); }); });
    connect(Tree, &FileTreeView::leftDoubleClicked, this,
            [this] { AppErrors::Guard([this] { TreeDblClick(); }); });
}

QModelIndex TFilesFrame::SourceIndex(const QString& path) const {
    return FFiles->index(path);
}

QString TFilesFrame::FocusedPath() const {
    // The tree shows the filtering model, so its index is mapped back to the file system model
    // before the path is read; an empty string means nothing is focused.
    const QModelIndex focused = FFiltered->mapToSource(Tree->currentIndex());
    return focused.isValid() ? FFiles->filePath(focused) : QString();
}

bool TFilesFrame::TreeEnumFilter(const QModelIndex& sourceIndex) const {
    // While a jump runs, FGoLocation holds the target's name, so that file is listed even where
    // Show all and the filter would leave it out.
    return IsListed(FFiles->fileName(sourceIndex), FFiles->isDir(sourceIndex), miShowAll->isChecked(),
                    FFilter, FGoLocation);
}

void TFilesFrame::TreeFocusChanged() {
    const QModelIndex focused = FFiltered->mapToSource(Tree->currentIndex());
    bool enabled = false;
    // A focused file always enables Add database; a folder enables it only when the project's
    // server is a folder and the folder directly holds a file the filter matches.
    if (focused.isValid()) {
        if (!FFiles->isDir(focused))
            enabled = true;
        else if (FileProjectData && FileProjectData->ServerIsFolder())
            enabled = FolderHoldsDatabase(FFiles->filePath(focused), FFilter);
    }
    miAddDatabase->setEnabled(enabled);
}

void TFilesFrame::TreeDblClick() {
    // A double click adds only what the Add database button would add at that moment.
    if (miAddDatabase->isEnabled()) miAddDatabaseClick();
}

void TFilesFrame::miAddDatabaseClick() {
    const QString path = FocusedPath();
    // With nothing focused or no project module, the click does nothing.
    if (path.isEmpty() || !ProjectData) return;
    ProjectData->AddDatabase(path);
}

void TFilesFrame::miShowAllClick() {
    FFiltered->Relist();
}

void TFilesFrame::miShowHiddenClick() {
    // SetHiddenListed re-filters every listed folder at once, not just folders opened later.
    SetHiddenListed(*FFiles, miShowHidden->isChecked());
}

void TFilesFrame::miGoClick() {
    QString path;
    if (!ShowGoDialog(path)) return;
    GoTo(path);
}

void TFilesFrame::GoTo(const QString& Path) {
    // A jump still waiting for a folder gives way to this one.
    FinishGo();
    // An empty path stays empty; any other is made absolute against the current folder and
    // cleaned, so "docs/../a.db" typed in /home/u becomes "/home/u/a.db".
    const QString path = Path.isEmpty() ? Path : QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
    try {
        // The last element's name, "a.db" for "/home/u/a.db", is what TreeEnumFilter lets through
        // while the jump runs.
        FGoLocation = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const RedrawLock suspended(Tree);
        bool relist = false;
        // A file target the filter refuses turns Show all on and asks for a relist; one the filter
        // matches leaves Show all off.
        if (!miShowAll->isChecked() && !IsFolderPath(path)) {
            miShowAll->setChecked(!FFilter.MatchesFile(FGoLocation));
            relist = miShowAll->isChecked();
        }
        // A hidden target turns Show hidden on; that re-listing makes the filtering model list
        // again as well, so the separate relist is dropped.
        if (!miShowHidden->isChecked() && IsHiddenPath(path)) {
            miShowHidden->setChecked(true);
            miShowHiddenClick();
            relist = false;
        }
        if (relist) FFiltered->Relist();
        // A path that cannot be found ends the jump here, with the widened filters kept.
        if (!PathExists(path)) return FinishGo();
        // Example: "/home/u/a.db" gives the steps "/", "/home", "/home/u" and "/home/u/a.db";
        // FGoNext indexes the next step to reach.
        FGoSteps = PathSteps(path);
        FGoNext = 0;
        ContinueGo();
    } catch (...) {
        FinishGo();
        throw;
    }
}

// Walks down the target's path one folder at a time. The file system model lists a folder in the
// background, so where a folder has not been listed yet the walk asks for it and goes on when it is loaded.
void TFilesFrame::ContinueGo() {
    // FGoNext persists between calls, so after a pause the loop resumes at the step whose parent
    // folder was awaited.
    for (; FGoNext < FGoSteps.size(); ++FGoNext) {
        if (FGoNext == 0) continue; // "/" is the top item
        const QString& folder = FGoSteps[FGoNext - 1];
        // Step i can be found only once its parent, step i-1, has been listed; until then the walk
        // asks for that folder, records it in FGoWaitingFor and returns.
        if (!FLoadedFolders.contains(folder)) {
            const QModelIndex folderIndex = SourceIndex(folder);
            // A parent folder the model cannot resolve ends the jump without landing.
            if (!folderIndex.isValid()) return FinishGo();
            // fetchMore is called only when the model reports more to fetch; the walk waits for
            // the folder either way.
            if (FFiles->canFetchMore(folderIndex)) FFiles->fetchMore(folderIndex);
            FGoWaitingFor = folder;
            return;
        }
        // A listed parent that lacks the next step ends the jump.
        if (!SourceIndex(FGoSteps[FGoNext]).isValid()) return FinishGo();
    }
    // Every step was found, so the target can be focused.
    LandGo();
}

void TFilesFrame::LandGo() {
    // The model sorts what it has just listed a moment later; doing it now keeps the target where the view
    // scrolls it to.
    FFiles->sort(0, Qt::AscendingOrder);
    const QModelIndex source = SourceIndex(FGoSteps.last());
    QModelIndex target = FFiltered->mapFromSource(source);
    if (!target.isValid() && source.isValid()) {
        // Listed before the filter was told to let it through.
        FFiltered->Relist();
        target = FFiltered->mapFromSource(source);
    }
    if (target.isValid()) {
        // Every ancestor is opened, from the target's folder upward, so the target row is visible
        // when it is focused and scrolled to.
        for (QModelIndex folder = target.parent(); folder.isValid(); folder = folder.parent())
            Tree->expand(folder);
        Tree->setCurrentIndex(target);
        Tree->scrollTo(target);
    }
    // The jump state clears whether or not the target was found; with FGoLocation empty, later
    // relists stop favouring its name.
    FinishGo();
}

void TFilesFrame::FinishGo() {
    FGoLocation.clear();
    FGoSteps.clear();
    FGoNext = 0;
    FGoWaitingFor.clear();
}

void TFilesFrame::DirectoryLoaded(const QString& folder) {
    // Every loaded folder is remembered whether or not a jump waits for it, so ContinueGo never
    // waits again for a folder listed once.
    FLoadedFolders.insert(folder);
    // Only the folder the paused walk asked for resumes it; any other is just recorded.
    if (FGoWaitingFor.isEmpty() || folder != FGoWaitingFor) return;
    // Cleared before resuming, so ContinueGo can set it again for the next folder it has to wait
    // for.
    FGoWaitingFor.clear();
    // The walk resumes from the model's signal, so any failure clears the jump state first and
    // then goes to AppErrors::Guard.
    AppErrors::Guard([this] {
        try {
            ContinueGo();
        } catch (...) {
            FinishGo();
            throw;
        }
    });
}
