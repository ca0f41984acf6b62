#pragma once

#include "ui/objects/cmDDL.h"

// The SQL text of a table ("TableDDL").
class TTableDDLFrame final : public TCommonDDLFrame {
    Q_OBJECT
public:
    using TCommonDDLFrame::TCommonDDLFrame;
    TDBMetadata MetadataKind() const override { return dbmTable; }
};
