/*
 * Holds one connection's settings and the shared base behaviour of every connection class. Each
 * database operation here only raises EAbstractError, so a connection class must override the ones
 * it serves. Server, login, password and the Windows-login flag move to and from a server XML
 * element through Load and Save, with the password enciphered only when StorePassword is set.
 * Assign reuses that pair through a temporary element, so a copy carries exactly what the server
 * list would keep. AnnounceState tracks the last published Connected value so that each change
 * reaches the bus once.
 */
#include "database/DBConnectProp.h"

#include "database/PasswordCipher.h"
#include "database/dmProject.h"
#include "foundation/AppErrors.h"
#include "foundation/xXML.h"

TDBConnectProperties::TDBConnectProperties() = default;
TDBConnectProperties::~TDBConnectProperties() = default;

void TDBConnectProperties::AnnounceState() {
    // Comparing with the last announced value makes repeated calls harmless: with no change
    // nothing is published. FAnnouncedConnected starts false, so a connection that was never
    // opened announces only on its first opening.
    const bool connected = GetConnected();
    if (connected == FAnnouncedConnected) return;
    // The new value is stored before publishing, so a subscriber that causes another AnnounceState
    // while the old state is still recorded cannot announce the same change twice. Without a bus
    // the value is still recorded, so a bus attached later gets only later changes.
    FAnnouncedConnected = connected;
    if (!ProjectMessageBus) return;
    try {
        ProjectMessageBus->Publish(QStringLiteral("server.state"), ObjectToVariant(this));
    } catch (...) {
        AppErrors::HandleCurrentException();
    }
}

std::unique_ptr<TDBConnectProperties> TDBConnectProperties::newInstance() const {
    return std::make_unique<TDBConnectProperties>();
}

// Base versions of the operations: each throws, so calling one on a class that does not override
// it fails loudly instead of doing nothing.
void TDBConnectProperties::Connect(const QString&) {
    throw EAbstractError();
}
void TDBConnectProperties::Disconnect() {
    throw EAbstractError();
}
std::unique_ptr<SqliteDataSet> TDBConnectProperties::OpenSQL(const QString&) {
    throw EAbstractError();
}
void TDBConnectProperties::ExecSQL(const QString&) {
    throw EAbstractError();
}
void TDBConnectProperties::SetDatabase(const QString& Value) {
    FDatabase = Value;
}
// Gives "<expression>" for an empty Field and the Field itself otherwise, e.g. "name" stays
// "name".
QString IndexColumnCaption(const QString& Field) {
    return Field.isEmpty() ? QStringLiteral("<expression>") : Field;
}

QString TDBConnectProperties::GetDatabase() const {
    return FDatabase;
}
bool TDBConnectProperties::GetConnected() const {
    throw EAbstractError();
}
std::unique_ptr<SqliteDataSet> TDBConnectProperties::OpenTable(const QString&, qint64, qint64) {
    throw EAbstractError();
}
void TDBConnectProperties::GetTableNames(QStringList&) {
    throw EAbstractError();
}
void TDBConnectProperties::GetViewNames(QStringList&) {
    throw EAbstractError();
}
std::unique_ptr<TDBIndexList> TDBConnectProperties::GetIndexes(const QString&) {
    throw EAbstractError();
}
std::unique_ptr<TDBColumnList> TDBConnectProperties::GetColumns(const QString&) {
    throw EAbstractError();
}
std::unique_ptr<TDBTriggerList> TDBConnectProperties::GetTriggers(const QString&) {
    throw EAbstractError();
}
std::unique_ptr<TDBForeignKeyList> TDBConnectProperties::GetForeignKeys(const QString&) {
    throw EAbstractError();
}
std::unique_ptr<SqliteDataSet> TDBConnectProperties::GetTable(const QString&) {
    throw EAbstractError();
}
QString TDBConnectProperties::GetMetaSQL(TDBMetadata, const QString&) {
    throw EAbstractError();
}

// GetDatabase is virtual, so a file connection, whose database is its server, passes the second
// test whenever the first passes. Example: server "db1", database "main", winauth false and an
// empty login gives false; adding any login gives true.
bool TDBConnectProperties::Valid() const {
    return !FServer.isEmpty() && !GetDatabase().isEmpty() && (FWinAuthentication || !FLogin.isEmpty());
}

QString TDBConnectProperties::Keywords() const {
    return QStringLiteral(
        "all;and;any;as;avg;between;by;count;create;delete;distinct;exists;grant;in;index;inner;"
        "insert;is;join;left;like;max;min;not;null;on;option;or;outer;some;table;union;update;view");
}

// The server list keeps the path as UTF-8, which is the program's own text encoding, so the attribute
// is the path itself and is never encoded twice.
void TDBConnectProperties::Load(TxmlNode& Root) {
    FServer = Root.GetAttr(QStringLiteral("server"));
    FLogin = Root.GetAttr(QStringLiteral("login"));
    FPassword = Root.GetAttr(QStringLiteral("password"));
    FWinAuthentication = Root.GetAttrBool(QStringLiteral("winauth"));
    // StorePassword is not read from the element, so whether the password is deciphered depends on
    // the flag this object already has.
    if (FStorePassword) FPassword = DecipherPassword(FPassword);
}

void TDBConnectProperties::Save(TxmlNode& Root) const {
    Root.SetAttr(QStringLiteral("server"), FServer);
    Root.SetAttr(QStringLiteral("login"), FLogin);
    Root.SetAttrBool(QStringLiteral("winauth"), FWinAuthentication);
    // The element holds either the enciphered password or an empty value.
    Root.SetAttr(QStringLiteral("password"), FStorePassword ? EncipherPassword(FPassword) : QString());
}

// The copy goes through a temporary element, so the password comes across only when Props stores
// passwords, and fields that Save does not write (Database, ServerVersion, StorePassword) keep
// this object's values.
void TDBConnectProperties::Assign(const TDBConnectProperties& Props) {
    TxmlNode carrier(QStringLiteral("server"));
    Props.Save(carrier);
    Load(carrier);
}

void TDBConnectProperties::Assign(const TCustomProperties& Source) {
    // qobject_cast accepts any connection class, so every TDBConnectProperties source takes the
    // settings copy; any other source falls back to the base Assign.
    if (const auto* props = qobject_cast<const TDBConnectProperties*>(&Source))
        Assign(*props);
    else
        TCustomProperties::Assign(Source);
}

TDBServerConnectProperties::TDBServerConnectProperties() = default;
TDBServerConnectProperties::~TDBServerConnectProperties() = default;

std::unique_ptr<TDBConnectProperties> TDBServerConnectProperties::newInstance() const {
    return std::make_unique<TDBServerConnectProperties>();
}

QStringList TDBServerConnectProperties::GetServerList() {
    throw EAbstractError();
}
void TDBServerConnectProperties::GetDatabaseNames(QStringList&) {
    throw EAbstractError();
}
