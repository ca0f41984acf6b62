#pragma once

#include "database/DBConnectProp.h"
#include "ui/dialogs/RedrawLock.h"
#include "ui/objects/TableGridModel.h"
#include "ui/objects/cmTableFrame.h"
#include "ui/query/VerticalGridView.h"

#include <memory>
#include <span>
#include <type_traits>
#include <vector>

// The read-only grid of a schema page: a row-number column "NN" on a light blue band that can neither be
// resized, moved nor focused, then the page's columns; vertical grid lines only; rows selected over their
// full width while the focus moves from cell to cell. Boolean cells show a check box in the current skin,
// centred, which only displays.
//
// Columns are fitted to their contents, but none is made wider than half the grid (or its caption, where
// that is wider): a long name leaves the columns after it in view. A column cut so follows the grid's width
// until the user resizes it.
class TDataGrid : public VerticalGridView {
    Q_OBJECT
public:
    explicit TDataGrid(TTableGridModel* Model, QWidget* Parent = nullptr);

    TTableGridModel* Model() const { return FModel; }
    // Appends a resizable column; "NN" is the first one added.
    TDataColumn& AddColumn(TColumnType ColumnType, const QString& Caption);
    // Fits every column to its contents and the grid's width.
    void FitColumns();

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // Gives each fitted column its contents' width, at most half the grid's width.
    void CapFittedColumns();

    TTableGridModel* FModel;
    // The width of each column's contents at the last fit; -1 for a column the user has resized since.
    std::vector<int> FFittedWidths;
    // The grid itself is setting column widths.
    bool FSizing = false;
};

// The base of the schema grid pages: a grid of the page's list, one row per record.
class TCommonTableGridFrame : public TCommonTableFrame {
    Q_OBJECT
public:
    explicit TCommonTableGridFrame(QWidget* AOwner);
    ~TCommonTableGridFrame() override;

    TDataGrid* View;

    TDataColumn& AddColumn(TColumnType ColumnType, const QString& Caption);

protected:
    // The text of a data cell: row from 0, column from 1.
    virtual QString GetCellText(int Row, int Column) = 0;

    // The grid without rows, while the page has no list.
    void ClearRows();
    // Shows Count rows, the columns fitted to them; the first row is focused when FocusFirst is set.
    void ShowRows(int Count, bool FocusFirst);
};

// One column of a schema page after "NN": its kind, its caption and the text it shows for a record.
template <class TRecord> struct GridColumn {
    TColumnType ColumnType;
    const char* Caption;
    QString (*Text)(const TRecord& Record);
};

// A schema page described by what it shows: the connection's list for the page's table (fetch), and a
// table of columns, each giving the text of a record. The page's grid gets those columns when it is made
// and a row per record of the list at each DoRefresh.
template <class TList> class SchemaGridFrame : public TCommonTableGridFrame {
public:
    using TRecord = std::remove_pointer_t<decltype(std::declval<const TList&>().GetItem(0))>;
    using TColumn = GridColumn<TRecord>;
    using TFetch = std::unique_ptr<TList> (TDBConnectProperties::*)(const QString& Table);

    // Replaces the page's list by a new one from the connection and shows it, the grid kept from repainting
    // meanwhile. The old list goes first; when the request fails the page keeps no list, the grid shows no
    // rows and the error propagates.
    void DoRefresh() override {
        const RedrawLock lock(View);
        ClearRows();
        FList.reset();
        FList = (*Properties().*FFetch)(TableName());
        ShowRows(int(FList->Count()), FFocusFirst);
    }

protected:
    // focusFirst: whether a load focuses the first row.
    SchemaGridFrame(QWidget* AOwner, TFetch fetch, std::span<const TColumn> columns, bool focusFirst = true)
        : TCommonTableGridFrame(AOwner), FFetch(fetch), FColumns(columns.begin(), columns.end()),
          FFocusFirst(focusFirst) {
        CreateColumns();
    }

    // The record a row shows.
    const TRecord& Record(int Row) const { return *FList->GetItem(Row); }

    QString GetCellText(int Row, int Column) override {
        return FColumns[size_t(Column - 1)].Text(Record(Row));
    }

private:
    void CreateColumns() {
        for (const TColumn& column : FColumns)
            AddColumn(column.ColumnType, QString::fromLatin1(column.Caption));
    }

    TFetch FFetch;
    std::vector<TColumn> FColumns;
    bool FFocusFirst;
    std::unique_ptr<TList> FList;
};
