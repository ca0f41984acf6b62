#pragma once

#include "platform/IconList.h"
#include "ui/objects/cmTableFrame.h"

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class TDataFrame;

// The rows of a table or view ("TableData"), a hundred at a time: the rows are counted when the page is
// set up and again at each "Refresh", and each page of rows is read on its own ("select * from <name>
// limit 100 offset <start>"), so moving between pages never reads the table as a whole. The status bar
// shows which rows are shown of how many ("101 - 200 / 250") and pages with "First", "Prev", "Next" and
// "Last"; "Refresh" (F5) counts the rows again and reads the page shown again (the last page when the
// table has shrunk below it).
class TTableDataFrame final : public TCommonTableFrame {
    Q_OBJECT
public:
    // Rows read for one page.
    static constexpr qint64 PageSize = 100;

    explicit TTableDataFrame(QWidget* AOwner);
    ~TTableDataFrame() override;

    // Counts the rows.
    void Init() override;
    // Shows the page that starts at the row Start() (from 0).
    void DoRefresh() override;

    qint64 RecordCount() const { return FRecordCount; }
    qint64 Start() const { return FStart; }

    QToolBar* Toolbar;
    QAction* miRefresh;
    QAction* miStructure;
    TDataFrame* DataFrame;
    QStatusBar* Statusbar;
    QLabel* liCountCaption;
    QLabel* liCount;
    QAction* miFirst;
    QAction* miPrev;
    QAction* miNext;
    QAction* miLast;

    void miRefreshClick();
    void miFirstClick();
    void miPrevClick();
    void miNextClick();
    void miLastClick();

private:
    // Moves to the page that starts at Start and shows it; a failure reaches the application's handler.
    void GoTo(qint64 Start);
    // The page text and the paging commands for the rows the grid holds.
    void ShowPage();

    IconList ilStatus;
    qint64 FRecordCount = 0;
    qint64 FStart = 0;
};
