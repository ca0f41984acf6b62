#pragma once

#include "database/dmFileProject.h"

// The project data module of the program: scheme "SQLite", database files "*.sqb" and "*.db3".
class TSQLiteProjectData : public TFileProjectData {
public:
    using TFileProjectData::TFileProjectData;
    ~TSQLiteProjectData() override;

    void InitScheme() override { XMLScheme = QStringLiteral("SQLite"); }
    QString FileFilter() const override { return QStringLiteral("sqb;db3"); }

protected:
    void DataModuleCreate() override;
};

// The module while it lives (null before and after).
extern TSQLiteProjectData* SQLiteProjectData;
