#pragma once

#include "database/dmProject.h"

// The project data module for database kinds whose databases are files.
class TFileProjectData : public TProjectData {
public:
    using TProjectData::TProjectData;
    ~TFileProjectData() override;

    // The extensions of the kind's database files, without dots, separated by ";".
    virtual QString FileFilter() const = 0;
    // A database is a file, not a folder.
    virtual bool ServerIsFolder() const { return false; }
    virtual bool CheckServerFolder(const QString& Folder) const;

protected:
    void DataModuleCreate() override;
};

// The module while it lives (null before and after).
extern TFileProjectData* FileProjectData;
