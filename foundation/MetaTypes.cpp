/*
 * Tells whether a meta type id is one of the eight short, int, long or long long types, signed or
 * unsigned.
 */
#include "foundation/MetaTypes.h"

bool IsIntegerType(QMetaType Type) {
    switch (Type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
