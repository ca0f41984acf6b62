#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TDBConnectProperties;
class TxmlNode;

// The list of database files the user keeps: the "server" elements under "servers" in "servers.xml".
//
// The file may be changed by another running copy of the program or by hand while this one runs, so every
// change reads the file again first and is applied to what the file holds then; elements that are still
// there keep their identity (and with it their token and connection), the others go. A file that exists
// but cannot be read whole (no permission, a folder, text the reader stops in, something that is not a
// server list) is never saved over: Problem() tells why, and every change raises it until the file can be
// read again. A missing file holds no news: the list keeps what it has.
//
// For each listed element the list also keeps a token that lives as long as the element is listed, and
// the connection made for it, so a reload of the tree finds the same connection again.
class TServerList {
public:
    explicit TServerList(QString FileName);
    ~TServerList();
    TServerList(const TServerList&) = delete;
    TServerList& operator=(const TServerList&) = delete;

    // Runs after every change of the list: with the new element after an add, with null after a removal or
    // when reading the file again brought changes made elsewhere.
    std::function<void(TxmlNode* Added)> OnChange;

    // Reads the file (at start-up). A file that cannot be read leaves the list empty and sets Problem().
    void Read();
    const QString& FileName() const { return FFileName; }
    // Why the file could not be read; empty when it was read whole (or was missing).
    const QString& Problem() const { return FProblem; }
    // The document's root (its top-level elements are its children).
    TxmlNode* Document() const { return FDocument.get(); }
    // The "server" elements under "servers", in order.
    std::vector<TxmlNode*> Servers() const;
    // The listed element whose path is FileName's absolute path; null when none.
    TxmlNode* Find(const QString& FileName) const;

    // Adds FileName (made absolute) with the class ClassName, unless the file, read again, lists it
    // already: then null. Saves at once; a failed save takes the element out again and raises.
    TxmlNode* Add(const QString& FileName, const QString& ClassName);
    // Removes a listed element: the same element if the file still lists it, else the one of the same
    // path; nothing when the file no longer lists that path. A failed save puts it back and raises. An
    // element that is not in the list raises EAssertionFailed; null does nothing.
    void Remove(TxmlNode* Server);
    // Writes the document, atomically; raises Problem() when the file could not be read.
    void Save();

    // A token that lives as long as Server is listed; an expired one for anything else.
    std::weak_ptr<const void> Token(const TxmlNode* Server);
    // The connection made for Server while it is listed and something still holds the connection.
    std::shared_ptr<TDBConnectProperties> Connect(const TxmlNode* Server) const;
    void SetConnect(const TxmlNode* Server, const std::shared_ptr<TDBConnectProperties>& Connect);

    // The path as the list keeps it: absolute, without "." and ".." parts. Paths compare exactly.
    static QString ServerPath(const QString& FileName);

private:
    // Reads the file into a new document; the reason it cannot be used, or empty. Missing: a null document.
    QString ReadFile(std::unique_ptr<TxmlNode>& Document, QByteArray& Bytes) const;
    // Reads the file again before a change and takes in what changed there; raises when it cannot be read.
    void Refresh();
    // Takes the fresh document in, keeping every listed element that is the same in both.
    void Adopt(std::unique_ptr<TxmlNode> Fresh);
    TxmlNode* ServersElement() const;
    int IndexOf(const TxmlNode* Server) const;
    void Changed(TxmlNode* Added);

    QString FFileName;
    QString FProblem;
    std::unique_ptr<TxmlNode> FDocument;
    QByteArray FLastText; // the file's text as last read or written
    struct TEntry {
        std::shared_ptr<const int> Token;
        std::weak_ptr<TDBConnectProperties> Connect;
    };
    std::unordered_map<const TxmlNode*, TEntry> FEntries;
};
