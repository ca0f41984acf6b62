#include "database/ServerList.h"

#include "foundation/Exceptions.h"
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
// element, or elements of which none is "servers". Declarations and comments alone are an empty list.
bool HoldsSomethingElse(const TxmlNode& Document) {
    if (!Document.Value().trimmed().isEmpty()) return true;
    for (int i = 0; i < Document.Count(); ++i)
        if (Document.GetNodes(i)->NodeType() != xnComment) return true;
    return false;
}

// What makes two elements the same listed database: name, attributes and value, for an element without
// children. One with children is never taken for another.
QString Identity(const TxmlNode* Node) {
    if (Node->Count() > 0) return QString();
    QString key = Node->Name() + u'\x1f' + Node->Value();
    if (const TStrAttrHash* attr = Node->Attributes())
        for (int i = 0; i < attr->Count(); ++i)
            key += u'\x1f' + attr->GetItem(i).Name + u'=' + attr->GetItem(i).Value;
    return key;
}

// What the user is told about a file that cannot be read (Reason: why), at start-up and at each change.
QString UnreadableText(const QString& Reason) {
    return QStringLiteral("The list of databases could not be read: %1\nThe file is left as it is and no "
                          "change to the list is saved until it can be read.")
        .arg(Reason);
}

} // namespace

TServerList::TServerList(QString FileName)
    : FFileName(std::move(FileName)), FDocument(std::make_unique<TxmlNode>(QStringLiteral("Root"))) {}

TServerList::~TServerList() = default;

QString TServerList::ServerPath(const QString& FileName) {
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

QString TServerList::ReadFile(std::unique_ptr<TxmlNode>& Document, QByteArray& Bytes) const {
    Document = nullptr;
    QString error;
    switch (ReadRegularFile(FFileName, Bytes, error)) {
    case TReadFileResult::Missing:
        return QString();
    case TReadFileResult::Failed:
        return QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, error);
    case TReadFileResult::Read:
        break;
    }
    TxmlParser parser;
    parser.LoadFromData(Bytes);
    std::unique_ptr<TxmlNode> document = parser.TakeRoot();
    if (!parser.ReadWhole())
        return QStringLiteral("The file \"%1\" could not be read to its end.").arg(FFileName);
    if (!document->FindNode(ServersName) && HoldsSomethingElse(*document))
        return QStringLiteral("The file \"%1\" holds no server list.").arg(FFileName);
    Document = std::move(document);
    return QString();
}

void TServerList::Read() {
    std::unique_ptr<TxmlNode> document;
    QByteArray bytes;
    const QString problem = ReadFile(document, bytes);
    FEntries.clear();
    FDocument = document ? std::move(document) : std::make_unique<TxmlNode>(QStringLiteral("Root"));
    FLastText = bytes;
    FProblem.clear();
    if (!problem.isEmpty()) {
        FDocument->Clear();
        FProblem = UnreadableText(problem);
    }
}

void TServerList::Refresh() {
    std::unique_ptr<TxmlNode> fresh;
    QByteArray bytes;
    const QString problem = ReadFile(fresh, bytes);
    if (!problem.isEmpty()) {
        FProblem = UnreadableText(problem);
        throw Exception(FProblem);
    }
    const bool hadProblem = !FProblem.isEmpty();
    FProblem.clear();
    // A missing file holds no news; an unchanged one neither.
    if (!fresh || (!hadProblem && bytes == FLastText)) return;
    FLastText = bytes;
    Adopt(std::move(fresh));
    Changed(nullptr);
}

void TServerList::Adopt(std::unique_ptr<TxmlNode> Fresh) {
    // The listed elements of the old document, free to be taken over by an equal one of the fresh one.
    std::vector<std::unique_ptr<TxmlNode>> pool;
    std::unique_ptr<TxmlNode> oldServers;
    if (TxmlNode* servers = ServersElement()) {
        oldServers = servers->Detach();
        while (oldServers->Count() > 0)
            pool.push_back(oldServers->GetNodes(0)->Detach());
    }
    TxmlNode* freshServers = Fresh->FindNode(ServersName);
    if (freshServers) {
        for (int i = 0; i < freshServers->Count(); ++i) {
            TxmlNode* node = freshServers->GetNodes(i);
            if (!IsServer(node)) continue;
            const QString key = Identity(node);
            if (key.isEmpty()) continue;
            for (auto& old : pool) {
                if (!old || !IsServer(old.get()) || Identity(old.get()) != key) continue;
                freshServers->Add(std::move(old));
                freshServers->Move(freshServers->Count() - 1, i);
                freshServers->Delete(i + 1);
                break;
            }
        }
    }
    // The document's root stays; its top-level elements become the fresh ones.
    FDocument->Clear();
    while (Fresh->Count() > 0)
        FDocument->Add(Fresh->GetNodes(0)->Detach());
    // What was not taken over goes, and with it its token and connection.
    for (const auto& old : pool)
        if (old) FEntries.erase(old.get());
    pool.clear();
    oldServers = nullptr;
}

