#pragma once

#include "foundation/MessageBusIntf.h"
#include "platform/IconList.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

class IXMLIni;
class QBuffer;
class TCustomProperties;
class TDBConnectProperties;
class TMessageBus;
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
// through a virtual call. A module is destroyed before another one is created.
//
// The server list. Elements under "servers" are added (AddDatabase) and removed (RemoveServer) only
// through the module; both save the list at once and publish "servers.change". A server list that
// exists but could not be read (no permission, a folder, a file that holds no server list) is never
// saved over: ServersProblem() tells why, and every save raises that text until the user mends or moves
// the file and starts the program again.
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
    // The root of the server list document. Read it freely; change it through AddDatabase and
    // RemoveServer, which keep the file and the handles given out right.
    TxmlNode* Servers() const { return FServers.get(); }
    const std::shared_ptr<IXMLIni>& DesktopIni() const { return FDesktopIni; }
    // The program-wide bus (also reachable as ProjectMessageBus while the module lives).
    std::shared_ptr<IMessageBus> Bus() const;

    IconList ilSQLEdit;
    IconList ilTree;

    // Writes the server list document to DataPath + "servers.xml", atomically: a failed save leaves the
    // old file and raises. Raises ServersProblem() instead when the list was not read cleanly.
    void SaveServers();
    // Why the server list could not be read at start-up; empty when it was read cleanly (or was missing).
    const QString& ServersProblem() const { return FServersProblem; }

    // Adds the database file FileName to the server list: unless a "server" element already holds the same
    // absolute path (compared exactly), a new element with "class" = DefaultServerClass() and "server" =
    // the absolute path is appended under "servers" (made when missing), the list is saved and
    // "servers.change" is published with the new element (ObjectToVariant). Returns the new element, or
    // null when the file was listed already (nothing saved or published). A failed save takes the new
    // element out again and raises.
    TxmlNode* AddDatabase(const QString& FileName);
    // The "server" element under "servers" whose path is FileName's absolute path; null when none.
    TxmlNode* FindDatabase(const QString& FileName) const;
    // Removes a "server" element of the list: detaches it, saves the list, then frees it (handles on it
    // expire) and publishes "servers.change" without data. A failed save puts the element back where it
    // was and raises. Null does nothing; an element that is not in the list raises EAssertionFailed.
    void RemoveServer(TxmlNode* Server);
    // A token that lives as long as the "server" element Server is in the list; an expired one for
    // anything else. Whoever keeps a server element keeps its token beside it and checks it first.
    std::weak_ptr<const void> ServerToken(const TxmlNode* Server);
    // The connection made for the "server" element Server, while the element is in the list and something
    // (a tree item, a page) still holds the connection; null otherwise. The tree takes it again when it
    // reloads, so a database keeps one connection, and the pages open on it stay with the tree.
    std::shared_ptr<TDBConnectProperties> ServerConnect(const TxmlNode* Server) const;
    // Remembers Connect as the connection of Server; ignored for an element that is not in the list.
    void SetServerConnect(const TxmlNode* Server, const std::shared_ptr<TDBConnectProperties>& Connect);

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
    TxmlNode* ServersElement() const;
    // The position of Server among the children of the "servers" element; -1 when it is not there.
    int ServerIndex(const TxmlNode* Server) const;

    std::shared_ptr<TMessageBus> FBus;
    std::unique_ptr<TxmlNode> FXML;
    std::unique_ptr<TxmlNode> FServers;
    std::unique_ptr<QBuffer> FDesktopBuffer; // the desktop store's document when desktop.xml is unreadable
    std::shared_ptr<IXMLIni> FDesktopIni;
    QString FXMLPath;
    QString FDataPath;
    QString FSchemeFolder;
    QString FServersProblem;
    // What is kept for each listed "server" element, forgotten when the element leaves the list.
    struct TServerEntry {
        std::shared_ptr<const int> Token;
        std::weak_ptr<TDBConnectProperties> Connect;
    };
    std::unordered_map<const TxmlNode*, TServerEntry> FServerEntries;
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
