/*
 * Defines the index grid: three columns read from each TDBIndex in the list from
 * TDBConnectProperties::GetIndexes, the Columns text built by JoinIndexColumns; the constructor
 * passes false as SchemaGridFrame's last argument.
 */
#include "ui/objects/frTableIndexes.h"

#include <QStringList>

// Walks the index's column list in its own order; an index with no columns gives an empty string.
QString JoinIndexColumns(const TDBIndex& Index) {
    QStringList fields;
    for (qsizetype i = 0; i < Index.Columns->Count(); ++i)
        fields << IndexColumnCaption(Index.Columns->GetItem(i)->Field);
    return fields.join(u',');
}

namespace {

// clang-format off
const GridColumn<TDBIndex> IndexColumns[] = {
    {ctString,  "Name",    [](const TDBIndex& index) { return index.Name; }},
    {ctString,  "Columns", JoinIndexColumns},
    {ctBoolean, "Unique",  [](const TDBIndex& index) { return BoolText(index.IsUnique); }},
};
// clang-format on

} // namespace

TTableIndexesFrame::TTableIndexesFrame(QWidget* AOwner)
    : SchemaGridFrame(AOwner, &TDBConnectProperties::GetIndexes, IndexColumns, false) {}

TTableIndexesFrame::~TTableIndexesFrame() = default;
