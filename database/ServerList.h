#pragma once

#include "foundation/xXML.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TDBConnectProperties;

// The list of database files the user keeps: the "server" elements under "servers" in "servers.xml".
//
// The file may be changed by another running copy of the program or by hand while this one runs, so every
// change takes the file's lock (FileLock), reads the file again, is applied to what the file holds then and
// is saved before the lock is let go: two programs changing the list take turns, and neither writes over
// the other's change. Elements that are still there keep their identity, and with it their token and
// connection, and take what the file holds now, with the attributes this program set, added or took away in
// place since then made again over it; the others go, with whatever was changed in them. An element is
// still there when the file holds one with all its attributes as the file last held them, or else one of
// the same path and class, so each copy of a database listed twice by hand stays itself. Entries are added
// and removed through Add and Remove. A file that exists but cannot be read whole (no permission, a folder,
// text the reader stops in, a file cut short anywhere before the end of its list, head lines alone,
// something that is not a server list) is never saved over: Problem() tells why, and every change raises it
// until the file can be read again. A missing file holds no news: the list keeps what it has. A save
// replaces the file whole or not at all, and writes the list's element even when the list is empty.
//
// For each listed element the list also keeps a token that lives as long as the element is listed, and
// the connection made for it, so a reload of the tree finds the same connection again.
class ServerList {
public:
    explicit ServerList(QString FileName);
    ~ServerList();
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;

    // Runs once after every add or removal that changed the list, with the new element after an add and
    // null otherwise (also when the change itself failed or had nothing to do, but reading the file again
    // brought changes made elsewhere).
    std::function<void(TxmlNode* Added)> OnChange;

    // How long a change waits while another program holds the file's lock before it gives up.
    static constexpr std::chrono::milliseconds DefaultLockWait{5000};
    void SetLockWait(std::chrono::milliseconds Wait) { FLockWait = Wait; }

    // Reads the file (at start-up). A file that cannot be read leaves the list empty and sets Problem(); so
    // does a list that reads but cannot be saved back (a tree deeper than the writer writes).
    void Read();
    const QString& FileName() const { return FFileName; }
    // Why changes to the list cannot be saved: the file could not be read, or (at start-up) what was read
    // cannot be written back; the file's name and what to do are in the text. Empty otherwise.
    const QString& Problem() const { return FProblem; }
    // The document's root (its top-level elements are its children).
    TxmlNode* Document() const { return FDocument.get(); }
    // The "server" elements under "servers", in order.
    std::vector<TxmlNode*> Servers() const;
    // The listed element whose path is FileName's absolute path; null when none.
    TxmlNode* Find(const QString& FileName) const;

    // Adds FileName (made absolute) with the class ClassName, unless the file, read again, lists it
    // already: then null. Saves at once; a failed save takes the element out again and raises, and so does
    // a lock that cannot be had.
    TxmlNode* Add(const QString& FileName, const QString& ClassName);
    // Removes a listed element: the same element if the file still lists it, else the one of the same
    // path; nothing when the file no longer lists that path. A failed save puts it back and raises. An
    // element that is not in the list raises EAssertionFailed; null does nothing.
    void Remove(TxmlNode* Server);
    // Writes the document as a change does: under the file's lock, after taking in what the file holds now
    // (OnChange runs when that brought changes), with the attributes changed in place in listed elements
    // since the file was last read made again over it. Raises Problem() when the file cannot be read, and
    // names the file and the reason when the document cannot be written; the file then stays as it was.
    void Save();

    // A token that lives as long as Server is listed; an expired one for anything else.
    std::weak_ptr<const void> Token(const TxmlNode* Server);
    // The connection made for Server while it is listed and something still holds the connection.
    std::shared_ptr<TDBConnectProperties> Connect(const TxmlNode* Server) const;
    void SetConnect(const TxmlNode* Server, const std::shared_ptr<TDBConnectProperties>& Connect);

    // The path as the list keeps it: absolute, without "." and ".." parts. Paths compare exactly.
    static QString ServerPath(const QString& FileName);

private:
    // What one change did: whether it changed the list, and the element it added.
    struct EditResult {
        bool Done = false;
        TxmlNode* Added = nullptr;
    };

    // Reads the file into a new document; why it cannot be used, or empty. Missing: a null document.
    QString ReadFile(std::unique_ptr<TxmlNode>& Document, QByteArray& Bytes) const;
    // Reads the file again before a change and takes in what changed there (true then); raises when it
    // cannot be read.
    bool Refresh();
    // Takes the fresh document in, keeping every listed element that is still there, with the attributes
    // this program changed in it since the file last held it.
    void Adopt(std::unique_ptr<TxmlNode> Fresh);
    // A listed element's attributes as the file last held them (its present ones if the file never did).
    TStrAttrHash AsRead(const TxmlNode* Server) const;
    // Notes each listed element's attributes as the file holds them now.
    void RememberAsRead();
    // One change: under the file's lock, the file is read again and Edit applied (Edit saves); then OnChange
    // runs once. Returns the element Edit added.
    TxmlNode* Change(const std::function<EditResult()>& Edit);
    // Writes the document; the lock is held.
    void Write();
    TxmlNode* ServersElement() const;
    int IndexOf(const TxmlNode* Server) const;
    void Changed(TxmlNode* Added);

    QString FFileName;
    QString FProblem;
    bool FUnread = false; // the file could not be read: the document does not hold it
    std::chrono::milliseconds FLockWait = DefaultLockWait;
    std::unique_ptr<TxmlNode> FDocument;
    QByteArray FLastText; // the file's text as last read or written
    struct Entry {
        std::shared_ptr<const int> Token;
        std::weak_ptr<TDBConnectProperties> Connect;
        std::optional<TStrAttrHash> AsRead; // the element's attributes as the file last held them
    };
    std::unordered_map<const TxmlNode*, Entry> FEntries;
};
