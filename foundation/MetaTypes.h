#pragma once

#include <QMetaType>

// True for the integer types a QVariant or a property can hold, of every width and signedness (characters
// not included).
bool IsIntegerType(QMetaType Type);
