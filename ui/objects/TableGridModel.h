#pragma once

#include "ui/tree/ColumnFit.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

// The kind of a grid column: plain text, a Boolean ("1" or "0", drawn as a check box), or a number
// (aligned to the right).
enum TColumnType { ctString, ctBoolean, ctInteger };

// One column of a schema grid.
struct TDataColumn {
    QString Caption;
    TColumnType ColumnType = ctString;
};

// The rows of a schema grid: row numbers in column 0, the other cells' texts asked of the page while
// painting, so the grid keeps no copy of the records. Read-only. A cell shows its text as ShownText (names
// and defaults may be megabytes long); WholeTextRole gives the text itself.
class TTableGridModel : public QAbstractTableModel, public PlainTextCells {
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
    // The text of a cell, whole, as the page gives it.
    QString WholeText(const QModelIndex& Index) const;

    TCellText FCellText;
    std::vector<TDataColumn> FColumns;
    int FRowCount = 0;
};

// "1" or "0", the text of a Boolean cell.
QString BoolText(bool Value);
