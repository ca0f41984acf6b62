#pragma once

#include "platform/MemTable.h"
#include "ui/tree/ColumnFit.h"

#include <QAbstractTableModel>
#include <QFlags>
#include <memory>

enum class TDataOptionsType : unsigned {
    dotShowNull = 1u << 0, // NULL values read "{null}" in grey
};
Q_DECLARE_FLAGS(TDataOptions, TDataOptionsType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataOptions)

// The result grid's model over an in-memory copy of a dataset: column 0 is the row number "NN" (the row's
// number from 1 plus the offset), then one column per field, captioned with the field's name. Values and
// names show as ShownText: at most 255 characters, on one line.
class ResultGridModel : public QAbstractTableModel, public PlainTextCells {
    Q_OBJECT
public:
    explicit ResultGridModel(QObject* parent = nullptr);
    ~ResultGridModel() override;

    // Shows a new copy, whole; null shows no columns at all. A copy that is not open shows only "NN".
    void Reset(std::unique_ptr<MemTable> Data, qint64 Offset);
    const MemTable* Data() const noexcept { return FData.get(); }

    // How the cells show their values; the grid's options live here alone.
    TDataOptions Options() const noexcept { return FOptions; }
    void SetOptions(TDataOptions Value);

    // The text of a row's "NN" cell.
    QString RowNumberText(int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    std::optional<std::string_view> ShownBytes(int Row, int Column, TextBuffer& Buffer) const override;

private:
    // Whether the cell shows an empty value as "{null}".
    bool ShowsNull(int row, int column) const;

    std::unique_ptr<MemTable> FData;
    qint64 FOffset = 0;
    TDataOptions FOptions;
};
