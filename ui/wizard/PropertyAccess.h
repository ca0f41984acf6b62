#pragma once

#include <QMetaProperty>
#include <QString>

class QObject;

// The kinds of property that the wizard's control map tells apart; tkAny stands for every kind.
enum TTypeKind { tkAny, tkChar, tkEnumeration, tkSet, tkInteger, tkFloat, tkString, tkBoolean, tkOther };

// The kind of a property: sets are flag enumerations, characters QChar or char.
TTypeKind PropertyKind(const QMetaProperty& Property);
// The property of Object named Name, compared without regard to case; an invalid one when there is none.
QMetaProperty FindProperty(const QObject* Object, const QString& Name);
// The property's value as text: Booleans "True" or "False", enumerations by element name, sets by their
// members' names joined by ",", anything else as QVariant gives it.
QString PropertyText(const QObject* Object, const QMetaProperty& Property);
