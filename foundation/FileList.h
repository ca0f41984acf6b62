#pragma once

#include <QString>
#include <functional>
#include <vector>

class TWideStringHash;

// The input files of a job: names relative to a common base folder. A name ending with "/" is a
// folder entry; folder entries can be expanded into the files they hold.
class TFileList {
public:
    // Called for each entry's attached information pointer when the list is cleared.
    using TClearInfoEvent = std::function<void(TFileList* Sender, void* Info)>;
    // Called before a folder is scanned and for each item found; clearing bAllow passes the item over,
    // setting bCancel ends the expansion.
    using TExpandProgressEvent =
        std::function<void(TFileList* Sender, const QString& FileName, bool& bAllow, bool& bCancel)>;

    enum TExpandListOptionsType { eloAddFolders = 1, eloRecursive = 2, eloOnlyFirst = 4 };
    using TExpandListOptions = int; // a set of TExpandListOptionsType

    TFileList() = default;
    ~TFileList();
    TFileList(const TFileList&) = delete;
    TFileList& operator=(const TFileList&) = delete;

    int Add(const QString& FileName);
    int Count() const { return int(FList.size()); }
    QString GetItem(int Index) const;
    QString GetFullName(int Index) const;
    int IndexOF(const QString& FilePath) const;
    void Move(int IndexFrom, int IndexTo);
    void RemoveFolders();
    void Clear();
    void FindBasePath();
    // Replaces folder entries by what they hold: files whose extension (with its dot) Filter holds, and,
    // with eloAddFolders, the folders found. Symbolic links are followed; each folder is scanned once.
    // What is found is added relative to BasePath (see AddFound).
    void Expand(const TWideStringHash* Filter, TExpandListOptions Options,
                const TExpandProgressEvent& OnProgress = {});

    const QString& BasePath() const { return FBasePath; }
    void SetBasePath(const QString& Value) { FBasePath = Value; }
    const TClearInfoEvent& OnClearInfo() const { return FOnClearInfo; }
    void SetOnClearInfo(TClearInfoEvent Value) { FOnClearInfo = std::move(Value); }

    static bool IsFolderEntry(const QString& Name) { return Name.endsWith(QLatin1Char('/')); }

private:
    struct TEntry {
        QString Name;
        void* Info = nullptr;
    };

    struct TExpandRun;

    const TEntry& Entry(int Index) const;
    void AddFound(const QString& FullName);
    void ScanFolder(TExpandRun& Run, const QString& Folder);

    std::vector<TEntry> FList;
    QString FBasePath;
    TClearInfoEvent FOnClearInfo;
};
