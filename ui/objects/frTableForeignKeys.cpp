/*
 * Defines the foreign-key grid: each column entry pairs a cell type and caption with a reader for
 * one field of a TDBForeignKey, and SchemaGridFrame fills the rows from the list that
 * TDBConnectProperties::GetForeignKeys gives it.
 */
#include "ui/objects/frTableForeignKeys.h"

namespace {

// clang-format off
const GridColumn<TDBForeignKey> ForeignKeyColumns[] = {
    {ctString, "Columns",         [](const TDBForeignKey& key) { return key.Columns; }},
    {ctString, "Foreign table",   [](const TDBForeignKey& key) { return key.ForeignTable; }},
    {ctString, "Foreign columns", [](const TDBForeignKey& key) { return key.ForeignColumns; }},
    {ctString, "Update rule",     [](const TDBForeignKey& key) { return key.UpdateRule; }},
    {ctString, "Delete rule",     [](const TDBForeignKey& key) { return key.DeleteRule; }},
};
// clang-format on

} // namespace

TTableForeignKeysFrame::TTableForeignKeysFrame(QWidget* AOwner)
    : SchemaGridFrame(AOwner, &TDBConnectProperties::GetForeignKeys, ForeignKeyColumns) {}

TTableForeignKeysFrame::~TTableForeignKeysFrame() = default;
