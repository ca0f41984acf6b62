/*
 * Stores a Qt property object's settings as text attributes of the open key of an IXMLIni and
 * reads them back, and keeps one destination folder shared by all property sets. PropList picks
 * the stored property names once and caches them. SaveToIni turns each value into text through
 * PropertyToText, and LoadFromIni turns text back through TextToProperty. Enumerations and sets
 * pass through their raw bytes, sized by their meta type. SetDestination updates the shared
 * folder, and InitDestination later starts from it.
 */
#include "foundation/cmProp.h"

#include "foundation/Exceptions.h"
#include "foundation/MetaTypes.h"
#include "foundation/TextKit.h"
#include "foundation/XMLIniIntf.h"
#include "foundation/xFileUtil.h"
#include "foundation/xShFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <algorithm>

namespace {

// The folder of the last destination set on any property set, shared by all of them.
QString& LastDestinationFolder() {
    // A function-local static, made on first use and kept until program end; only
    // ClearLastDestination and SetDestination change it.
    static QString folder;
    return folder;
}

// Enumerations and sets of any width are read and written through their bytes.
qint64 ReadOrdinal(const QVariant& Value) {
    const void* data = Value.constData();
    // Sizes 1, 2 and 8 are read at that width as signed values; every other size, 4 included, is
    // read as 4 bytes.
    switch (Value.metaType().sizeOf()) {
    case 1:
        return *static_cast<const qint8*>(data);
    case 2:
        return *static_cast<const qint16*>(data);
    case 8:
        return *static_cast<const qint64*>(data);
    default:
        return *static_cast<const qint32*>(data);
    }
}

QVariant MakeOrdinal(QMetaType Type, qint64 Value) {
    // The variant first holds a default value of the type, whose bytes are then overwritten; a
    // value too wide is cut to the width, so 300 in a one-byte type becomes 44.
    QVariant result(Type);
    void* data = result.data();
    switch (Type.sizeOf()) {
    case 1:
        *static_cast<qint8*>(data) = qint8(Value);
        break;
    case 2:
        *static_cast<qint16*>(data) = qint16(Value);
        break;
    case 8:
        *static_cast<qint64*>(data) = Value;
        break;
    default:
        *static_cast<qint32*>(data) = qint32(Value);
        break;
    }
    return result;
}

bool IsObjectType(QMetaType Type) {
    return Type.flags().testFlag(QMetaType::PointerToQObject);
}

bool IsByteString(QMetaType Type) {
    return Type == QMetaType::fromType<QByteArray>();
}

// The members of a set by name, in the order of the set's elements, joined by ",".
QString SetToText(const QMetaEnum& Elements, qint64 Value) {
    QStringList names;
    for (int i = 0; i < Elements.keyCount(); ++i) {
        // Zero-valued elements are never listed, and an element of several bits is listed only
        // when all its bits are set: with A=1, B=2 and AB=3, the value 3 gives "A,B,AB".
        const qint64 bit = Elements.value(i);
        if (bit != 0 && (Value & bit) == bit) names << QString::fromLatin1(Elements.key(i));
    }
    return names.join(QLatin1Char(','));
}

[[noreturn]] void RaiseInvalidElement(const QString& Name) {
    throw EPropertyConvertError(QStringLiteral("Invalid property element: ") + Name);
}

// An element's value by its name, compared without regard to case.
qint64 ElementValue(const QMetaEnum& Elements, const QString& Name) {
    for (int i = 0; i < Elements.keyCount(); ++i)
        if (Name.compare(QLatin1String(Elements.key(i)), Qt::CaseInsensitive) == 0) return Elements.value(i);
    RaiseInvalidElement(Name);
}

// Set members separated by ",", with or without brackets around them.
qint64 TextToSet(const QMetaEnum& Elements, QString Text) {
    // Brackets are removed only as a pair, so "[a,b" keeps its "[" and fails as an unknown name;
    // empty parts are skipped, so "" and "[]" both give 0.
    Text = Text.trimmed();
    if (Text.startsWith(QLatin1Char('[')) && Text.endsWith(QLatin1Char(']')))
        Text = Text.mid(1, Text.size() - 2);
    qint64 result = 0;
    for (const QString& part : TextKit::SplitWords(Text, u","))
        if (!part.trimmed().isEmpty()) result |= ElementValue(Elements, part.trimmed());
    return result;
}

// Empty sets and empty byte strings get the markers "<empty>" and "<#0>", because LoadFromIni
// treats an empty attribute as missing and would keep the old value.
QString PropertyToText(const QMetaProperty& Property, const QVariant& Value) {
    const QMetaType type = Property.metaType();
    if (Property.isFlagType()) {
        const QString text = SetToText(Property.enumerator(), ReadOrdinal(Value));
        return text.isEmpty() ? QStringLiteral("<empty>") : text;
    }
    if (IsByteString(type)) {
        const QByteArray bytes = Value.toByteArray();
        return bytes.isEmpty() ? QStringLiteral("<#0>") : QString::fromUtf8(bytes);
    }
    if (Property.isEnumType()) {
        const qint64 ordinal = ReadOrdinal(Value);
        const char* key = Property.enumerator().valueToKey(int(ordinal));
        return key ? QString::fromLatin1(key) : QString::number(ordinal);
    }
    if (type.id() == QMetaType::Bool)
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return Value.toString();
}

QVariant TextToProperty(const QMetaProperty& Property, const QString& Text) {
    const QMetaType type = Property.metaType();
    if (Property.isFlagType()) return MakeOrdinal(type, TextToSet(Property.enumerator(), Text));
    if (Property.isEnumType()) return MakeOrdinal(type, ElementValue(Property.enumerator(), Text.trimmed()));
    if (IsByteString(type)) return Text.toUtf8();
    if (type.id() == QMetaType::Bool) {
        if (Text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (Text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        RaiseInvalidElement(Text);
    }
    // Integers are parsed as 64-bit decimals and then converted to the property's type; a failed
    // parse or conversion raises EPropertyConvertError.
    if (IsIntegerType(type)) {
        std::int64_t number = 0;
        const bool ok = TextKit::TryStrToInt64Decimal(Text.trimmed(), number);
        QVariant result(qlonglong{number});
        if (!ok || !result.convert(type))
            throw EPropertyConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
        return result;
    }
    // Every other type goes through QVariant's own conversion from text.
    QVariant result(Text);
    if (!result.convert(type))
        throw EPropertyConvertError(
            QStringLiteral("'%1' is not a valid value of %2").arg(Text, Property.name()));
    return result;
}

} // namespace

TCustomProperties::TCustomProperties(QObject* parent)
    : QObject(parent), FList(std::make_unique<TFileList>()) {}

TCustomProperties::~TCustomProperties() = default;

void TCustomProperties::Assign(const TCustomProperties& Source) {
    // Without this guard, Clear would empty the very list that is about to be copied.
    if (&Source == this) return;
    FList->Clear();
    FList->SetBasePath(Source.FList->BasePath());
    for (int i = 0; i < Source.FList->Count(); ++i)
        FList->Add(Source.FList->GetItem(i));
    // The field is copied directly, so the shared last destination folder is left as it is;
    // FCreateCmd, FPropList and FIgnoreProps are not copied.
    FDestination = Source.FDestination;
    FKeepFolderStructure = Source.FKeepFolderStructure;
    FDeleteOriginals = Source.FDeleteOriginals;
    FCheckFileMode = Source.FCheckFileMode;
    FNoGUI = Source.FNoGUI;
    FJournalFileName = Source.FJournalFileName;
    DefaultExt = Source.DefaultExt;
}

void TCustomProperties::ClearLastDestination() {
    LastDestinationFolder().clear();
}

void TCustomProperties::SetDestination(const QString& Value) {
    FDestination = Value;
    // A path naming an existing folder becomes that folder with a trailing slash; otherwise the
    // part up to the last slash is kept, so "/out/a.pdf" gives "/out/", and an empty value empties
    // the shared folder.
    if (!Value.isEmpty() && QFileInfo(Value).isDir())
        LastDestinationFolder() = IncludeSlash(Value);
    else
        LastDestinationFolder() = ExtractFolder(Value);
}

void TCustomProperties::SetConvertTypeStr(const QByteArray& Value) {
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty("ConvertType");
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    const QMetaEnum elements = property.enumerator();
    // Underscores are dropped and case is ignored, so "Pdf_A" is matched as "pdfa".
    const QString wanted = QString::fromUtf8(Value).remove(QLatin1Char('_')).toLower();
    if (!property.isEnumType() || wanted.isEmpty())
        throw Exception(QStringLiteral("Invalid convert method: ") + QString::fromUtf8(Value));

    // Elements from the lowest value to the highest; the first whose name ends with the wanted text
    // (and holds it nowhere earlier) wins.
    std::vector<int> values;
    for (int i = 0; i < elements.keyCount(); ++i)
        values.push_back(elements.value(i));
    std::stable_sort(values.begin(), values.end());
    for (int value : values) {
        const QString name = QString::fromLatin1(elements.valueToKey(value)).toLower();
        const qsizetype at = name.indexOf(wanted);
        // indexOf gives the first occurrence, which must also be the end: with "pdf", the name
        // "cvtpdf" matches (3 == 6 - 3), but "pdftopdf" does not, because its first "pdf" is at 0.
        if (at >= 0 && at == name.size() - wanted.size()) {
            property.write(this, MakeOrdinal(property.metaType(), value));
            return;
        }
    }
    throw Exception(QStringLiteral("Invalid convert method: ") + QString::fromUtf8(Value));
}

QString TCustomProperties::GetDefaultFolder() {
    QString documents;
    // The documents folder is used when the system names one; otherwise the home folder is used.
    if (GetSpecialFolder(CSIDL_PERSONAL, documents) && !documents.isEmpty()) return documents;
    return QDir::homePath();
}

void TCustomProperties::InitDestination() {
    QString folder = LastDestinationFolder();
    if (folder.isEmpty()) {
        // The base path is used only when a probe file can be created in it.
        if (!FList->BasePath().isEmpty() && IsFolderWritable(FList->BasePath()))
            folder = FList->BasePath();
        else
            folder = IncludeSlash(GetDefaultFolder());
    }
    // With no file or several files, the destination is the folder itself.
    if (FList->Count() != 1) {
        SetDestination(folder);
        return;
    }
    QString name = FList->GetItem(0);
    // The extension is cut only when the last dot comes after the last slash, so a dot in a folder
    // name is kept: "report.doc" with DefaultExt "pdf" gives folder + "report.pdf".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > name.lastIndexOf(QLatin1Char('/'))) name.truncate(dot);
    SetDestination(folder + name + QLatin1Char('.') + DefaultExt);
}

const QStringList& TCustomProperties::PropList() {
    // The list is built on the first call; later changes to FIgnoreProps or to the prefixes have
    // no effect.
    if (FPropList) return *FPropList;
    // The ignore list is matched by whole names: "type" is not ignored because "converttype;" is.
    QSet<QString> ignored;
    for (const QString& name : TextKit::SplitWords(FIgnoreProps, u";"))
        ignored.insert(name.toLower());
    QStringList names;
    const QMetaObject* meta = metaObject();
    // The count starts after QObject's own properties, so objectName is never stored.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        const QString lower = name.toLower();
        if (ignored.contains(lower) || lower.startsWith(QLatin1String("cmd")) ||
            lower.startsWith(QLatin1String("wizard")))
            continue;
        names << name;
    }
    FPropList = names;
    return *FPropList;
}

void TCustomProperties::SaveToIni(IXMLIni& Ini) {
    const QMetaObject* meta = metaObject();
    for (const QString& name : PropList()) {
        // Each name comes from PropList, which took it from this meta object, so the index is
        // always found.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name.toLatin1().constData()));
        // An object has no text form of its own to store.
        if (IsObjectType(property.metaType())) continue;
        Ini.WriteString(name, PropertyToText(property, property.read(this)));
    }
}

void TCustomProperties::LoadFromIni(IXMLIni& Ini) {
    const QMetaObject* meta = metaObject();
    for (const QString& name : PropList()) {
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < 0) continue;
        const QMetaProperty property = meta->property(index);
        const QString text = Ini.ReadString(name, QString());
        // Read-only properties such as FileCount and object properties are skipped, and an empty
        // text keeps the current value.
        if (text.isEmpty() || !property.isWritable() || IsObjectType(property.metaType())) continue;
        // The markers are matched without regard to case and stand for the zero set and the empty
        // byte string.
        if (property.isFlagType() && text.compare(QLatin1String("<empty>"), Qt::CaseInsensitive) == 0)
            property.write(this, MakeOrdinal(property.metaType(), 0));
        else if (IsByteString(property.metaType()) &&
                 text.compare(QLatin1String("<#0>"), Qt::CaseInsensitive) == 0)
            property.write(this, QByteArray());
        else
            property.write(this, TextToProperty(property, text));
    }
}
