#pragma once

#include "ui/objects/cmDDL.h"

// The SQL text of a view ("ViewDDL").
class TViewDDLFrame final : public TCommonDDLFrame {
    Q_OBJECT
public:
    using TCommonDDLFrame::TCommonDDLFrame;
    TDBMetadata MetadataKind() const override { return dbmView; }
};
