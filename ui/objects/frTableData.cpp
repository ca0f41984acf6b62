/*
 * Builds the paged table-rows page: a toolbar with Refresh and Structure, the data grid, and a
 * status bar with the row range and First, Prev, Next and Last. Init counts the rows, DoRefresh
 * reads one page from FStart into the grid, and ShowPage sets the range text and the enabled
 * paging commands from FStart, the rows the grid holds and FRecordCount. Each paging command
 * computes a new start and goes through GoTo, which keeps it and runs DoRefresh under the
 * application's error guard; Refresh also counts again before reading.
 */
#include "ui/objects/frTableData.h"

#include "database/DBConnectProp.h"
#include "database/SqlQuote.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "ui/query/frData.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int BarHeight = 26;

// When ProjectData is null the command still appears, with an empty icon.
QIcon ProjectIcon(const QString& Name) {
    return ProjectData ? ProjectData->ilSQLEdit.IconOf(Name) : QIcon();
}

} // namespace

TTableDataFrame::TTableDataFrame(QWidget* AOwner) : TCommonTableFrame(AOwner) {
    // Each name becomes an icon from its own file, such as "next" from ":/images/page_next.svg",
    // so the status commands below can look the icons up by name.
    for (const char* name : {"prev", "next", "first", "last"})
        ilStatus.Add(QString::fromLatin1(name),
                     QStringLiteral(":/images/page_%1.svg").arg(QLatin1String(name)));

    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setFixedHeight(BarHeight);
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    miRefresh = Toolbar->addAction(ProjectIcon(QStringLiteral("refresh")), QStringLiteral("Refresh"));
    miRefresh->setObjectName(QStringLiteral("miRefresh"));
    miRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 reaches the page the focus is in, not every data page open.
    miRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the page as well as to the toolbar, so its widget-with-children
    // shortcut context covers the whole page, the grid included.
    addAction(miRefresh);
    Toolbar->addSeparator();
    miStructure = Toolbar->addAction(ProjectIcon(QStringLiteral("structure")), QStringLiteral("Structure"));
    miStructure->setObjectName(QStringLiteral("miStructure"));

    DataFrame = new TDataFrame(this);
    DataFrame->setObjectName(QStringLiteral("DataFrame"));

    Statusbar = new QStatusBar(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    Statusbar->setFixedHeight(BarHeight);
    Statusbar->setSizeGripEnabled(false);
    liCountCaption = new QLabel(QStringLiteral("Records:"), Statusbar);
    liCount = new QLabel(Statusbar);
    liCount->setObjectName(QStringLiteral("liCount"));
    Statusbar->addWidget(liCountCaption);
    Statusbar->addWidget(liCount);
    auto* commands = new QToolBar(Statusbar);
    commands->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The status commands use the icon list's own size, so the paging icons are not scaled to the
    // toolbar default.
    commands->setIconSize(QSize(ilStatus.Size(), ilStatus.Size()));
    miFirst = commands->addAction(ilStatus.IconOf(QStringLiteral("first")), QStringLiteral("First"));
    miPrev = commands->addAction(ilStatus.IconOf(QStringLiteral("prev")), QStringLiteral("Prev"));
    commands->addSeparator();
    miNext = commands->addAction(ilStatus.IconOf(QStringLiteral("next")), QStringLiteral("Next"));
    miLast = commands->addAction(ilStatus.IconOf(QStringLiteral("last")), QStringLiteral("Last"));
    Statusbar->addPermanentWidget(commands);
    // No page to move from until one has been read.
    for (QAction* command : {miFirst, miPrev, miNext, miLast})
        command->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(DataFrame, 1);
    layout->addWidget(Statusbar);

    connect(miRefresh, &QAction::triggered, this, &TTableDataFrame::miRefreshClick);
    connect(miFirst, &QAction::triggered, this, &TTableDataFrame::miFirstClick);
    connect(miPrev, &QAction::triggered, this, &TTableDataFrame::miPrevClick);
    connect(miNext, &QAction::triggered, this, &TTableDataFrame::miNextClick);
    connect(miLast, &QAction::triggered, this, &TTableDataFrame::miLastClick);
}

TTableDataFrame::~TTableDataFrame() = default;

void TTableDataFrame::Init() {
    const std::unique_ptr<SqliteDataSet> count =
        Properties()->OpenSQL(QStringLiteral("select count(*) from ") + QuoteIdentifier(TableName()));
    // A result with no row counts as zero; otherwise the single row's first field is the count.
    FRecordCount = count->Eof() ? 0 : count->Fields(0).AsInteger();
}

void TTableDataFrame::DoRefresh() {
    // The dataset lives only until this method returns, whether Open succeeds or throws.
    const std::unique_ptr<SqliteDataSet> rows = Properties()->OpenTable(TableName(), FStart, PageSize);
    try {
        DataFrame->Open(rows.get(), FStart);
    } catch (...) {
        // A read that fails partway leaves the grid empty: the texts say so, and the failure goes on to be
        // reported.
        ShowPage();
        throw;
    }
    ShowPage();
}

void TTableDataFrame::ShowPage() {
    const qint64 shown = DataFrame->RowCount();
    // With FStart 100, 100 rows in the grid and 250 counted, this reads "101 - 200 / 250"; an
    // empty table reads "1 - 0 / 0".
    liCount->setText(QStringLiteral("%1 - %2 / %3")
                         .arg(QString::number(FStart + 1), QString::number(FStart + shown),
                              QString::number(FRecordCount)));
    miPrev->setEnabled(FStart > 0);
    // Next stays enabled while rows remain beyond those shown: 100 + 100 < 250 enables it, but on
    // the last page 200 + 50 = 250 does not.
    miNext->setEnabled(FStart + shown < FRecordCount);
    // First and Last follow Prev and Next, so they turn off exactly at the first and last page.
    miFirst->setEnabled(miPrev->isEnabled());
    miLast->setEnabled(miNext->isEnabled());
}

void TTableDataFrame::GoTo(qint64 Start) {
    // The page asked for stays asked for when it cannot be read, so "Refresh" tries it again.
    FStart = Start;
    AppErrors::Guard([this] { DoRefresh(); });
}

void TTableDataFrame::miRefreshClick() {
    // A refresh shows the table as it is now: rows added or deleted since the page opened change the
    // count, and a page that no longer has rows gives way to the last one.
    AppErrors::Guard([this] {
        Init();
        // If the count fell to 150 while FStart was 200, FStart becomes max(150 - 100, 0) = 50 and
        // the page shows rows 51 - 150; an empty table gives 0.
        if (FStart >= FRecordCount) FStart = std::max<qint64>(FRecordCount - PageSize, 0);
        DoRefresh();
    });
}

void TTableDataFrame::miFirstClick() {
    GoTo(0);
}

void TTableDataFrame::miPrevClick() {
    // Prev stops at the first row: from FStart 50 it goes to 0, not -50.
    GoTo(std::max<qint64>(FStart - PageSize, 0));
}

void TTableDataFrame::miNextClick() {
    // No upper bound here: Next is enabled only while FStart plus the rows shown is below the
    // count, so the new start lies inside the table counted.
    GoTo(FStart + PageSize);
}

void TTableDataFrame::miLastClick() {
    // Last shows the final PageSize rows: with 250 rows it starts at 150 and shows 151 - 250, not
    // the 201 - 250 that Next reaches.
    GoTo(std::max<qint64>(FRecordCount - PageSize, 0));
}
