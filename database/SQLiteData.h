#pragma once

#include "database/DBProducer.h"

// The server kind of SQLite database files.
class TSQLiteServerDataItem : public TServerDataItem {
public:
    TSQLiteServerDataItem();
    ~TSQLiteServerDataItem() override;
};

// Registers the SQLite server kind as "sqlite".
void RegisterSQLiteServer();
