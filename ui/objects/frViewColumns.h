#pragma once

#include "ui/objects/cmTableColumns.h"

// The columns of a view ("ViewColumns"): Name, Origin, Type.
class TViewColumnsFrame final : public TCommonTableColumnsFrame {
    Q_OBJECT
public:
    explicit TViewColumnsFrame(QWidget* AOwner) : TCommonTableColumnsFrame(AOwner, 14) {} // tags 1, 2, 3
};
