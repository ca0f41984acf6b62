/*
 * Builds the database tree's items: server items from the server list, then databases, tables,
 * views, columns, indexes and index columns below them. TServerProducer makes one server item per
 * listed node and reuses a connection the list already holds when its class matches. Each object
 * producer finds the nearest server item up the parent chain, opens its connection if closed, and
 * routes the "server.connect" notice through TConnectNoticeScope. Scopes nest through one
 * file-level pointer and publish their gathered notices when destroyed, so they must end in the
 * reverse order of their creation.
 */
#include "database/DBProducer.h"

#include "database/ServerList.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/TextKit.h"
#include "foundation/xXML.h"

#include <QStringList>
#include <functional>
#include <typeinfo>

namespace {

// Top of the stack of live scopes, linked through FOuter; null when none is alive, and then
// notices are published at once.
TConnectNoticeScope* InnermostScope = nullptr;

void PublishConnect(TDBConnectProperties* Connect) {
    if (ProjectMessageBus)
        ProjectMessageBus->Publish(QStringLiteral("server.connect"), ObjectToVariant(Connect));
}

// One item of class TItem per name, in the order given, each with Parent as its parent and the
// name as its text.
template <class TItem>
std::unique_ptr<cmProducer::TDataList> NamedItems(const std::shared_ptr<IDataItem>& Parent,
                                                  const QStringList& Names) {
    auto list = std::make_unique<cmProducer::TDataList>();
    for (const QString& name : Names) {
        auto item = std::make_shared<TItem>(Parent);
        item->SetText(name);
        list->Add(std::move(item));
    }
    return list;
}

// One item of class TItem per record of Records, in order, each filled from its record by Fill.
template <class TItem, class TRecords, class TFill>
std::unique_ptr<cmProducer::TDataList> RecordItems(const std::shared_ptr<IDataItem>& Parent,
                                                   const TRecords& Records, TFill Fill) {
    auto list = std::make_unique<cmProducer::TDataList>();
    for (qsizetype i = 0; i < Records.Count(); ++i) {
        auto item = std::make_shared<TItem>(Parent);
        // std::invoke accepts either a member function pointer or a lambda:
        // &TColumnDataItem::SetColumn becomes item.SetColumn(record).
        std::invoke(Fill, *item, *Records.GetItem(i));
        list->Add(std::move(item));
    }
    return list;
}

bool SameClass(const TDBConnectProperties& A, const TDBConnectProperties& B) {
    // typeid compares the dynamic classes, so a subclass object never counts as the same class as
    // its base.
    return typeid(A) == typeid(B);
}

} // namespace

// --- TConnectNoticeScope

TConnectNoticeScope::TConnectNoticeScope() : FOuter(InnermostScope) {
    InnermostScope = this;
}

TConnectNoticeScope::~TConnectNoticeScope() {
    // Popped before publishing, so a connection notified by a subscriber during Publish goes to
    // the outer scope, or straight to the bus when this was the outermost one. A throw from a
    // subscriber is handed to the application handler because it must not leave a destructor.
    InnermostScope = FOuter;
    try {
        Publish();
    } catch (...) {
        AppErrors::HandleCurrentException();
    }
}

void TConnectNoticeScope::Publish() {
    // Taken first, so a subscriber that makes producers of its own starts from an empty list.
    std::vector<std::weak_ptr<TDBConnectProperties>> pending;
    pending.swap(FPending);
    // Only weak pointers are held, so a connection released before the scope ends gets no notice;
    // one connection notified twice is published twice.
    for (const auto& weak : pending)
        if (std::shared_ptr<TDBConnectProperties> connect = weak.lock()) PublishConnect(connect.get());
}

void TConnectNoticeScope::Notify(const std::shared_ptr<TDBConnectProperties>& Connect) {
    if (InnermostScope)
        InnermostScope->FPending.push_back(Connect);
    else
        PublishConnect(Connect.get());
}

// --- Server items

TServerDataItem::TServerDataItem(TConnectClass ConnectClass, std::shared_ptr<IDataItem> AParent)
    : TDataItem(std::move(AParent)), FConnectClass(ConnectClass), FConnect(ConnectClass()) {
    // Server items always show in bold; only the colour changes with the connection's state.
    FFont.Style = fsBold;
}

TServerDataItem::~TServerDataItem() = default;

QString TServerDataItem::Caption() const {
    // Bytes of a hand-written path that are not UTF-8 show as such ("\xF6"), not as look-alike characters.
    return TextKit::ShowKeptBytes(FConnect->Server());
}

TxmlNode* TServerDataItem::GetNode() {
    // The raw node pointer is handed out only while the token given to SetNode is alive;
    // afterwards callers get null.
    return FNodeAlive.expired() ? nullptr : FNode;
}

void TServerDataItem::SetConnect(std::shared_ptr<TDBConnectProperties> Connect) {
    Assert(Connect != nullptr, QStringLiteral("Properties is nil"), "DBProducer");
    FConnect = std::move(Connect);
}

