#include "database/dmProject.h"

#include "database/ServerList.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBus.h"
#include "foundation/ProductName.h"
#include "foundation/XMLIni.h"
#include "foundation/xFileUtil.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QDir>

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
    FServerList = std::make_unique<ServerList>(FDataPath + ServersFileName);
    FServerList->Read();
    FServerList->OnChange = [this](TxmlNode* Added) {
        FBus->Publish(QStringLiteral("servers.change"), Added ? ObjectToVariant(Added) : QVariant());
    };
}

// The settings store reads "desktop.xml". A file that cannot be read whole (a folder in its place, no
// permission, text the reader stops in, a file cut short) gives an empty store that is never flushed, so the
// user's file is never replaced by defaults; DesktopProblem() says why.
void TProjectData::ReadDesktop() {
    const QString fileName = FDataPath + QStringLiteral("desktop.xml");
    QString problem;
    try {
        auto ini = std::make_shared<TXMLIni>(fileName);
        // The window always writes its element, so head lines alone are what a cut leaves.
        if (ini->Verdict().Kind != TxmlReadVerdict::Whole) problem = ini->Verdict().Why;
        FDesktopIni = std::move(ini);
    } catch (const Exception&) {
        // The store reports every failure in the same general words; the system tells the reason.
        QByteArray bytes;
        if (ReadRegularFile(fileName, bytes, problem) != TReadFileResult::Failed || problem.isEmpty())
            problem = QStringLiteral("the file could not be opened");
    }
    if (problem.isEmpty()) return;
    FDesktopProblem =
        QStringLiteral("The desktop settings file \"%1\" could not be read: %2.\nIt is left as it "
                       "is, and the window layout is not saved until it can be read.")
            .arg(fileName, problem);
    FDesktopBuffer = std::make_unique<QBuffer>();
    FDesktopBuffer->open(QIODevice::ReadWrite);
    FDesktopIni = std::make_shared<TXMLIni>(FDesktopBuffer.get());
    FDesktopIni->SetReadOnly(true);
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
    FServerList = nullptr;
    FBus = nullptr;
    if (ProjectData == this) ProjectData = nullptr;
}

TxmlNode* TProjectData::Servers() const {
    return FServerList ? FServerList->Document() : nullptr;
}

const QString& TProjectData::ServersProblem() const {
    return FServerList->Problem();
}

void TProjectData::SaveServers() {
    FServerList->Save();
}

TxmlNode* TProjectData::FindDatabase(const QString& FileName) const {
    return FServerList->Find(FileName);
}

TxmlNode* TProjectData::AddDatabase(const QString& FileName) {
    return FServerList->Add(FileName, DefaultServerClass());
}

void TProjectData::RemoveServer(TxmlNode* Server) {
    FServerList->Remove(Server);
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
