/*
 * Serves a MemTable to Qt views as a flat table with an extra column 0 for row numbers, so model
 * column c reads field c - 1. Reset swaps in a whole table and offset between the begin and end of
 * a model reset; SetOptions switches the null display and tells views to repaint the value cells.
 * data gives each cell's text, colour and alignment, while ShownBytes gives the same texts as
 * bytes written to a caller's buffer for PlainTextCells readers.
 */
#include "ui/query/ResultGridModel.h"

#include "foundation/CellText.h"
#include "ui/query/GridLook.h"

#include <QColor>
#include <limits>
#include <string_view>

namespace {

// What an empty value shows with "Show {null} values" on.
constexpr std::string_view NullText = "{null}";
constexpr QRgb NullTextColour = qRgb(128, 128, 128);

} // namespace

ResultGridModel::ResultGridModel(QObject* parent) : QAbstractTableModel(parent) {}

ResultGridModel::~ResultGridModel() = default;

void ResultGridModel::Reset(std::unique_ptr<MemTable> Data, qint64 Offset) {
    beginResetModel();
    FData = std::move(Data);
    FOffset = Offset;
    endResetModel();
}

void ResultGridModel::SetOptions(TDataOptions Value) {
    // Setting the same options again emits nothing.
    if (FOptions == Value) return;
    FOptions = Value;
    // Only value columns, 1 to the last, change with the null option, since column 0 never shows
    // "{null}"; the guard skips a model without rows or fields, where index() would give invalid
    // indexes.
    if (rowCount() > 0 && columnCount() > 1)
        emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::ForegroundRole});
}

QString ResultGridModel::RowNumberText(int row) const {
    // Computed in qint64 so that a large offset cannot overflow int; row 4 with offset 100 reads
    // "105".
    return QString::number(qint64(row) + 1 + FOffset);
}

bool ResultGridModel::ShowsNull(int row, int column) const {
    // Column 0 never counts as null; for the others the field is column - 1.
    return column > 0 && FOptions.testFlag(TDataOptionsType::dotShowNull) && FData->IsNull(row, column - 1);
}

std::optional<std::string_view> ResultGridModel::ShownBytes(int Row, int Column, TextBuffer& Buffer) const {
    // Column 0 writes the same number as RowNumberText, as digits in Buffer.
    if (Column == 0) return IntegerChars(qint64(Row) + 1 + FOffset, Buffer);
    if (ShowsNull(Row, Column)) return NullText;
    return FData->DisplayBytes(Row, Column - 1, Buffer);
}

QModelIndex ResultGridModel::index(int row, int column, const QModelIndex& parent) const {
    // The base asks rowCount and columnCount through virtual calls for every cell a view reads.
    if (parent.isValid() || !FData || row < 0 || column < 0 || row >= FData->RecordCount() ||
        column > FData->FieldCount())
        return {};
    return createIndex(row, column);
}

int ResultGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FData) return 0;
    // Qt counts rows in int, so a larger table shows its first int-max rows.
    return static_cast<int>(qMin<qsizetype>(FData->RecordCount(), std::numeric_limits<int>::max()));
}

int ResultGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FData) return 0;
    return 1 + FData->FieldCount();
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
    // An index from another model is refused, since its row and column would be read against this
    // data.
    if (!index.isValid() || index.model() != this) return {};
    const int row = index.row();
    const int column = index.column();
    const int field = column - 1;
    const bool shownNull = ShowsNull(row, column);
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0) return RowNumberText(row);
        // The view is passed with its length, as it is not read as a terminated string.
        if (shownNull) return QString::fromLatin1(NullText.data(), qsizetype(NullText.size()));
        return ShownText(FData->DisplayText(row, field));
    case Qt::ForegroundRole:
        return shownNull ? QVariant(QColor(NullTextColour)) : QVariant();
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(RowNumberColour)) : QVariant();
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return section == 0 ? QStringLiteral("NN") : ShownText(FData->Fields(section - 1).Name);
    return QAbstractTableModel::headerData(section, orientation, role);
}
