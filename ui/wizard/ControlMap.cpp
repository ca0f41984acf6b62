#include "ui/wizard/ControlMap.h"

#include "foundation/Exceptions.h"
#include "foundation/cmProp.h"
#include "ui/wizard/PropMan.h"
#include "ui/wizard/PropertyAccess.h"
#include "ui/wizard/RadioGroup.h"

#include <QComboBox>
#include <algorithm>

namespace {

// One line of a control map: the job's property and the page's controls bound to it, in the order listed.
// A name that no control bears keeps its place as null, so the controls after it keep their positions.
struct Binding {
    QMetaProperty Property;
    TTypeKind Kind = tkAny;
    QList<QObject*> Controls;
};

Binding Bind(const QObject& Frame, const TCustomProperties& Properties, const QString& Line) {
    const qsizetype equals = Line.indexOf(u'=');
    const QString name = Line.left(equals).trimmed();
    Binding binding;
    binding.Property = FindProperty(&Properties, name);
    if (!binding.Property.isValid()) throw Exception(QStringLiteral("Unknown property: ") + name);
    binding.Kind = PropertyKind(binding.Property);
    if (equals < 0) return binding;
    for (const QString& controlName : Line.mid(equals + 1).split(u',')) {
        const QString trimmed = controlName.trimmed();
        binding.Controls.append(trimmed.isEmpty() ? nullptr : Frame.findChild<QObject*>(trimmed));
    }
    return binding;
}

QString ClassNameOf(const QObject* Control) {
    return QString::fromLatin1(Control->metaObject()->className());
}

// The property of the control that holds its value.
QMetaProperty ValueProperty(const QObject* Control, TTypeKind Kind) {
    const QString name = PropertyManager().GetProperty(ClassNameOf(Control), Kind);
    if (name.isEmpty())
        throw Exception(QStringLiteral("Default property for class ") + ClassNameOf(Control) +
                        QStringLiteral(" not defined"));
    const QMetaProperty property = FindProperty(Control, name);
    if (!property.isValid())
        throw Exception(QStringLiteral("Class %1 has no property %2").arg(ClassNameOf(Control), name));
    return property;
}

QVariant ReadValue(const QObject* Control, TTypeKind Kind) {
    return ValueProperty(Control, Kind).read(Control);
}

void Store(QObject* Target, const QMetaProperty& Property, const QVariant& Value) {
    if (!Property.write(Target, Value))
        throw Exception(QStringLiteral("Cannot store '%1' in the property %2 of %3")
                            .arg(Value.toString(), QLatin1String(Property.name()), ClassNameOf(Target)));
}

void WriteValue(QObject* Control, TTypeKind Kind, const QVariant& Value) {
    Store(Control, ValueProperty(Control, Kind), Value);
}

// A character property's value as text: a QChar as it is, a plain char as the Latin-1 character of its
// byte (as Qt shows a char as text). The zero character is no character at all: an empty text.
QString CharText(const QVariant& Value) {
    const QChar c = Value.metaType().id() == QMetaType::QChar ? Value.value<QChar>()
                                                              : QChar::fromLatin1(Value.value<char>());
    return c.isNull() ? QString() : QString(c);
}

// The value for a character property: the first character of Text (the zero character when Text is
// empty). A character that the property's type cannot hold is refused rather than cut to fit.
QVariant CharValue(const QMetaProperty& Property, const QString& Text) {
    const char32_t code = Text.isEmpty() ? 0 : Text.toUcs4().constFirst();
    const bool wide = Property.metaType().id() == QMetaType::QChar;
    if (code > (wide ? 0xFFFFu : 0xFFu))
        throw Exception(QStringLiteral("The property %1 cannot hold the character '%2'")
                            .arg(QLatin1String(Property.name()), QString::fromUcs4(&code, 1)));
    if (wide) return QVariant::fromValue(QChar(code));
    const char byte = char(code);
    return QVariant(Property.metaType(), &byte);
}

// An ordinal read from a control's value: a number, or a number in text.
int ReadOrdinal(const QVariant& Value, const QMetaProperty& Property) {
    bool ok = false;
    const int ordinal = Value.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid value of %2")
                            .arg(Value.toString(), QLatin1String(Property.name())));
    return ordinal;
}