void TServerDataItem::SetNode(TxmlNode* Node, std::weak_ptr<const void> Alive) {
    FNode = Node;
    FNodeAlive = std::move(Alive);
}

const TFontProperties* TServerDataItem::Font() {
    // The colour is recomputed from the current state on each call: dark red while connected,
    // black otherwise.
    FFont.Color = FConnect->Connected() ? RGB(128, 0, 0) : RGB(0, 0, 0);
    return &FFont;
}

std::shared_ptr<IServerDataItem> TServerDataItem::Server() {
    return std::static_pointer_cast<TServerDataItem>(shared_from_this());
}

// --- Items below a server

std::shared_ptr<IServerDataItem> FindServerItem(std::shared_ptr<IDataItem> Item) {
    // Checks Item itself first, then each ancestor; returns null when no item up the chain
    // supports IServerDataItem.
    while (Item && !SupportsItem<IServerDataItem>(Item))
        Item = Item->GetParent();
    return SupportsItem<IServerDataItem>(Item);
}

TDBObjectDataItem::TDBObjectDataItem(std::shared_ptr<IDataItem> AParent)
    : TDataItem(std::move(AParent)), FServer(FindServerItem(FParent)) {}

TDBObjectDataItem::~TDBObjectDataItem() = default;

TDatabaseDataItem::TDatabaseDataItem(std::shared_ptr<IDataItem> AParent)
    : TDBObjectDataItem(std::move(AParent)) {
    // The item is the server of everything below it; it keeps no reference to itself.
    FServer = nullptr;
    const std::shared_ptr<TDBConnectProperties> source = ItemAs<IServerDataItem>(FParent)->GetConnect();
    // newInstance plus Assign gives a separate connection of the parent's class with its settings,
    // opened and closed apart from the parent's.
    FConnect = source->newInstance();
    FConnect->Assign(*source);
}

TDatabaseDataItem::~TDatabaseDataItem() = default;

std::shared_ptr<TDBConnectProperties> TDatabaseDataItem::GetConnect() {
    // Connects lazily each time the connection is found closed, with the item's text as the
    // database name.
    if (!FConnect->Connected()) {
        FConnect->SetDatabase(FText);
        FConnect->Connect(QString());
    }
    return FConnect;
}

// Asks the parent, never itself: the parent is the item whose connection this one copied.
TxmlNode* TDatabaseDataItem::GetNode() {
    return ItemAs<IServerDataItem>(FParent)->GetNode();
}

std::shared_ptr<IServerDataItem> TDatabaseDataItem::Server() {
    return std::static_pointer_cast<TDatabaseDataItem>(shared_from_this());
}

void TColumnDataItem::SetColumn(const TDBColumn& Column) {
    FText = Column.Field + QStringLiteral(": ") + Column.Datatype;
    if (!Column.Comment.isEmpty()) FText += u' ' + Column.Comment;
    // Letter case counts: a type spelled "INTEGER" is not recognised as a number.
    const QString& type = Column.Datatype;
    // The key flag wins over the type. Otherwise "integer" gives numeric, "varchar(20)" text and
    // "datetime" date, and the checks run in this order, so "timestamp" falls to date and a type
    // matching none falls to binary.
    if (Column.IsKey)
        FImageName = QStringLiteral("field_key");
    else if (type.startsWith(QLatin1String("int")) || type.startsWith(QLatin1String("numeric")))
        FImageName = QStringLiteral("field_numeric");
    else if (type.contains(QLatin1String("char")))
        FImageName = QStringLiteral("field_text");
    else if (type.contains(QLatin1String("date")) || type.contains(QLatin1String("time")))
        FImageName = QStringLiteral("field_date");
    else
        FImageName = QStringLiteral("field_binary");
}

void TIndexDataItem::SetIndex(const TDBIndex& Index) {
    // Cleared first so setting a second index does not append to the first one's columns; the
    // columns are copied, so the item outlives the list it came from.
    FColumns.Clear();
    for (qsizetype i = 0; i < Index.Columns->Count(); ++i)
        *FColumns.Add() = *Index.Columns->GetItem(i);
    FText = Index.Name;
    if (Index.IsUnique) FText += QStringLiteral(" (unique)");
}

// --- Producers

std::unique_ptr<cmProducer::TDataList> TServerProducer::Build() {
    std::vector<TUnknownServer> unknown;
    // Any unknown class fails the assert with the first unknown server's message; callers that
    // want to go on past unknown classes use BuildKnown and read the list themselves.
    auto list = BuildKnown(unknown);
    Assert(unknown.empty(), unknown.empty() ? QString() : unknown.front().Message, "DBProducer");
    return list;
}

