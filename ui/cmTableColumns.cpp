#include "ui/cmTableColumns.h"

const std::array<TColumnTableEntry, 7> ColumnTable = {{
    {ctString, "Name"},
    {ctString, "Origin"},
    {ctString, "Type"},
    {ctBoolean, "Primary"},
    {ctBoolean, "Not null"},
    {ctString, "Default"},
    {ctString, "Comment"},
}};

QString ColumnText(const TDBColumn& Column, int Tag) {
    switch (Tag) {
    case 1:
        return Column.Field;
    case 2:
        return Column.Origin;
    case 3:
        return Column.Datatype;
    case 4:
        return BoolText(Column.IsKey);
    case 5:
        return BoolText(!Column.IsNull);
    case 6:
        return Column.DefaultValue;
    case 7:
        return Column.Comment;
    default:
        return {};
    }
}

TCommonTableColumnsFrame::~TCommonTableColumnsFrame() = default;

void TCommonTableColumnsFrame::CreateColumns() {
    const std::uint8_t mask = ColumnMask();
    for (int tag = 1; tag <= int(ColumnTable.size()); ++tag) {
        if (!(mask & (1u << tag))) continue;
        const TColumnTableEntry& entry = ColumnTable[size_t(tag - 1)];
        AddColumn(entry.ColumnType, QString::fromLatin1(entry.Caption)).Tag = tag;
    }
}

QString TCommonTableColumnsFrame::GetCellText(int Row, int Column) {
    return ColumnText(*FColumns->GetItem(Row), View->Model()->Column(Column).Tag);
}

void TCommonTableColumnsFrame::DoRefresh() {
    Reload(
        FColumns, [this] { return Properties()->GetColumns(TableName()); }, true);
}
