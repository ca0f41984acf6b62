#include "foundation/FileList.h"

#include "foundation/Exceptions.h"

namespace {

// The folder part of a path: up to and including its last "/"; empty when it has none.
QString FolderPart(const QString& Path) {
    return Path.left(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TFileList::~TFileList() {
    Clear();
}

int TFileList::Add(const QString& FileName) {
    FList.push_back({FileName, nullptr});
    return Count() - 1;
}

const TFileList::TEntry& TFileList::Entry(int Index) const {
    if (Index < 0 || Index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList[size_t(Index)];
}

QString TFileList::GetItem(int Index) const {
    return Entry(Index).Name;
}

QString TFileList::GetFullName(int Index) const {
    return FBasePath + Entry(Index).Name;
}

// File names on Linux differ by letter case, so both the base path and the rest compare exactly.
int TFileList::IndexOF(const QString& FilePath) const {
    if (!FBasePath.isEmpty() && !FilePath.startsWith(FBasePath)) return -1;
    const QString rest = FilePath.mid(FBasePath.size());
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)].Name == rest) return i;
    return -1;
}

void TFileList::Move(int IndexFrom, int IndexTo) {
    if (IndexFrom < 0 || IndexTo < 0 || IndexFrom >= Count() || IndexTo >= Count() || IndexFrom == IndexTo)
        return;
    TEntry entry = std::move(FList[size_t(IndexFrom)]);
    FList.erase(FList.begin() + IndexFrom);
    FList.insert(FList.begin() + IndexTo, std::move(entry));
}

void TFileList::RemoveFolders() {
    for (int i = Count() - 1; i >= 0; --i)
        if (IsFolderEntry(FList[size_t(i)].Name)) FList.erase(FList.begin() + i);
}

void TFileList::Clear() {
    FBasePath.clear();
    if (FOnClearInfo)
        for (const TEntry& entry : FList)
            FOnClearInfo(this, entry.Info);
    FList.clear();
}

void TFileList::FindBasePath() {
    if (!FBasePath.isEmpty() || FList.empty()) return;
    QString base = FolderPart(FList[0].Name);
    for (size_t i = 1; i < FList.size() && !base.isEmpty(); ++i) {
        const QString& name = FList[i].Name;
        const qsizetype common = std::min(name.size(), base.size());
        qsizetype k = 0;
        while (k < common && name[k] == base[k])
            ++k;
        if (k < common || name.size() < base.size()) base.truncate(k);
    }
    if (base.isEmpty()) return;
    FBasePath = FolderPart(base);
    for (TEntry& entry : FList)
        entry.Name.remove(0, FBasePath.size());
}
