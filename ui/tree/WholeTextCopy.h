#pragma once

#include <QtCore/qnamespace.h>

class QAbstractItemView;
class QKeyEvent;

// The item data role under which a model gives the whole text of an item it shows cut (ShownText: one line,
// at most MaxDisplayChars characters), as copying takes it.
inline constexpr int WholeTextRole = Qt::UserRole;

// Answers the copy key for a view whose model gives WholeTextRole: the current item's whole text goes to the
// clipboard, where the view's own copy would take the text shown. True when Event was the copy key.
bool CopyWholeText(QAbstractItemView& View, QKeyEvent* Event);
