#include "database/dmProject.h"

#include "foundation/Exceptions.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/XMLIni.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

TProjectData* ProjectData = nullptr;
std::shared_ptr<IMessageBus> ProjectMessageBus;

const std::array<const char*, 4> SQLEditImageNames = {"sqlrun", "show_null", "refresh", "structure"};
const std::array<const char*, 14> TreeImageNames = {
    "database",      "database_disabled", "table",      "view",      "index",  "column", "field_binary",
    "field_numeric", "field_text",        "field_date", "field_key", "folder", "server", "index_column"};

namespace {

const QString ServersFileName = QStringLiteral("servers.xml");

TWizardRunner& WizardRunner() {
    static TWizardRunner runner;
    return runner;
}

// The path as the server list keeps it: absolute, without "." and ".." parts. Paths compare exactly.
QString ServerPath(const QString& FileName) {
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

// A document read from a file that should hold a server list but holds something else: text outside any
// element, or elements of which none is "servers". Declarations and comments alone are an empty list.
bool HoldsSomethingElse(TxmlNode& Document) {
    if (!Document.Value().trimmed().isEmpty()) return true;
    for (int i = 0; i < Document.Count(); ++i)
        if (Document.GetNodes(i)->NodeType() != xnComment) return true;
    return false;
}

} // namespace

TProjectData::TProjectData(const QString& SchemeFolder)
    : ilSQLEdit(16), ilTree(16), FSchemeFolder(SchemeFolder) {}

TProjectData::~TProjectData() {
    DataModuleDestroy();
}

std::shared_ptr<IMessageBus> TProjectData::Bus() const {
    return FBus;
}

void TProjectData::DataModuleCreate() {
    ProjectData = this;
    FXMLPath =
        FSchemeFolder.isEmpty() ? GetExeFolder() + QStringLiteral("XML/") : IncludeSlash(FSchemeFolder);
    FDataPath = IncludeSlash(GetAppDataFolder()) + QStringLiteral("Marquellion/") + ProductName + u'/';
    FBus = std::make_shared<TMessageBus>();
    ProjectMessageBus = FBus;
    InitScheme();
    if (XMLScheme.isEmpty()) XMLScheme = ProductName;
    Assert(!XMLScheme.isEmpty(), QStringLiteral("Assertion failure"), "dmProject");
    QDir().mkpath(FDataPath); // a failure shows at the first save
    // A missing or unreadable scheme is an empty one: the tree then shows its roots only.
    try {
        FXML = LoadXMLFile(FXMLPath + XMLScheme + QStringLiteral(".xml"));
    } catch (const Exception&) {
        FXML = std::make_unique<TxmlNode>(QStringLiteral("Root"));
    }
    ReadServers();
    ReadDesktop();
    LoadImages();
}

void TProjectData::ReadServers() {
    const QString fileName = FDataPath + ServersFileName;
    try {
        FServers = LoadXMLFile(fileName);
        if (!ServersElement() && HoldsSomethingElse(*FServers))
            FServersProblem = QStringLiteral("The file \"%1\" holds no server list.").arg(fileName);
    } catch (const Exception& e) {
        FServers = std::make_unique<TxmlNode>(QStringLiteral("Root"));
        FServersProblem = e.Message();
    }
    if (!FServersProblem.isEmpty()) {
        FServers->Clear();
        FServersProblem =
            QStringLiteral("The list of databases could not be read: %1\nThe file is left as it is "
                           "and no change to the list is saved until it can be read.")
                .arg(FServersProblem);
    }
}

// The settings store reads "desktop.xml"; a file that cannot be read gives an empty store that writes
// into memory only, so the user's file is never replaced by defaults.
void TProjectData::ReadDesktop() {
    try {
        FDesktopIni = std::make_shared<TXMLIni>(FDataPath + QStringLiteral("desktop.xml"));
    } catch (const Exception&) {
        FDesktopBuffer = std::make_unique<QBuffer>();
        FDesktopBuffer->open(QIODevice::ReadWrite);
        FDesktopIni = std::make_shared<TXMLIni>(FDesktopBuffer.get());
    }
}

void TProjectData::LoadImages() {
    for (const char* name : SQLEditImageNames)
        ilSQLEdit.Add(QString::fromLatin1(name), QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
    for (const char* name : TreeImageNames)
        ilTree.Add(QString::fromLatin1(name), QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
}

void TProjectData::DataModuleDestroy() {
    if (ProjectMessageBus == FBus) ProjectMessageBus = nullptr;
    FDesktopIni = nullptr;
    FDesktopBuffer = nullptr;
    FXML = nullptr;
    FServerEntries.clear();
    FServers = nullptr;
    FBus = nullptr;
    if (ProjectData == this) ProjectData = nullptr;
}

TxmlNode* TProjectData::ServersElement() const {
    return FServers ? FServers->FindNode(QStringLiteral("servers")) : nullptr;
}

void TProjectData::SaveServers() {
    if (!FServersProblem.isEmpty()) throw Exception(FServersProblem);
    FServers->SaveToFile(FDataPath + ServersFileName);
}

TxmlNode* TProjectData::FindDatabase(const QString& FileName) const {
    TxmlNode* servers = ServersElement();
    if (!servers) return nullptr;
    const QString path = ServerPath(FileName);
    for (int i = 0; i < servers->Count(); ++i) {
        TxmlNode* server = servers->GetNodes(i);
        if (server->NodeType() == xnText && server->IsName(QStringLiteral("server")) &&
            ServerPath(server->GetAttr(QStringLiteral("server"))) == path)
            return server;
    }
    return nullptr;
}

TxmlNode* TProjectData::AddDatabase(const QString& FileName) {
    if (FileName.isEmpty()) throw Exception(QStringLiteral("No database file was given"));
    if (FindDatabase(FileName)) return nullptr;
    TxmlNode* servers = ServersElement();
    const bool madeServers = !servers;
    if (madeServers) servers = FServers->Add(QStringLiteral("servers"));
    TxmlNode* server = servers->Add(QStringLiteral("server"));
    server->SetAttr(QStringLiteral("class"), DefaultServerClass());
    server->SetAttr(QStringLiteral("server"), ServerPath(FileName));
    try {
        SaveServers();
    } catch (...) {
        (madeServers ? servers : server)->Remove();
        throw;
    }
    FBus->Publish(QStringLiteral("servers.change"), ObjectToVariant(server));
    return server;
}

void TProjectData::RemoveServer(TxmlNode* Server) {
    if (!Server) return;
    TxmlNode* servers = ServersElement();
    // Found by address among the children before the element is touched, so a stray pointer is refused.
    const int index = ServerIndex(Server);
    Assert(index >= 0, QStringLiteral("The server element is not in the server list"), "dmProject");
    std::unique_ptr<TxmlNode> detached = Server->Detach();
    try {
        SaveServers();
    } catch (...) {
        servers->Add(std::move(detached));
        servers->Move(servers->Count() - 1, index);
        throw;
    }
    FServerEntries.erase(Server);
    detached = nullptr;
    FBus->Publish(QStringLiteral("servers.change"));
}

int TProjectData::ServerIndex(const TxmlNode* Server) const {
    const TxmlNode* servers = ServersElement();
    for (int i = 0; servers && i < servers->Count(); ++i)
        if (servers->GetNodes(i) == Server) return i;
    return -1;
}

std::weak_ptr<const void> TProjectData::ServerToken(const TxmlNode* Server) {
    if (ServerIndex(Server) < 0) return {};
    std::shared_ptr<const int>& token = FServerEntries[Server].Token;
    if (!token) token = std::make_shared<const int>(0);
    return token;
}

std::shared_ptr<TDBConnectProperties> TProjectData::ServerConnect(const TxmlNode* Server) const {
    const auto entry = FServerEntries.find(Server);
    return entry == FServerEntries.end() ? nullptr : entry->second.Connect.lock();
}

void TProjectData::SetServerConnect(const TxmlNode* Server,
                                    const std::shared_ptr<TDBConnectProperties>& Connect) {
    if (ServerIndex(Server) >= 0) FServerEntries[Server].Connect = Connect;
}

int ImageIndexByName(const IconList& ImageList, const QString& Name) {
    return ImageList.IndexOf(Name);
}

void SetWizardRunner(TWizardRunner Runner) {
    WizardRunner() = std::move(Runner);
}

bool TProjectData::RunWizard(TxmlNode* Root, TCustomProperties* AProperties) {
    if (!WizardRunner())
        throw Exception(QStringLiteral("The wizard is not available: no wizard runner is registered"));
    return WizardRunner()(Root, AProperties);
}
