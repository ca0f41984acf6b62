#pragma once

#include "ui/objects/cmTableColumns.h"

// The columns of a table ("TableColumns"): Name, Type, Primary, Not null, Default, Comment.
class TTableColumnsFrame final : public TCommonTableColumnsFrame {
    Q_OBJECT
public:
    explicit TTableColumnsFrame(QWidget* AOwner)
        : TCommonTableColumnsFrame(AOwner, 250) {} // tags 1, 3, 4, 5, 6, 7
};
