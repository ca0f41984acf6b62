#pragma once

#include "database/DBConnectProp.h"
#include "ui/cmTableGrid.h"

#include <array>
#include <cstdint>

// One column a column page can show: its kind and caption; the tag is its position in ColumnTable + 1.
struct TColumnTableEntry {
    TColumnType ColumnType;
    const char* Caption;
};

// The columns of the column pages by tag (1 to 7): "Name", "Origin", "Type", "Primary", "Not null",
// "Default", "Comment".
extern const std::array<TColumnTableEntry, 7> ColumnTable;

// The text of the column with that tag for one column record; empty for a tag outside the table.
QString ColumnText(const TDBColumn& Column, int Tag);

// The base of the two column pages: the columns of the table or view, showing the subset of ColumnTable
// that ColumnMask names.
class TCommonTableColumnsFrame : public TCommonTableGridFrame {
    Q_OBJECT
public:
    using TCommonTableGridFrame::TCommonTableGridFrame;
    ~TCommonTableColumnsFrame() override;

    void DoRefresh() override;
    // The tags shown: bit n stands for tag n.
    virtual std::uint8_t ColumnMask() const = 0;

protected:
    void CreateColumns() override;
    QString GetCellText(int Row, int Column) override;

private:
    std::unique_ptr<TDBColumnList> FColumns;
};
