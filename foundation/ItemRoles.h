#pragma once

#include <QtCore/qnamespace.h>

// The item data roles of the program's own models, from Qt::UserRole upward, each with a value of its own:
// a view that asks a model for one role never receives what the model gives for another.
enum ItemRole : int {
    // The whole text of an item that a model shows cut (ShownText: one line, at most MaxDisplayChars
    // characters), as copying takes it.
    WholeTextRole = Qt::UserRole,
    // A history entry's statement as it was run.
    HistorySqlRole,
};