std::unique_ptr<cmProducer::TDataList> TServerProducer::BuildKnown(std::vector<TUnknownServer>& Unknown) {
    Assert(ProjectData != nullptr, QStringLiteral("Project data module does not exist"), "DBProducer");
    auto list = std::make_unique<cmProducer::TDataList>();
    ServerList& servers = ProjectData->ListOfServers();
    for (TxmlNode* node : servers.Servers()) {
        const QString className = node->GetAttr(QStringLiteral("class"));
        std::shared_ptr<TServerDataItem> item = CreateObject<TServerClasses>(className);
        // CreateObject gives null for a class name that is not registered; that node is reported
        // and skipped.
        if (!item) {
            Unknown.push_back(
                {node, QStringLiteral("The server class ") + className + QStringLiteral(" not found")});
            continue;
        }
        // The token lets GetNode tell whether the node pointer still belongs to a live list.
        item->SetNode(node, servers.Token(node));
        // One connection per listed database: a reload takes the one made before (while anything still
        // holds it), so its open state and the pages working on it stay with the tree.
        if (std::shared_ptr<TDBConnectProperties> kept = servers.Connect(node);
            kept && SameClass(*kept, *item->GetConnect())) {
            item->SetConnect(std::move(kept));
        } else {
            // A new connection takes its settings from the node and is recorded in the list, so
            // the next reload can reuse it.
            item->GetConnect()->Load(*node);
            servers.SetConnect(node, item->GetConnect());
        }
        list->Add(std::move(item));
    }
    return list;
}

TDBObjectProducer::TDBObjectProducer(std::shared_ptr<IDataItem> AParent)
    : TDataProducer(std::move(AParent)), FServer(FindServerItem(Parent())) {
    Assert(FServer != nullptr, QStringLiteral("No item above holds a connection"), "DBProducer");
    const std::shared_ptr<TDBConnectProperties> connect = FServer->GetConnect();
    // Opening happens in the constructor, before Build; inside a scope the notice waits, so one
    // expansion publishes once when its scope ends.
    if (!connect->Connected()) {
        connect->Connect(QString());
        TConnectNoticeScope::Notify(connect);
    }
}

std::unique_ptr<cmProducer::TDataList> TDatabaseProducer::Build() {
    const std::shared_ptr<TDBConnectProperties> connect = Server()->GetConnect();
    // Only server-kind connections can list databases; any other class raises EInvalidCast.
    auto* server = dynamic_cast<TDBServerConnectProperties*>(connect.get());
    if (!server) throw EInvalidCast();
    QStringList names;
    server->GetDatabaseNames(names);
    return NamedItems<TDatabaseDataItem>(Parent(), names);
}

std::unique_ptr<cmProducer::TDataList> TTableProducer::Build() {
    QStringList names;
    Server()->GetConnect()->GetTableNames(names);
    return NamedItems<TTableDataItem>(Parent(), names);
}

std::unique_ptr<cmProducer::TDataList> TViewProducer::Build() {
    QStringList names;
    Server()->GetConnect()->GetViewNames(names);
    return NamedItems<TViewDataItem>(Parent(), names);
}

std::unique_ptr<cmProducer::TDataList> TColumnProducer::Build() {
    // The parent's caption is used as the table name.
    const std::unique_ptr<TDBColumnList> columns = Server()->GetConnect()->GetColumns(Parent()->Caption());
    return RecordItems<TColumnDataItem>(Parent(), *columns, &TColumnDataItem::SetColumn);
}

std::unique_ptr<cmProducer::TDataList> TIndexProducer::Build() {
    const std::unique_ptr<TDBIndexList> indexes = Server()->GetConnect()->GetIndexes(Parent()->Caption());
    return RecordItems<TIndexDataItem>(Parent(), *indexes, &TIndexDataItem::SetIndex);
}

std::unique_ptr<cmProducer::TDataList> TIndexColumnProducer::Build() {
    // Reads the columns the index item copied in SetIndex, so Build makes no query of its own.
    const auto index = std::dynamic_pointer_cast<TIndexDataItem>(Parent());
    if (!index) throw EInvalidCast();
    return RecordItems<TIndexColumnDataItem>(
        Parent(), index->Columns(),
        [](TIndexColumnDataItem& item, const TDBIndexColumn& column) { item.SetText(column.Field); });
}

void RegisterProducers() {
    // Each producer class is registered under the name by which CreateObject can find it in
    // TProducerClasses.
    RegisterClass<TProducerClasses, TDatabaseProducer>(QStringLiteral("database"));
    RegisterClass<TProducerClasses, TTableProducer>(QStringLiteral("table"));
    RegisterClass<TProducerClasses, TViewProducer>(QStringLiteral("view"));
    RegisterClass<TProducerClasses, TColumnProducer>(QStringLiteral("column"));
    RegisterClass<TProducerClasses, TIndexProducer>(QStringLiteral("index"));
    RegisterClass<TProducerClasses, TIndexColumnProducer>(QStringLiteral("index_column"));
}
