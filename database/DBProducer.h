#pragma once

#include "database/DBConnectProp.h"
#include "database/cmProducer.h"

#include <memory>
#include <vector>

// The database items of the tree and their producers.
//
// How the tree uses them:
// - Roots: TServerProducer(nullptr).Build() gives one server item per "server" element of the server
//   list, in order. A reload gives new items over the connections made before (ServerList::Connect),
//   so each listed database has one connection while anything holds it.
// - Expanding an item: for each "node" child of the item's scheme node, the producer registered under its
//   "class" is made with the item as parent (CreateObject<TProducerClasses>) and builds the children.
// - Every producer below a server whose connection is closed opens it when it is made and announces it
//   with "server.connect" (data: ObjectToVariant of the connection). A caller that must not let anyone
//   react in the middle of its work (a model between beginInsertRows and endInsertRows) holds a
//   TConnectNoticeScope around making the producers and building, and publishes when it is ready:
//
//       TConnectNoticeScope notices;
//       ... make producers, Build, wrap the items, insert the rows ...
//       notices.Publish();
//
//   The connection's own "server.state" is not held back: its subscribers only show the state.
//
// Ownership: a server item owns its connection through a std::shared_ptr and hands out shares, so a page
// or dataset that keeps the connection outlives a reload of the tree; every item keeps its parent alive,
// and with it the server item above.

// Holds back the "server.connect" messages of the producers made while it lives. Publish() sends them, in
// order, on ProjectMessageBus (a connection that no one holds any more is skipped); the destructor sends
// what is still held and reports a subscriber's failure to the application-wide handler, never throwing.
// Scopes nest; the innermost one holds the messages. Main thread only.
class TConnectNoticeScope {
public:
    TConnectNoticeScope();
    ~TConnectNoticeScope();
    TConnectNoticeScope(const TConnectNoticeScope&) = delete;
    TConnectNoticeScope& operator=(const TConnectNoticeScope&) = delete;

    void Publish();
    // The number of messages held.
    int Count() const { return static_cast<int>(FPending.size()); }

    // Publishes "server.connect" for Connect now, or holds it in the innermost scope.
    static void Notify(const std::shared_ptr<TDBConnectProperties>& Connect);

private:
    std::vector<std::weak_ptr<TDBConnectProperties>> FPending;
    TConnectNoticeScope* FOuter;
};

// A database file of the server list, the root of its branch of the tree. It owns its connection; its
// descendants choose the connection class.
class TServerDataItem : public TDataItem,
                        public IObjectDataItem,
                        public IDBDataItem,
                        public IFontDataItem,
                        public IServerDataItem {
public:
    // A new, empty connection of one class.
    using TConnectClass = std::unique_ptr<TDBConnectProperties> (*)();
    template <class T> static std::unique_ptr<TDBConnectProperties> ConnectClassOf() {
        return std::make_unique<T>();
    }

    ~TServerDataItem() override;

    // The connection's Server: the database file path, its bytes that are not UTF-8 shown as "\xNN".
    QString Caption() const override;
    QString ImageName() const override { return QStringLiteral("server"); }
    virtual TConnectClass GetConnectClass() const { return FConnectClass; }

    std::shared_ptr<TDBConnectProperties> GetConnect() override { return FConnect; }
    // Takes Connect, made before for the same server element, in place of the item's own connection.
    void SetConnect(std::shared_ptr<TDBConnectProperties> Connect);
    TxmlNode* GetNode() override;
    // Keeps the server element; Alive lives as long as the element (ServerList::Token).
    void SetNode(TxmlNode* Node, std::weak_ptr<const void> Alive);
    // Bold; maroon (128) while the connection is open, black (0) while it is closed.
    const TFontProperties* Font() override;
    // The item itself.
    std::shared_ptr<IServerDataItem> Server() override;

protected:
    explicit TServerDataItem(TConnectClass ConnectClass, std::shared_ptr<IDataItem> AParent = nullptr);

private:
    TConnectClass FConnectClass;
    std::shared_ptr<TDBConnectProperties> FConnect;
    TFontProperties FFont;
    TxmlNode* FNode = nullptr;
    std::weak_ptr<const void> FNodeAlive;
};

// The server kinds, registered by the names the server list's "class" attributes use.
using TServerClasses = TClassFamily<TServerDataItem>;

// An item below a server: it knows the nearest item above it that holds a connection.
class TDBObjectDataItem : public TDataItem, public IDBDataItem {
public:
    explicit TDBObjectDataItem(std::shared_ptr<IDataItem> AParent);
    ~TDBObjectDataItem() override;

    QString Caption() const override { return FText; }
    std::shared_ptr<IServerDataItem> Server() override { return FServer; }

    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }

