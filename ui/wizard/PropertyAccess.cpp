/*
 * Maps Qt meta-properties to the kinds the wizard's control map tells apart, finds a property by a
 * case-insensitive name, and renders a property's value as text.
 */
#include "ui/wizard/PropertyAccess.h"

#include "foundation/MetaTypes.h"
#include "foundation/TextKit.h"

#include <QMetaEnum>
#include <QObject>
#include <QVariant>

TTypeKind PropertyKind(const QMetaProperty& Property) {
    // A flag property also counts as an enumeration type, so the flag test has to come first.
    if (Property.isFlagType()) return tkSet;
    if (Property.isEnumType()) return tkEnumeration;
    if (IsIntegerType(Property.metaType())) return tkInteger;
    switch (Property.metaType().id()) {
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tkChar;
    case QMetaType::Bool:
        return tkBoolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return tkString;
    default:
        return tkOther;
    }
}

QMetaProperty FindProperty(const QObject* Object, const QString& Name) {
    const QMetaObject* meta = Object->metaObject();
    // The indexes from 0 include inherited properties, base classes first, so when two names
    // differ only in case the earliest one wins.
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (TextKit::SameText(QLatin1String(meta->property(i).name()), Name)) return meta->property(i);
    return {};
}

QString PropertyText(const QObject* Object, const QMetaProperty& Property) {
    const QVariant value = Property.read(Object);
    if (Property.isFlagType())
        return QString::fromLatin1(Property.enumerator().valueToKeys(value.toInt())).replace(u'|', u',');
    if (Property.isEnumType()) {
        const char* key = Property.enumerator().valueToKey(value.toInt());
        // A value that names no element is shown as its number.
        return key ? QString::fromLatin1(key) : QString::number(value.toInt());
    }
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}
