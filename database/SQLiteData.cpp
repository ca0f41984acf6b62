/*
 * Defines the SQLite server kind, built on TSQLiteDBConnectProperties, and registers it in
 * TServerClasses under "sqlite".
 */
#include "database/SQLiteData.h"

#include "database/SQLiteConnectProp.h"

TSQLiteServerDataItem::TSQLiteServerDataItem()
    : TServerDataItem(&TServerDataItem::ConnectClassOf<TSQLiteDBConnectProperties>) {}

TSQLiteServerDataItem::~TSQLiteServerDataItem() = default;

void RegisterSQLiteServer() {
    RegisterClass<TServerClasses, TSQLiteServerDataItem>(QStringLiteral("sqlite"));
}
