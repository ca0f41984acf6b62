#pragma once

#include "ui/objects/cmTableGrid.h"

// The indexes of a table ("TableIndexes"): Name, Columns (the index's columns joined by ","), Unique. The
// grid starts without a focused row.
class TTableIndexesFrame final : public TSchemaGridFrame<TDBIndexList> {
    Q_OBJECT
public:
    explicit TTableIndexesFrame(QWidget* AOwner);
    ~TTableIndexesFrame() override;
};

// The Field of each column in order, joined by "," without spaces; a column of an expression, which
// SQLite names not, as IndexColumnCaption gives it.
QString JoinIndexColumns(const TDBIndex& Index);