TxmlNode* TServerList::ServersElement() const {
    return FDocument->FindNode(ServersName);
}

std::vector<TxmlNode*> TServerList::Servers() const {
    std::vector<TxmlNode*> servers;
    const TxmlNode* list = ServersElement();
    for (int i = 0; list && i < list->Count(); ++i)
        if (IsServer(list->GetNodes(i))) servers.push_back(list->GetNodes(i));
    return servers;
}

TxmlNode* TServerList::Find(const QString& FileName) const {
    const QString path = ServerPath(FileName);
    for (TxmlNode* server : Servers())
        if (ServerPath(server->GetAttr(ServerName)) == path) return server;
    return nullptr;
}

void TServerList::Save() {
    if (!FProblem.isEmpty()) throw Exception(FProblem);
    FLastText = FDocument->SaveToFile(FFileName);
}

void TServerList::Changed(TxmlNode* Added) {
    if (OnChange) OnChange(Added);
}

TxmlNode* TServerList::Add(const QString& FileName, const QString& ClassName) {
    if (FileName.isEmpty()) throw Exception(QStringLiteral("No database file was given"));
    Refresh();
    if (Find(FileName)) return nullptr;
    TxmlNode* servers = ServersElement();
    const bool madeServers = !servers;
    if (madeServers) servers = FDocument->Add(ServersName);
    TxmlNode* server = servers->Add(ServerName);
    server->SetAttr(QStringLiteral("class"), ClassName);
    server->SetAttr(ServerName, ServerPath(FileName));
    try {
        Save();
    } catch (...) {
        (madeServers ? servers : server)->Remove();
        throw;
    }
    Changed(server);
    return server;
}

void TServerList::Remove(TxmlNode* Server) {
    if (!Server) return;
    // Found by address among the children before the element is touched, so a stray pointer is refused.
    Assert(IndexOf(Server) >= 0, QStringLiteral("The server element is not in the server list"),
           "ServerList");
    const TxmlNodeRef kept(Server);
    const QString path = ServerPath(Server->GetAttr(ServerName));
    Refresh();
    // The same element when the file still lists it unchanged; else the first one of the same path.
    TxmlNode* target = kept.Get();
    if (!target || IndexOf(target) < 0) target = Find(path);
    if (!target) return; // gone from the file already; Refresh reported the change
    TxmlNode* servers = ServersElement();
    const int index = IndexOf(target);
    std::unique_ptr<TxmlNode> detached = target->Detach();
    try {
        Save();
    } catch (...) {
        servers->Add(std::move(detached));
        servers->Move(servers->Count() - 1, index);
        throw;
    }
    FEntries.erase(target);
    detached = nullptr;
    Changed(nullptr);
}

int TServerList::IndexOf(const TxmlNode* Server) const {
    const TxmlNode* servers = ServersElement();
    for (int i = 0; Server && servers && i < servers->Count(); ++i)
        if (servers->GetNodes(i) == Server) return i;
    return -1;
}

std::weak_ptr<const void> TServerList::Token(const TxmlNode* Server) {
    if (IndexOf(Server) < 0) return {};
    std::shared_ptr<const int>& token = FEntries[Server].Token;
    if (!token) token = std::make_shared<const int>(0);
    return token;
}

std::shared_ptr<TDBConnectProperties> TServerList::Connect(const TxmlNode* Server) const {
    const auto entry = FEntries.find(Server);
    return entry == FEntries.end() ? nullptr : entry->second.Connect.lock();
}

void TServerList::SetConnect(const TxmlNode* Server, const std::shared_ptr<TDBConnectProperties>& Connect) {
    if (IndexOf(Server) >= 0) FEntries[Server].Connect = Connect;
}