protected:
    std::shared_ptr<IServerDataItem> FServer;
    QString FText;
};

// The nearest item from Item upwards (Item included) that holds a connection; null when there is none.
std::shared_ptr<IServerDataItem> FindServerItem(std::shared_ptr<IDataItem> Item);

// A database of a server that holds several: it is the server of the items below it, with a connection
// of its own, a copy of its server's settings opened on the database named by Text.
class TDatabaseDataItem : public TDBObjectDataItem, public IServerDataItem, public IDatabaseDataItem {
public:
    // AParent must hold a connection (EIntfCastError otherwise).
    explicit TDatabaseDataItem(std::shared_ptr<IDataItem> AParent);
    ~TDatabaseDataItem() override;

    QString ImageName() const override { return QStringLiteral("database"); }
    // Connects on demand: Database := Text, then Connect (errors propagate).
    std::shared_ptr<TDBConnectProperties> GetConnect() override;
    // The server element of the server item it was made from; it has none of its own.
    TxmlNode* GetNode() override;
    QString GetDatabase() const override { return FText; }
    // The item itself.
    std::shared_ptr<IServerDataItem> Server() override;

private:
    std::shared_ptr<TDBConnectProperties> FConnect;
};

class TTableDataItem : public TDBObjectDataItem, public IObjectDataItem {
public:
    using TDBObjectDataItem::TDBObjectDataItem;
    QString ImageName() const override { return QStringLiteral("table"); }
};

class TViewDataItem : public TDBObjectDataItem, public IObjectDataItem {
public:
    using TDBObjectDataItem::TDBObjectDataItem;
    QString ImageName() const override { return QStringLiteral("view"); }
};

class TColumnDataItem : public TDBObjectDataItem {
public:
    using TDBObjectDataItem::TDBObjectDataItem;
    QString ImageName() const override { return FImageName; }
    // Text "name: type", with " comment" when there is one; the picture by the kind of the type.
    void SetColumn(const TDBColumn& Column);

private:
    QString FImageName;
};

class TIndexDataItem : public TDBObjectDataItem {
public:
    using TDBObjectDataItem::TDBObjectDataItem;
    QString ImageName() const override { return QStringLiteral("index"); }
    // Text: the name, with " (unique)" for a unique index; keeps its own copy of the columns.
    void SetIndex(const TDBIndex& Index);
    const TDBIndexColumnList& Columns() const { return FColumns; }

private:
    TDBIndexColumnList FColumns;
};

class TIndexColumnDataItem : public TDBObjectDataItem {
public:
    using TDBObjectDataItem::TDBObjectDataItem;
    QString ImageName() const override { return QStringLiteral("index_column"); }
    // A column of an expression has no name of its own.
    QString Caption() const override { return IndexColumnCaption(FText); }
};

// The roots: one server item per "server" element under "servers" of ProjectData's server list.
class TServerProducer : public TDataProducer {
public:
    // A server element whose "class" names no registered server kind.
    struct TUnknownServer {
        TxmlNode* Node;
        QString Message; // "The server class <class> not found"
    };

    using TDataProducer::TDataProducer;
    // EAssertionFailed with the message of the first element of an unknown kind.
    std::unique_ptr<cmProducer::TDataList> Build() override;
    // The roots of every element of a known kind; the others are left as they are and listed in Unknown,
    // so one bad element does not hide the rest of the list.
    std::unique_ptr<cmProducer::TDataList> BuildKnown(std::vector<TUnknownServer>& Unknown);
};

// A producer below a server: when made, it finds the nearest item that holds a connection and opens that
// connection when it is closed, announcing it (TConnectNoticeScope::Notify). A failing Connect raises
// out of the constructor and announces nothing.
class TDBObjectProducer : public TDataProducer {
public:
    explicit TDBObjectProducer(std::shared_ptr<IDataItem> AParent);
    const std::shared_ptr<IServerDataItem>& Server() const { return FServer; }

private:
    std::shared_ptr<IServerDataItem> FServer;
};

// The databases of a server that holds several (EInvalidCast for any other connection).
class TDatabaseProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

class TTableProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

class TViewProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

// The columns of the table or view named by the parent's caption.
class TColumnProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

// The indexes of the table named by the parent's caption.
class TIndexProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

// The columns of the parent index item (EInvalidCast below any other item).
class TIndexColumnProducer : public TDBObjectProducer {
public:
    using TDBObjectProducer::TDBObjectProducer;
    std::unique_ptr<cmProducer::TDataList> Build() override;
};

// Registers the producers as "database", "table", "view", "column", "index" and "index_column".
void RegisterProducers();
