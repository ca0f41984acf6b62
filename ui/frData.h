#pragma once

#include "platform/MemTable.h"

#include <QAbstractTableModel>
#include <QFlags>
#include <QPalette>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class SqliteDataSet;

enum class TDataOptionsType : unsigned {
    dotShowNull = 1u << 0, // NULL values read "{null}" in grey
};
Q_DECLARE_FLAGS(TDataOptions, TDataOptionsType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataOptions)

// The grid's model over an in-memory copy of a dataset: column 0 is the row number "NN" (the row's number
// from 1 plus the offset), then one column per field. Texts show at most 255 characters.
// Enables a widget of a page that follows its connection, or disables it and greys its background (the
// palette's Role) while the connection is closed.
void ShowConnected(QWidget* Widget, QPalette::ColorRole Role, bool Connected);

class TDataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataGridModel(QObject* parent = nullptr);
    ~TDataGridModel() override;

    // Shows a new copy, whole; null shows no columns at all. A copy that is not open shows only "NN".
    void Reset(std::unique_ptr<MemTable> Data, qint64 Offset);
    const MemTable* Data() const noexcept { return FData.get(); }
    qint64 Offset() const noexcept { return FOffset; }

    void SetShowNull(bool value);
    bool ShowNull() const noexcept { return FShowNull; }

    // The text of a row's "NN" cell.
    QString RowNumberText(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<MemTable> FData;
    qint64 FOffset = 0;
    bool FShowNull = false;
};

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

    TDataOptions Options() const noexcept { return FOptions; }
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
    // Copies the focused cell as text: "null" for a NULL, the whole text otherwise; a blob is refused with
    // a message.
    void miCopyFieldClick();

private:
    // The copy's progress: asks the 1000-row question once per load, when the 1001st row is in.
    static void LoadProgress(qsizetype RecNo, bool& Cancel);

    TDataGridModel* FModel = nullptr;
    TDataOptions FOptions;
};
