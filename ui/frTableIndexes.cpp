/*
 * Lists a table's indexes in the common table grid; the Columns cell of each index is joined once
 * during the refresh, so a cell read only looks it up by row.
 */
#include "ui/frTableIndexes.h"

TTableIndexesFrame::TTableIndexesFrame(QWidget* AOwner) : TCommonTableGridFrame(AOwner) {
    CreateColumns();
}

TTableIndexesFrame::~TTableIndexesFrame() = default;

QString JoinIndexColumns(const TDBIndex& Index) {
    QStringList fields;
    for (qsizetype i = 0; i < Index.Columns->Count(); ++i)
        fields << Index.Columns->GetItem(i)->Field;
    // Example: fields a and b give "a,b"; an index with no columns gives an empty text.
    return fields.join(u',');
}

void TTableIndexesFrame::CreateColumns() {
    AddColumn(ctString, QStringLiteral("Name"));
    AddColumn(ctString, QStringLiteral("Columns"));
    AddColumn(ctBoolean, QStringLiteral("Unique"));
}

QString TTableIndexesFrame::GetCellText(int Row, int Column) {
    const TDBIndex& index = *FIndexes->GetItem(Row);
    switch (Column) {
    case 1:
        return index.Name;
    case 2:
        // QStringList::value gives an empty text for a row with no joined names.
        return FColumnNames.value(Row);
    case 3:
        return BoolText(index.IsUnique);
    default:
        return {};
    }
}

void TTableIndexesFrame::DoRefresh() {
    // Cleared before the reload, which rebuilds the names in the same order as the index rows.
    FColumnNames.clear();
    Reload(
        FIndexes,
        [this] {
            std::unique_ptr<TDBIndexList> indexes = Properties()->GetIndexes(TableName());
            for (qsizetype i = 0; i < indexes->Count(); ++i)
                FColumnNames << JoinIndexColumns(*indexes->GetItem(i));
            return indexes;
        },
        false);
}
