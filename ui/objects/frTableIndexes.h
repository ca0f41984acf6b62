#pragma once

#include "ui/objects/cmTableGrid.h"

// The indexes of a table ("TableIndexes"): Name, Columns (the index's columns joined by ","), Unique. The
// grid starts without a focused row.
class TTableIndexesFrame final : public SchemaGridFrame<TDBIndexList> {
    Q_OBJECT
public:
    explicit TTableIndexesFrame(QWidget* AOwner);
    ~TTableIndexesFrame() override;
};

// The caption of each column (IndexColumnCaption) in order, joined by "," without spaces.
QString JoinIndexColumns(const TDBIndex& Index);
