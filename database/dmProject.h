#pragma once

#include "foundation/MessageBusIntf.h"
#include "platform/IconList.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class IXMLIni;
class QBuffer;
class TCustomProperties;
class TDBConnectProperties;
class TMessageBus;
class ServerList;
class TxmlNode;

// The pictures of the two image lists, by index.
extern const std::array<const char*, 4> SQLEditImageNames;
extern const std::array<const char*, 14> TreeImageNames;

// The project data module: one per program run. It owns what the program keeps between runs or shares
// across windows: the scheme folder and the per-user data folder, the scheme document, the server list
// "servers.xml", the desktop settings store over "desktop.xml", the program-wide message bus and the two
// image lists. TSQLiteProjectData is the class the program makes:
//
//     auto project = TProjectData::Create<TSQLiteProjectData>();
//
// Create runs the creation handler after construction, so descendants choose their scheme (InitScheme)
// through a virtual call. The program makes one module; two made at once (as a test stands for two running
// programs) share only their files, and the program-wide references name the last one made.
//
// The server list is a ServerList of its own (ListOfServers()); the module owns it, reads it at start-up and
// publishes "servers.change" after each of its changes: with the new element after an add, without data
// after a removal or when the file, read again before a change, held changes made elsewhere.
class TProjectData {
public:
    // SchemeFolder: where the scheme file lies; empty means the folder "XML/" beside the program.
    explicit TProjectData(const QString& SchemeFolder = QString());
    virtual ~TProjectData();
    TProjectData(const TProjectData&) = delete;
    TProjectData& operator=(const TProjectData&) = delete;

    // A new module of class T, created: the folders set, the bus made, the documents read.
    template <class T> static std::unique_ptr<T> Create(const QString& SchemeFolder = QString()) {
        auto module = std::make_unique<T>(SchemeFolder);
        static_cast<TProjectData*>(module.get())->DataModuleCreate();
        return module;
    }

    // The scheme name: base name of the scheme file and the class of new server elements.
    QString XMLScheme;

    // Chooses the scheme by setting XMLScheme.
    virtual void InitScheme() = 0;
    virtual QString DefaultServerClass() const { return XMLScheme; }

    // The root of the scheme document (its top-level elements are its children).
    TxmlNode* XML() const { return FXML.get(); }
    // The per-user data folder, ending with "/".
    const QString& DataPath() const { return FDataPath; }
    // The scheme folder, ending with "/".
    const QString& XMLPath() const { return FXMLPath; }
    // The server list, and the root of its document (read it freely; change it through the list).
    ServerList& ListOfServers() const { return *FServerList; }
    TxmlNode* Servers() const;
    const std::shared_ptr<IXMLIni>& DesktopIni() const { return FDesktopIni; }
    // Why "desktop.xml" could not be read at start-up (its name and the reason); empty when it was read
    // whole or was missing. While it is set, DesktopIni() is an empty store that is never written.
    const QString& DesktopProblem() const { return FDesktopProblem; }
    // The program-wide bus (also reachable as ProjectMessageBus while the module lives).
    std::shared_ptr<IMessageBus> Bus() const;

    IconList ilSQLEdit;
    IconList ilTree;

    // Writes the server list (ServerList::Save).
    void SaveServers();
    // Why changes to the server list cannot be saved (see ServerList::Problem); empty when none.
    const QString& ServersProblem() const;
    // Adds the database file FileName to the server list with "class" = DefaultServerClass() (see
    // ServerList::Add). Returns the new element, or null when the file was listed already.
    TxmlNode* AddDatabase(const QString& FileName);
    // The listed element whose path is FileName's absolute path; null when none.
    TxmlNode* FindDatabase(const QString& FileName) const;
    // Removes a "server" element of the list (see ServerList::Remove).
    void RemoveServer(TxmlNode* Server);

    // Shows the wizard described by Root (a "wizard" element or its parent) over the job AProperties and
    // returns true when the user started the job. Runs the wizard runner the user interface registered
    // (SetWizardRunner); raises Exception when none is registered.
    bool RunWizard(TxmlNode* Root, TCustomProperties* AProperties);

protected:
    // The creation handler: folders, bus, scheme, documents, image lists (see Create).
    virtual void DataModuleCreate();
    // Frees what the module owns, in the order the program relies on; run by the destructor.
    void DataModuleDestroy();

private:
    void ReadServers();
    void ReadDesktop();
    void LoadImages();

    std::shared_ptr<TMessageBus> FBus;
    std::unique_ptr<TxmlNode> FXML;
    std::unique_ptr<ServerList> FServerList;
    std::unique_ptr<QBuffer> FDesktopBuffer; // the desktop store's document when desktop.xml is unreadable
    std::shared_ptr<IXMLIni> FDesktopIni;
    QString FXMLPath;
    QString FDataPath;
    QString FSchemeFolder;
    QString FDesktopProblem;
};

// The position of the first picture of ImageList named exactly Name (every character and its case
// count); -1 when there is none.
int ImageIndexByName(const IconList& ImageList, const QString& Name);

// The module while it lives (null before and after).
extern TProjectData* ProjectData;
// The module's bus while the module lives; null otherwise, so nothing is published once it has gone.
extern std::shared_ptr<IMessageBus> ProjectMessageBus;

// What RunWizard runs: the user interface builds, shows and frees the wizard dialog. The database layer
// knows no widgets, so the user interface's registration code hands the runner in; an empty one clears it.
using TWizardRunner = std::function<bool(TxmlNode* Root, TCustomProperties* AProperties)>;
void SetWizardRunner(TWizardRunner Runner);
