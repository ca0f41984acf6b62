#pragma once

#include "ui/objects/cmTableGrid.h"

#include <array>
#include <cstdint>

// The columns a column page can show, by tag (1 to 7, the position in the table + 1): "Name", "Origin",
// "Type", "Primary", "Not null", "Default", "Comment".
extern const std::array<GridColumn<TDBColumn>, 7> ColumnTable;

// The base of the two column pages: the columns of the table or view, showing the subset of ColumnTable
// that the page's mask names, in tag order.
class TCommonTableColumnsFrame : public SchemaGridFrame<TDBColumnList> {
    Q_OBJECT
public:
    ~TCommonTableColumnsFrame() override;

    // The tags shown: bit n stands for tag n.
    std::uint8_t ColumnMask() const { return FColumnMask; }

protected:
    TCommonTableColumnsFrame(QWidget* AOwner, std::uint8_t ColumnMask);

private:
    std::uint8_t FColumnMask;
};
