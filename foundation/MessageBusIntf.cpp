#include "foundation/MessageBusIntf.h"

#include "foundation/Exceptions.h"

QVariant ObjectToVariant(const void* Object) {
    return QVariant::fromValue(const_cast<void*>(Object));
}

void* VariantToObject(const QVariant& Data) {
    switch (Data.typeId()) {
    case QMetaType::UnknownType:
        return nullptr;
    case QMetaType::VoidStar:
        return Data.value<void*>();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return reinterpret_cast<void*>(quintptr(Data.toULongLong()));
    default:
        throw Exception(QStringLiteral("Could not convert variant of type (%1) into type (Pointer)")
                            .arg(QString::fromLatin1(Data.typeName())));
    }
}
