/*
 * Points SQLiteProjectData at the module once the base creation handler has run; the destructor
 * clears it.
 */
#include "database/dmSQLite.h"

TSQLiteProjectData* SQLiteProjectData = nullptr;

TSQLiteProjectData::~TSQLiteProjectData() {
    if (SQLiteProjectData == this) SQLiteProjectData = nullptr;
}

void TSQLiteProjectData::DataModuleCreate() {
    TFileProjectData::DataModuleCreate();
    SQLiteProjectData = this;
}
