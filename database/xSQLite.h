#pragma once

#include "platform/SqliteDataSet.h"

// The query behind every statement that yields rows: a forward-only dataset that gives columns declared
// date, time, datetime and numeric(n,0) their own field kinds.
class TxSQLiteQuery : public SqliteDataSet {
protected:
    void DoInitFieldDef(const SqliteColumnInfo& AColumn, SqliteFieldDef& AFieldDef) override;
};
