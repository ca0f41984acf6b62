#include "foundation/FileList.h"

#include "foundation/DataList.h"
#include "foundation/xFileUtil.h"
#include "foundation/xHash.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

struct TFileList::TExpandRun {
    const TWideStringHash* Filter;
    TExpandListOptions Options;
    const TExpandProgressEvent& OnProgress;
    // Folders already scanned, by canonical path: a symbolic link back up the tree is not followed
    // twice, and folders whose names differ only in letter case stay apart.
    QSet<QString> Visited;
    bool Cancel = false;
};

TFileList::~TFileList() {
    Clear();
}

int TFileList::Add(const QString& FileName) {
    FList.push_back({FileName, nullptr});
    return Count() - 1;
}

const TFileList::TEntry& TFileList::Entry(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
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
    QString base = ExtractFolder(FList[0].Name);
    for (size_t i = 1; i < FList.size() && !base.isEmpty(); ++i) {
        const QString& name = FList[i].Name;
        const qsizetype common = std::min(name.size(), base.size());
        qsizetype k = 0;
        while (k < common && name[k] == base[k])
            ++k;
        if (k < common || name.size() < base.size()) base.truncate(k);
    }
    if (base.isEmpty()) return;
    FBasePath = ExtractFolder(base);
    for (TEntry& entry : FList)
        entry.Name.remove(0, FBasePath.size());
}

// Names stay relative to the base path, so that the full name of every entry is right. A path found
// outside the base (the target of a link) cannot be relative to it: then every name is made full and
// the base path emptied.
void TFileList::AddFound(const QString& FullName) {
    if (!FBasePath.isEmpty() && !FullName.startsWith(FBasePath)) {
        for (TEntry& entry : FList)
            entry.Name.prepend(FBasePath);
        FBasePath.clear();
    }
    Add(FullName.mid(FBasePath.size()));
}

void TFileList::Expand(const TWideStringHash* Filter, TExpandListOptions Options,
                       const TExpandProgressEvent& OnProgress) {
    TExpandRun run{Filter, Options, OnProgress, {}, false};
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const QString fullName = GetFullName(i);
        if (IsFolderEntry(fullName)) {
            bool allow = true;
            if (OnProgress) OnProgress(this, fullName, allow, run.Cancel);
            if (run.Cancel) return;
            if (allow) ScanFolder(run, fullName);
            if (run.Cancel) return;
        } else if (Options & eloOnlyFirst) {
            break;
        }
    }
    if (!(Options & eloAddFolders)) RemoveFolders();
}

void TFileList::ScanFolder(TExpandRun& Run, const QString& Folder) {
    QString key = QFileInfo(Folder).canonicalFilePath();
    if (key.isEmpty()) key = Folder;
    if (Run.Visited.contains(key)) return;
    Run.Visited.insert(key);

    // Sorted by name, so that a job lists its files in the same order on every file system.
    const QFileInfoList items = QDir(Folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
        bool allow = true;
        QString fullName = Folder + item.fileName();
        bool isFolder = item.isDir() && !item.isSymLink();
        if (item.isSymLink()) {
            fullName = ResolveShortcut(fullName);
            isFolder = QFileInfo(fullName).isDir();
        }
        if (!isFolder && !(Run.Filter && Run.Filter->MatchesFile(item.fileName()))) continue;
        if (isFolder) fullName = IncludeSlash(fullName);
        if (Run.OnProgress) Run.OnProgress(this, fullName, allow, Run.Cancel);
        if (Run.Cancel) return;
        if (allow) {
            if (!isFolder || (Run.Options & eloAddFolders)) AddFound(fullName);
            if (isFolder && (Run.Options & eloRecursive))
                ScanFolder(Run, fullName);
            else if (Run.Options & eloOnlyFirst)
                return;
        }
        if (Run.Cancel) return;
    }
}
