/*
 * A read-only table model that keeps only column descriptions and a row count. Each cell's text is
 * asked of a callback while painting, and column 0 is computed as the row number counted from 1. A
 * page adds its columns first and then sets the row count; setting it resets the model, so views
 * query every cell again.
 */
#include "ui/objects/TableGridModel.h"

#include "foundation/CellText.h"
#include "foundation/ItemRoles.h"
#include "ui/query/GridLook.h"

#include <QColor>

QString BoolText(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

TTableGridModel::TTableGridModel(TCellText CellText, QObject* Parent)
    : QAbstractTableModel(Parent), FCellText(std::move(CellText)) {}

TTableGridModel::~TTableGridModel() = default;

// Columns are appended between beginInsertColumns and endInsertColumns so attached views gain the
// header section; the returned reference lasts only until the next append, since the vector may
// reallocate.
TDataColumn& TTableGridModel::AddColumn(TColumnType ColumnType, const QString& Caption) {
    const int index = int(FColumns.size());
    beginInsertColumns(QModelIndex(), index, index);
    FColumns.push_back(TDataColumn{Caption, ColumnType});
    endInsertColumns();
    return FColumns.back();
}

// A full reset whether the count grows, shrinks or stays the same: views drop every index and ask
// each cell's text again.
void TTableGridModel::SetRowCount(int Count) {
    beginResetModel();
    FRowCount = Count;
    endResetModel();
}

QString TTableGridModel::WholeText(const QModelIndex& Index) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Row 4 shows "5" in column 0; any other column goes to the page's callback with the same row
    // and column numbers.
    return Index.column() == 0 ? QString::number(Index.row() + 1) : FCellText(Index.row(), Index.column());
}

int TTableGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FRowCount;
}

int TTableGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TTableGridModel::data(const QModelIndex& Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TDataColumn& column = Column(Index.column());
    switch (Role) {
    case Qt::DisplayRole:
        return ShownText(WholeText(Index));
    case WholeTextRole:
        return WholeText(Index);
    case Qt::TextAlignmentRole:
        return column.ColumnType == ctInteger ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        return Index.column() == 0 ? QVariant(QColor(RowNumberColour)) : QVariant();
    default:
        return {};
    }
}

QVariant TTableGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= int(FColumns.size())) return {};
    if (Role == Qt::DisplayRole) return Column(Section).Caption;
    return {};
}

Qt::ItemFlags TTableGridModel::flags(const QModelIndex& Index) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
