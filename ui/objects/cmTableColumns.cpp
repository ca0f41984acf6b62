/*
 * Defines the seven columns a column page can show and builds a page's grid from the subset its
 * bit mask selects, with rows from the connection's column list.
 */
#include "ui/objects/cmTableColumns.h"

// clang-format off
const std::array<GridColumn<TDBColumn>, 7> ColumnTable = {{
    {ctString,  "Name",     [](const TDBColumn& column) { return column.Field; }},
    {ctString,  "Origin",   [](const TDBColumn& column) { return column.Origin; }},
    {ctString,  "Type",     [](const TDBColumn& column) { return column.Datatype; }},
    {ctBoolean, "Primary",  [](const TDBColumn& column) { return BoolText(column.IsKey); }},
    {ctBoolean, "Not null", [](const TDBColumn& column) { return BoolText(!column.IsNull); }},
    {ctString,  "Default",  [](const TDBColumn& column) { return column.DefaultValue; }},
    {ctString,  "Comment",  [](const TDBColumn& column) { return column.Comment; }},
}};
// clang-format on

namespace {

std::vector<GridColumn<TDBColumn>> MaskedColumns(std::uint8_t mask) {
    std::vector<GridColumn<TDBColumn>> columns;
    // Tags start at 1, so bit 0 is never read: mask 0b00001110 sets bits 1 to 3 and gives Name,
    // Origin and Type, in table order.
    for (int tag = 1; tag <= int(ColumnTable.size()); ++tag)
        if (mask & (1u << tag)) columns.push_back(ColumnTable[size_t(tag - 1)]);
    return columns;
}

} // namespace

// The mask becomes the column list before the base constructor runs, because that constructor adds
// the grid's columns at once.
TCommonTableColumnsFrame::TCommonTableColumnsFrame(QWidget* AOwner, std::uint8_t ColumnMask)
    : SchemaGridFrame(AOwner, &TDBConnectProperties::GetColumns, MaskedColumns(ColumnMask)),
      FColumnMask(ColumnMask) {}

TCommonTableColumnsFrame::~TCommonTableColumnsFrame() = default;
