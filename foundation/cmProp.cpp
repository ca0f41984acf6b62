#include "foundation/cmProp.h"

#include "foundation/Exceptions.h"
#include "foundation/xFileUtil.h"

#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <algorithm>

namespace {

// The folder of the last destination set on any property set, shared by all of them.
QString& LastDestinationFolder() {
    static QString folder;
    return folder;
}

} // namespace

TCustomProperties::TCustomProperties(QObject* parent)
    : QObject(parent), FList(std::make_unique<TFileList>()) {}

TCustomProperties::~TCustomProperties() = default;

void TCustomProperties::Assign(const TCustomProperties& Source) {
    if (&Source == this) return;
    FList->Clear();
    FList->SetBasePath(Source.FList->BasePath());
    for (int i = 0; i < Source.FList->Count(); ++i)
        FList->Add(Source.FList->GetItem(i));
    FDestination = Source.FDestination;
    FKeepFolderStructure = Source.FKeepFolderStructure;
    FDeleteOriginals = Source.FDeleteOriginals;
    FCheckFileMode = Source.FCheckFileMode;
    FNoGUI = Source.FNoGUI;
    FJournalFileName = Source.FJournalFileName;
    DefaultExt = Source.DefaultExt;
}

void TCustomProperties::SetDestination(const QString& Value) {
    FDestination = Value;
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
        if (at >= 0 && at == name.size() - wanted.size()) {
            property.write(this, value);
            return;
        }
    }
    throw Exception(QStringLiteral("Invalid convert method: ") + QString::fromUtf8(Value));
}