// Stores an element by its ordinal; a negative ordinal (nothing chosen) leaves the property as it is.
void StoreElement(TCustomProperties& Properties, const QMetaProperty& Property, int Ordinal) {
    if (Ordinal < 0) return;
    if (!Property.enumerator().valueToKey(Ordinal))
        throw Exception(
            QStringLiteral("%1 is not a valid value of %2").arg(Ordinal).arg(QLatin1String(Property.name())));
    Store(&Properties, Property, Ordinal);
}

constexpr int MaxSetControls = 32;

void LoadBinding(const Binding& Binding, const TCustomProperties& Properties) {
    const QVariant value = Binding.Property.read(&Properties);
    const QList<QObject*>& controls = Binding.Controls;
    for (int n = 0; n < controls.size(); ++n) {
        QObject* control = controls[n];
        if (!control) continue;
        switch (Binding.Kind) {
        case tkChar:
            WriteValue(control, Binding.Kind, CharText(value));
            break;
        case tkEnumeration:
            if (controls.size() > 1)
                WriteValue(control, Binding.Kind, value.toInt() == n ? 1 : 0);
            else if (auto* combo = qobject_cast<QComboBox*>(control))
                combo->setCurrentIndex(value.toInt());
            else
                WriteValue(control, Binding.Kind, value.toInt());
            break;
        case tkSet:
            if (n < MaxSetControls) WriteValue(control, Binding.Kind, (value.toLongLong() >> n) & 1 ? 1 : 0);
            break;
        default:
            WriteValue(control, Binding.Kind, value);
            break;
        }
    }
}

// Whether the control's value reads 1 (a checked check box, for one).
bool ReadsOne(const QObject* Control, TTypeKind Kind) {
    return Control && ReadValue(Control, Kind).toInt() == 1;
}

void SaveBinding(const Binding& Binding, TCustomProperties& Properties) {
    const QList<QObject*>& controls = Binding.Controls;
    // Nothing to read when no listed control exists.
    const auto found =
        std::find_if(controls.begin(), controls.end(), [](QObject* c) { return c != nullptr; });
    if (found == controls.end()) return;
    QObject* first = *found;
    // A radio group without a checked button (its value had no button) holds no choice of the user's:
    // the property keeps its value.
    if (const auto* group = qobject_cast<const TRadioGroup*>(first); group && group->ItemIndex() < 0) return;
    switch (Binding.Kind) {
    case tkChar:
        Store(&Properties, Binding.Property,
              CharValue(Binding.Property, ReadValue(first, Binding.Kind).toString()));
        break;
    case tkEnumeration:
        if (controls.size() > 1) {
            for (int n = 0; n < controls.size(); ++n)
                if (ReadsOne(controls[n], Binding.Kind)) {
                    StoreElement(Properties, Binding.Property, n);
                    break;
                }
        } else if (auto* combo = qobject_cast<QComboBox*>(first)) {
            StoreElement(Properties, Binding.Property, combo->currentIndex());
        } else {
            StoreElement(Properties, Binding.Property,
                         ReadOrdinal(ReadValue(first, Binding.Kind), Binding.Property));
        }
        break;
    case tkSet: {
        qlonglong members = 0;
        for (int n = 0; n < controls.size() && n < MaxSetControls; ++n)
            if (ReadsOne(controls[n], Binding.Kind)) members |= qlonglong(1) << n;
        Store(&Properties, Binding.Property, members);
        break;
    }
    default:
        Store(&Properties, Binding.Property, ReadValue(first, Binding.Kind));
        break;
    }
}

} // namespace

namespace ControlMap {

void Load(const QStringList& map, const QObject& page, const TCustomProperties& properties) {
    for (const QString& line : map)
        LoadBinding(Bind(page, properties, line), properties);
}

void Save(const QStringList& map, const QObject& page, TCustomProperties& properties) {
    for (const QString& line : map)
        SaveBinding(Bind(page, properties, line), properties);
}

} // namespace ControlMap
