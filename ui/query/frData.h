#pragma once

#include "ui/query/ResultGridModel.h"

#include <QPalette>
#include <QWidget>

class QAction;
class QMenu;
class QTableView;
class SqliteDataSet;

// Enables a widget of a page that follows its connection, or disables it and greys its background (the
// palette's Role) while the connection is closed.
void ShowConnected(QWidget* Widget, QPalette::ColorRole Role, bool Connected);

// The result grid: shows the rows of a dataset from a copy of its own, so the caller may free the dataset
// once Open returns. Each row starts with its number ("NN", a column that stays in place when the others
// scroll sideways); the focused cell can be copied to the clipboard ("Copy", Ctrl+Ins).
class TDataFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDataFrame(QWidget* AOwner = nullptr);
    ~TDataFrame() override;

    // Replaces the grid's content with a copy of Dataset's rows from its current row on (Dataset may be
    // null); rows are numbered from Offset + 1. The earlier content is let go before the copy begins. Past
    // the 1000th row the user is asked once whether to load them all; any answer but OK keeps the 1001 rows
    // loaded so far. A failure of the dataset reaches the caller and leaves the grid empty.
    void Open(SqliteDataSet* Dataset, qint64 Offset);

    // The model's options: the grid keeps no copy of them.
    TDataOptions Options() const noexcept { return FModel->Options(); }
    void SetOptions(TDataOptions Value);
    // The copy shown; null before the first Open.
    const MemTable* Data() const noexcept;
    // Whether the grid is enabled; a disabled grid has a grey background.
    bool Connected() const;
    void SetConnected(bool Value);
    // The number of rows in the grid.
    int RowCount() const;

    QMenu* pmTable = nullptr;
    QAction* miCopyField = nullptr;
    QTableView* View = nullptr;

public slots:
    // Copies the focused cell as text: "null" for a NULL, the text as held otherwise; a blob is refused with
    // a message. A text held cut (longer than MaxTextFieldSize) is copied as held, and the user is told.
    void miCopyFieldClick();

private:
    // The copy's progress: asks the 1000-row question once per load, when the 1001st row is in.
    static void LoadProgress(qsizetype RecNo, bool& Cancel);

    ResultGridModel* FModel = nullptr;
};
