#include "database/ServerList.h"

#include "foundation/Exceptions.h"
#include "foundation/FileLock.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ServersName = QStringLiteral("servers");
const QString ServerName = QStringLiteral("server");

bool IsServer(const TxmlNode* Node) {
    return Node->NodeType() == xnText && Node->IsName(ServerName);
}

// A document read from a file that should hold a server list but holds something else: text outside any
// element, or elements of which none is "servers".
bool HoldsSomethingElse(const TxmlNode& Document) {
    if (!Document.Value().trimmed().isEmpty()) return true;
    for (int i = 0; i < Document.Count(); ++i)
        if (Document.GetNodes(i)->NodeType() != xnComment) return true;
    return false;
}

// An element's attributes with their values as the document reads them, in order. Names compare as the
// document compares them: of two of one name, the first counts.
TStrAttrHash AttributesOf(const TxmlNode* Node) {
    TStrAttrHash attributes;
    const TStrAttrHash* stored = Node->Attributes();
    for (int i = 0; stored && i < stored->Count(); ++i) {
        const QString name = stored->GetItem(i).Name;
        attributes.Add(name, Node->GetAttr(name));
    }
    return attributes;
}

// What makes an element of a fresh read the same listed database as one read before: its path and its
// class (compared without regard to case, as the class registry does). A hand edit that adds, removes or
// reorders other attributes keeps the element, and with it the database's connection.
QString Identity(const TStrAttrHash& Attributes) {
    return ServerList::ServerPath(Attributes.Get(ServerName)) + u'\x1f' +
           Attributes.Get(QStringLiteral("class")).toCaseFolded();
}

// Whether two elements hold the same attributes, names and values as written, in the same order.
bool SameAttributes(const TStrAttrHash& A, const TStrAttrHash& B) {
    if (A.Count() != B.Count()) return false;
    for (int i = 0; i < A.Count(); ++i)
        if (A.GetItem(i).Name != B.GetItem(i).Name || A.GetItem(i).Value != B.GetItem(i).Value) return false;
    return true;
}

// What was changed in an element's attributes from Before to After: the values set or added, and the
// names taken away.
struct AttributeEdits {
    TStrAttrHash Set;
    QStringList Removed;
};

AttributeEdits EditsBetween(const TStrAttrHash& Before, const TStrAttrHash& After) {
    AttributeEdits edits;
    for (int i = 0; i < After.Count(); ++i) {
        const TAttrRec& now = After.GetItem(i);
        const int was = Before.IndexOf(now.Name);
        if (After.IndexOf(now.Name) == i && (was < 0 || Before.GetItem(was).Value != now.Value))
            edits.Set.Add(now.Name, now.Value);
    }
    for (int i = 0; i < Before.Count(); ++i)
        if (After.IndexOf(Before.GetItem(i).Name) < 0) edits.Removed << Before.GetItem(i).Name;
    return edits;
}

void ApplyEdits(TxmlNode* Node, const AttributeEdits& Edits) {
    for (int i = 0; i < Edits.Set.Count(); ++i)
        Node->SetAttr(Edits.Set.GetItem(i).Name, Edits.Set.GetItem(i).Value);
    if (Edits.Removed.isEmpty() || !Node->Attributes()) return;
    const TStrAttrHash attributes = AttributesOf(Node);
    Node->Attributes()->Clear();
    for (int i = 0; i < attributes.Count(); ++i)
        if (!Edits.Removed.contains(attributes.GetItem(i).Name, Qt::CaseInsensitive))
            Node->SetAttr(attributes.GetItem(i).Name, attributes.GetItem(i).Value);
}

// What the user is told about a file that cannot be read (Reason: why), at start-up and at each change.
QString UnreadableText(const QString& FileName, const QString& Reason) {
    return QStringLiteral("The list of databases \"%1\" could not be read: %2.\nThe file is left as it is, "
                          "and no change to the list is saved until it can be read.")
        .arg(FileName, Reason);
}

