/*
 * Packs object pointers into bus message data as void* and unpacks them again, from void* or
 * integer data alike.
 */
#include "foundation/MessageBusIntf.h"

#include "foundation/Exceptions.h"
#include "foundation/MetaTypes.h"

QVariant ObjectToVariant(const void* Object) {
    return QVariant::fromValue(const_cast<void*>(Object));
}

void* VariantToObject(const QVariant& Data) {
    if (!Data.isValid()) return nullptr;
    if (Data.typeId() == QMetaType::VoidStar) return Data.value<void*>();
    // Integer data of any width is read as 64 bits and then narrowed to pointer width through
    // quintptr.
    if (IsIntegerType(Data.metaType())) return reinterpret_cast<void*>(quintptr(Data.toULongLong()));
    throw Exception(QStringLiteral("Could not convert variant of type (%1) into type (Pointer)")
                        .arg(QString::fromLatin1(Data.typeName())));
}
