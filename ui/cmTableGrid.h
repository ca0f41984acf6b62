#pragma once

#include "ui/RedrawLock.h"
#include "ui/cmTableFrame.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

// The kind of a grid column: plain text, a Boolean ("1" or "0", drawn as a check box), or a number
// (aligned to the right).
enum TColumnType { ctString, ctBoolean, ctInteger };

// One column of a schema grid.
struct TDataColumn {
    QString Caption;
    TColumnType ColumnType = ctString;
    // The page's own number for the column (the column pages keep the column's table tag here).
    int Tag = 0;
};

// The rows of a schema grid: row numbers in column 0, the other cells' texts asked of the page while
// painting, so the grid keeps no copy of the records. Read-only.
class TTableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of a data cell: row from 0, column from 1.
    using TCellText = std::function<QString(int Row, int Column)>;

    explicit TTableGridModel(TCellText CellText, QObject* Parent = nullptr);
    ~TTableGridModel() override;

    // Appends a column; only while the grid has no rows.
    TDataColumn& AddColumn(TColumnType ColumnType, const QString& Caption);
    const TDataColumn& Column(int Index) const { return FColumns.at(size_t(Index)); }

    // Shows Count rows; the page's records must stay until the next SetRowCount.
    void SetRowCount(int Count);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    TCellText FCellText;
    std::vector<TDataColumn> FColumns;
    int FRowCount = 0;
};

// The read-only grid of a schema page: a row-number column "NN" on a light blue band that can neither be
// resized, moved nor focused, then the page's columns; vertical grid lines only; rows selected over their
// full width while the focus moves from cell to cell. Boolean cells show a check box in the current skin,
// centred, which only displays.
class TDataGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDataGrid(TTableGridModel* Model, QWidget* Parent = nullptr);

    TTableGridModel* Model() const { return FModel; }
    // Appends a resizable column; "NN" is the first one added.
    TDataColumn& AddColumn(TColumnType ColumnType, const QString& Caption);

protected:
    void paintEvent(QPaintEvent* Event) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    TTableGridModel* FModel;
};

// The base of the schema grid pages: a grid of the page's list, one row per record.
//
// A page's constructor calls CreateColumns (virtual calls reach the page itself only once its own
// constructor runs); DoRefresh frees the old list, asks the connection for the new one and shows it with
// ShowRows.
class TCommonTableGridFrame : public TCommonTableFrame {
    Q_OBJECT
public:
    explicit TCommonTableGridFrame(QWidget* AOwner);
    ~TCommonTableGridFrame() override;

    TDataGrid* View;

    TDataColumn& AddColumn(TColumnType ColumnType, const QString& Caption);

protected:
    // Adds the page's columns.
    virtual void CreateColumns() = 0;
    // The text of a data cell: row from 0, column from 1.
    virtual QString GetCellText(int Row, int Column) = 0;

    // Replaces the page's list by the one Fetch returns and shows one row per record, the grid kept from
    // repainting meanwhile. The old list goes first; when Fetch fails the page keeps no list, the grid
    // shows no rows and the error propagates. The first row is focused when FocusFirst is set.
    template <class TList, class TFetch>
    void Reload(std::unique_ptr<TList>& List, TFetch Fetch, bool FocusFirst) {
        const RedrawLock lock(View);
        ClearRows();
        List.reset();
        List = Fetch();
        ShowRows(int(List->Count()), FocusFirst);
    }

private:
    void ClearRows();
    void ShowRows(int Count, bool FocusFirst);
};

// "1" or "0", the text of a Boolean cell.
QString BoolText(bool Value);
