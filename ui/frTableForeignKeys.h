#pragma once

#include "database/DBConnectProp.h"
#include "ui/cmTableGrid.h"

// The foreign keys of a table ("TableForeignKeys"): Columns, Foreign table, Foreign columns, Update rule,
// Delete rule.
class TTableForeignKeysFrame final : public TCommonTableGridFrame {
    Q_OBJECT
public:
    explicit TTableForeignKeysFrame(QWidget* AOwner);
    ~TTableForeignKeysFrame() override;

    void DoRefresh() override;

protected:
    void CreateColumns() override;
    QString GetCellText(int Row, int Column) override;

private:
    std::unique_ptr<TDBForeignKeyList> FKeys;
};
