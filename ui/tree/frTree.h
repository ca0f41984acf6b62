#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QWidget>
#include <memory>
#include <vector>

class IMessageBus;
class QAction;
class QMenu;
class QTreeView;
class TDBTreeModel;

// The database tree: the databases of the server list as roots, expanded level by level through the
// scheme's producers (TDBTreeModel). It reloads itself on "servers.change", asks the main window for an
// object page on a double click ("request.frame" with "ObjectAction"), and gives a root a popup menu:
// "SQL Editor", "Disconnect" and "Remove". While the list holds no database it shows a picture instead.
// A root shows whether its connection is open as the connection announces it ("server.state"), whoever
// opened or closed it.
//
// For the main window: RunSQLEditor answers "server.connect" and "request.sql.editor"; the F4 key belongs
// to the main window's own menu item (the popup only shows it). Tree() is a QTreeView with the default
// delegate and no style of its own, so the skinned painting can be hooked onto it from outside; the model
// gives fonts and colours through Qt::FontRole and Qt::ForegroundRole. It selects single nodes (the
// skinned painting shows the focused one behind its caption alone) and scrolls sideways to its widest
// caption; only a name longer than a cell shows is cut short (the model's DisplayRole). The copy key copies
// the current node's whole caption.
//
// The popup's commands act on the current node, and only when it is a root: a right click on a root makes
// it current before the menu shows, so a command never reaches a node that a reload has freed, and
// "Remove" by its key (Ctrl+Del, while the tree has the focus) never removes a database the user did not
// point at.
class TTreeFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTreeFrame(QWidget* AOwner = nullptr);
    ~TTreeFrame() override;

    // Replaces the roots by the server list's databases; the first one becomes current. A server element
    // of an unknown kind is left as it is and reported once.
    void LoadTree();
    // True when the tree has no root.
    bool IsEmpty() const;
    // Publishes "request.frame" for the "SQLEditor" page of the database nearest above the current node
    // (the node included); nothing when there is no current node or no such database. While a node is
    // being expanded, its expansion may connect a database and so ask for that database's editor: the
    // search then starts at the expanding node, since a click on a node's button leaves the current node
    // where it was.
    void RunSQLEditor();

    QTreeView* Tree() const { return FTree; }
    TDBTreeModel* Model() const { return FModel; }
    // The picture shown while the tree is empty; null while the tree is shown.
    QWidget* EmptyImage() const { return FEmptyImage; }

    // The popup of a root and its commands.
    QMenu* pmServer = nullptr;
    QAction* miSQLEditor = nullptr;
    QAction* miDisconnect = nullptr;
    QAction* miRemove = nullptr;

    // Publishes "request.sql.editor" for the current root's connection.
    void miSQLEditorClick();
    // Closes the current root's connection, empties the root and publishes "server.disconnect".
    void miDisconnectClick();
    // Takes the current root's database out of the server list; the tree reloads on "servers.change".
    void miRemoveClick();

private:
    void ServersChanged(IMessageBus* Sender, const QString& Subject, const QVariant& Data);
    // "server.state": the roots over that connection show whether it is open.
    void ConnectionStateChanged(IMessageBus* Sender, const QString& Subject, const QVariant& Data);
    void TreeExpanding(const QModelIndex& Index);
    void TreeDblClick(const QModelIndex& Index);
    // Asks for the object page of the focused node when its level names an action; false when the page
    // found the object unreadable.
    bool OpenObject();
    void TreeGetPopupMenu(const QPoint& Pos);
    // The current node when it is a root; invalid otherwise.
    QModelIndex CurrentRoot() const;
    bool ServerIsDatabase() const;
    void UpdateEmptyImage();

    TDBTreeModel* FModel = nullptr;
    QTreeView* FTree = nullptr;
    QWidget* FEmptyImage = nullptr;
    // The node whose expansion is running; invalid at other times.
    QPersistentModelIndex FExpanding;
    // The server elements of unknown kinds reported already (their liveness tokens).
    std::vector<std::weak_ptr<const void>> FReported;
};
