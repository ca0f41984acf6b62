#pragma once

#include "ui/objects/cmTableGrid.h"

// The foreign keys of a table ("TableForeignKeys"): Columns, Foreign table, Foreign columns, Update rule,
// Delete rule.
class TTableForeignKeysFrame final : public SchemaGridFrame<TDBForeignKeyList> {
    Q_OBJECT
public:
    explicit TTableForeignKeysFrame(QWidget* AOwner);
    ~TTableForeignKeysFrame() override;
};