// What the user is told about a list that reads but cannot be written back (Reason: the writer's error),
// at start-up and at each change.
QString UnsavableText(const QString& FileName, const QString& Reason) {
    return QStringLiteral("The list of databases \"%1\" cannot be saved as it was read. %2.\nMend that in "
                          "the file, or move the file away; until then no database can be added to the list "
                          "or removed from it.")
        .arg(FileName, Reason);
}

// What the user is told when the list cannot be written (Reason: the system's).
QString UnwritableText(const QString& FileName, const QString& Reason) {
    return QStringLiteral("The list of databases \"%1\" could not be saved: %2.\nThe file is left as it was, "
                          "and the change was not made.")
        .arg(FileName, Reason);
}

} // namespace

ServerList::ServerList(QString FileName)
    : FFileName(std::move(FileName)), FDocument(std::make_unique<TxmlNode>(QStringLiteral("Root"))) {}

ServerList::~ServerList() = default;

QString ServerList::ServerPath(const QString& FileName) {
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

QString ServerList::ReadFile(std::unique_ptr<TxmlNode>& Document, QByteArray& Bytes) const {
    Document = nullptr;
    QString error;
    switch (ReadRegularFile(FFileName, Bytes, error)) {
    case TReadFileResult::Missing:
        return QString();
    case TReadFileResult::Failed:
        return error;
    case TReadFileResult::Read:
        break;
    }
    TxmlParser parser;
    parser.LoadFromData(Bytes);
    std::unique_ptr<TxmlNode> document = parser.TakeRoot();
    // The list is always written with its element, so head lines alone are what a cut leaves.
    if (parser.Verdict().Kind != TxmlReadVerdict::Whole) return parser.Verdict().Why;
    if (!document->FindNode(ServersName) && HoldsSomethingElse(*document))
        return QStringLiteral("it holds something other than a list of databases");
    Document = std::move(document);
    return QString();
}

void ServerList::Read() {
    std::unique_ptr<TxmlNode> document;
    QByteArray bytes;
    const QString problem = ReadFile(document, bytes);
    FEntries.clear();
    FDocument = document ? std::move(document) : std::make_unique<TxmlNode>(QStringLiteral("Root"));
    FLastText = bytes;
    FProblem.clear();
    FUnread = !problem.isEmpty();
    if (FUnread) {
        FDocument->Clear();
        FProblem = UnreadableText(FFileName, problem);
        return;
    }
    // A list that reads but cannot be written back would refuse every change: that is told now, once.
    try {
        FDocument->SaveToData();
    } catch (const ExmlTreeError& e) {
        FProblem = UnsavableText(FFileName, e.Message());
    }
    RememberAsRead();
}

bool ServerList::Refresh() {
    std::unique_ptr<TxmlNode> fresh;
    QByteArray bytes;
    const QString problem = ReadFile(fresh, bytes);
    if (!problem.isEmpty()) {
        FProblem = UnreadableText(FFileName, problem);
        throw Exception(FProblem);
    }
    const bool wasUnread = FUnread;
    FProblem.clear();
    FUnread = false;
    // A missing file holds no news; an unchanged one neither.
    if (!fresh || (!wasUnread && bytes == FLastText)) return false;
    FLastText = bytes;
    Adopt(std::move(fresh));
    return true;
}

void ServerList::Adopt(std::unique_ptr<TxmlNode> Fresh) {
    // The listed elements of the old document, free to be taken over by one of the same database, each
    // with its attributes and its identity as the file last held it.
    struct Old {
        std::unique_ptr<TxmlNode> Node;
        TStrAttrHash Read;
        QString Key; // empty for what is not a server element: no fresh element matches it
        bool Taken = false;
    };
    std::vector<Old> pool;
    std::unique_ptr<TxmlNode> oldServers;
    if (TxmlNode* servers = ServersElement()) {
        oldServers = servers->Detach();
        while (oldServers->Count() > 0) {
            Old old;
            old.Node = oldServers->GetNodes(0)->Detach();
            if (IsServer(old.Node.get())) {
                old.Read = AsRead(old.Node.get());
                old.Key = Identity(old.Read);
            }
            pool.push_back(std::move(old));
        }
    }
    // Each fresh element takes over the old one that the file held just so, failing that the first one left
    // of the same database: a database listed twice by hand keeps each copy's element, and this program's
    // changes to it, on that copy, however the file reorders the copies or drops one.
    struct Incoming {
        int At; // among the fresh list's children
        TxmlNode* Node;
        TStrAttrHash Read;
        QString Key;
        Old* Match = nullptr;
    };
    std::vector<Incoming> incoming;
    TxmlNode* freshServers = Fresh->FindNode(ServersName);
    for (int i = 0; freshServers && i < freshServers->Count(); ++i) {
        TxmlNode* node = freshServers->GetNodes(i);
        if (!IsServer(node)) continue;
        TStrAttrHash read = AttributesOf(node);
        QString key = Identity(read);
        incoming.push_back({i, node, std::move(read), std::move(key)});
    }
    const auto match = [&](bool asRead) {
        for (Incoming& element : incoming) {
            if (element.Match) continue;
            for (Old& old : pool) {
                if (old.Taken || old.Key != element.Key ||
                    (asRead && !SameAttributes(old.Read, element.Read)))
                    continue;
                element.Match = &old;
                old.Taken = true;
                break;
            }
        }
    };
    match(true);
    match(false);
    for (Incoming& element : incoming) {
        TxmlNode* kept = element.Node;
        if (Old* old = element.Match) {
            // The old element stays, with its token and connection. It takes what the file holds now, and
            // what this program changed in it since it last read the file is made again over that.
            const AttributeEdits mine = EditsBetween(old->Read, AttributesOf(old->Node.get()));
            kept = old->Node.get();
            kept->Assign(element.Node);
            ApplyEdits(kept, mine);
            freshServers->Add(std::move(old->Node));
            freshServers->Move(freshServers->Count() - 1, element.At);
            freshServers->Delete(element.At + 1);
        }
        FEntries[kept].AsRead = std::move(element.Read);
    }
    // The document's root stays; its top-level elements become the fresh ones.
    FDocument->Clear();
    while (Fresh->Count() > 0)
        FDocument->Add(Fresh->GetNodes(0)->Detach());
    // What was not taken over goes, and with it its token, connection and edits.
    for (const Old& old : pool)
        if (old.Node) FEntries.erase(old.Node.get());
    pool.clear();
    oldServers = nullptr;
}

TStrAttrHash ServerList::AsRead(const TxmlNode* Server) const {
    const auto entry = FEntries.find(Server);
    return entry != FEntries.end() && entry->second.AsRead ? *entry->second.AsRead : AttributesOf(Server);
}

void ServerList::RememberAsRead() {
    for (const TxmlNode* server : Servers())
        FEntries[server].AsRead = AttributesOf(server);
}

TxmlNode* ServerList::ServersElement() const {
    return FDocument->FindNode(ServersName);
}

std::vector<TxmlNode*> ServerList::Servers() const {
    std::vector<TxmlNode*> servers;
    const TxmlNode* list = ServersElement();
    for (int i = 0; list && i < list->Count(); ++i)
        if (IsServer(list->GetNodes(i))) servers.push_back(list->GetNodes(i));
    return servers;
}

TxmlNode* ServerList::Find(const QString& FileName) const {
    const QString path = ServerPath(FileName);
    for (TxmlNode* server : Servers())
        if (ServerPath(server->GetAttr(ServerName)) == path) return server;
    return nullptr;
}

void ServerList::Save() {
    Change([this]() -> EditResult {
        // An empty list is written with its element too: head lines alone read as a file cut short.
        if (!ServersElement()) FDocument->Add(ServersName);
        Write();
        return {};
    });
}

void ServerList::Write() {
    if (FUnread) throw Exception(FProblem);
    QByteArray text;
    try {
        text = FDocument->SaveToData();
    } catch (const ExmlTreeError& e) {
        throw Exception(UnsavableText(FFileName, e.Message()));
    }
    QString error;
    if (!WriteFileWhole(FFileName, text, error)) throw Exception(UnwritableText(FFileName, error));
    FLastText = text;
    RememberAsRead();
}

TxmlNode* ServerList::Change(const std::function<EditResult()>& Edit) {
    bool news = false;
    EditResult edit;
    try {
        const FileLock lock(FFileName, FLockWait);
        news = Refresh();
        edit = Edit();
    } catch (...) {
        // What the file held when read again is shown even when the change itself failed.
        if (news) Changed(nullptr);
        throw;
    }
    if (edit.Done || news) Changed(edit.Added);
    return edit.Added;
}

void ServerList::Changed(TxmlNode* Added) {
    if (OnChange) OnChange(Added);
}

TxmlNode* ServerList::Add(const QString& FileName, const QString& ClassName) {
    if (FileName.isEmpty()) throw Exception(QStringLiteral("No database file was given"));
    return Change([&]() -> EditResult {
        if (Find(FileName)) return {};
        TxmlNode* servers = ServersElement();
        const bool madeServers = !servers;
        if (madeServers) servers = FDocument->Add(ServersName);
        TxmlNode* server = servers->Add(ServerName);
        server->SetAttr(QStringLiteral("class"), ClassName);
        server->SetAttr(ServerName, ServerPath(FileName));
        try {
            Write();
        } catch (...) {
            (madeServers ? servers : server)->Remove();
            throw;
        }
        return {true, server};
    });
}

void ServerList::Remove(TxmlNode* Server) {
    if (!Server) return;
    // Found by address among the children before the element is touched, so a stray pointer is refused.
    Assert(IndexOf(Server) >= 0, QStringLiteral("The server element is not in the server list"),
           "ServerList");
    const TxmlNodeRef kept(Server);
    const QString path = ServerPath(Server->GetAttr(ServerName));
    Change([&]() -> EditResult {
        // The same element when the file still lists it; else the first one of the same path.
        TxmlNode* target = kept.Get();
        if (!target || IndexOf(target) < 0) target = Find(path);
        if (!target) return {}; // gone from the file already
        TxmlNode* servers = ServersElement();
        const int index = IndexOf(target);
        std::unique_ptr<TxmlNode> detached = target->Detach();
        try {
            Write();
        } catch (...) {
            servers->Add(std::move(detached));
            servers->Move(servers->Count() - 1, index);
            throw;
        }
        FEntries.erase(target);
        return {true, nullptr};
    });
}

int ServerList::IndexOf(const TxmlNode* Server) const {
    const TxmlNode* servers = ServersElement();
    for (int i = 0; Server && servers && i < servers->Count(); ++i)
        if (servers->GetNodes(i) == Server) return i;
    return -1;
}

std::weak_ptr<const void> ServerList::Token(const TxmlNode* Server) {
    if (IndexOf(Server) < 0) return {};
    std::shared_ptr<const int>& token = FEntries[Server].Token;
    if (!token) token = std::make_shared<const int>(0);
    return token;
}

std::shared_ptr<TDBConnectProperties> ServerList::Connect(const TxmlNode* Server) const {
    const auto entry = FEntries.find(Server);
    return entry == FEntries.end() ? nullptr : entry->second.Connect.lock();
}

void ServerList::SetConnect(const TxmlNode* Server, const std::shared_ptr<TDBConnectProperties>& Connect) {
    if (IndexOf(Server) >= 0) FEntries[Server].Connect = Connect;
}
