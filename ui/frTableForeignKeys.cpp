/*
 * Lists a table's foreign keys in the common table grid. The constructor adds five text columns,
 * GetCellText reads one key per row, and DoRefresh fetches the keys from Properties through
 * Reload.
 */
#include "ui/frTableForeignKeys.h"

TTableForeignKeysFrame::TTableForeignKeysFrame(QWidget* AOwner) : TCommonTableGridFrame(AOwner) {
    CreateColumns();
}

TTableForeignKeysFrame::~TTableForeignKeysFrame() = default;

void TTableForeignKeysFrame::CreateColumns() {
    for (const char* caption : {"Columns", "Foreign table", "Foreign columns", "Update rule", "Delete rule"})
        AddColumn(ctString, QString::fromLatin1(caption));
}

QString TTableForeignKeysFrame::GetCellText(int Row, int Column) {
    // Column 0 and any column past 5 read empty.
    const TDBForeignKey& key = *FKeys->GetItem(Row);
    switch (Column) {
    case 1:
        return key.Columns;
    case 2:
        return key.ForeignTable;
    case 3:
        return key.ForeignColumns;
    case 4:
        return key.UpdateRule;
    case 5:
        return key.DeleteRule;
    default:
        return {};
    }
}

void TTableForeignKeysFrame::DoRefresh() {
    Reload(
        FKeys, [this] { return Properties()->GetForeignKeys(TableName()); }, true);
}
