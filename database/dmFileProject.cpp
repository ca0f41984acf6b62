/*
 * Keeps the global FileProjectData pointing at this module from its creation handler until its
 * destruction.
 */
#include "database/dmFileProject.h"

TFileProjectData* FileProjectData = nullptr;

TFileProjectData::~TFileProjectData() {
    if (FileProjectData == this) FileProjectData = nullptr;
}

bool TFileProjectData::CheckServerFolder(const QString&) const {
    return false;
}

void TFileProjectData::DataModuleCreate() {
    TProjectData::DataModuleCreate();
    FileProjectData = this;
}
