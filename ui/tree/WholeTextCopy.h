#pragma once

#include "foundation/ItemRoles.h"

class QAbstractItemView;
class QKeyEvent;

// Answers the copy key for a view whose model gives WholeTextRole: the current item's whole text goes to the
// clipboard, where the view's own copy would take the text shown. True when Event was the copy key.
bool CopyWholeText(QAbstractItemView& View, QKeyEvent* Event);
