#pragma once

#include "database/DBConnectProp.h"
#include "ui/cmTableGrid.h"

#include <QStringList>

// The indexes of a table ("TableIndexes"): Name, Columns (the index's columns joined by ","), Unique. The
// grid starts without a focused row.
class TTableIndexesFrame final : public TCommonTableGridFrame {
    Q_OBJECT
public:
    explicit TTableIndexesFrame(QWidget* AOwner);
    ~TTableIndexesFrame() override;

    void DoRefresh() override;

protected:
    void CreateColumns() override;
    QString GetCellText(int Row, int Column) override;

private:
    std::unique_ptr<TDBIndexList> FIndexes;
    // The joined column names of each index, by row.
    QStringList FColumnNames;
};

// The Field of each column in order, joined by "," without spaces.
QString JoinIndexColumns(const TDBIndex& Index);
