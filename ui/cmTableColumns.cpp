/*
 * Defines the columns a column page can show and builds, from a bit mask, the subset a page uses:
 * ColumnTable lists each column's kind, caption and value reader, and MaskedColumns keeps the
 * entries whose bits are set.
 */
#include "ui/cmTableColumns.h"

// clang-format off
const std::array<TGridColumn<TDBColumn>, 7> ColumnTable = {{
    {ctString,  "Name",     [](const TDBColumn& c) { return c.Field; }},
    {ctString,  "Origin",   [](const TDBColumn& c) { return c.Origin; }},
    {ctString,  "Type",     [](const TDBColumn& c) { return c.Datatype; }},
    {ctBoolean, "Primary",  [](const TDBColumn& c) { return BoolText(c.IsKey); }},
    {ctBoolean, "Not null", [](const TDBColumn& c) { return BoolText(!c.IsNull); }},
    {ctString,  "Default",  [](const TDBColumn& c) { return c.DefaultValue; }},
    {ctString,  "Comment",  [](const TDBColumn& c) { return c.Comment; }},
}};
// clang-format on

namespace {

std::vector<TGridColumn<TDBColumn>> MaskedColumns(std::uint8_t Mask) {
    std::vector<TGridColumn<TDBColumn>> columns;
    for (int tag = 1; tag <= int(ColumnTable.size()); ++tag)
        if (Mask & (1u << tag)) columns.push_back(ColumnTable[size_t(tag - 1)]);
    return columns;
}

} // namespace

// The selected columns are built from the mask before the base is constructed, and the mask itself
// is kept in FColumnMask.
TCommonTableColumnsFrame::TCommonTableColumnsFrame(QWidget* AOwner, std::uint8_t ColumnMask)
    : TSchemaGridFrame(AOwner, &TDBConnectProperties::GetColumns, MaskedColumns(ColumnMask)),
      FColumnMask(ColumnMask) {}

TCommonTableColumnsFrame::~TCommonTableColumnsFrame() = default;
