#pragma once

#include "foundation/DataList.h"
#include "foundation/cmProp.h"
#include "platform/SqliteDataSet.h"

#include <QString>
#include <QStringList>
#include <memory>

// --- Schema records and their lists

// The kind of object whose SQL text GetMetaSQL returns.
enum TDBMetadata { dbmTable, dbmView, dbmStoredProcedure, dbmFunction, dbmTrigger };
enum TDBTriggerEvent { teUnknown, teInsert, teUpdate, teDelete };
enum TDBTriggerType { ttUnknown, ttBefore, ttAfter, ttInsteadOf };

// One column of a table or view.
struct TDBColumn {
    QString Field;
    QString Origin;
    QString Datatype; // declared type, as written in the table's definition
    bool IsKey = false;
    bool IsNull = false; // the column accepts NULL
    QString DefaultValue;
    QString Comment;
};

// One column of an index.
struct TDBIndexColumn {
    QString Field;
    QString Order;
    QString Collate;
};

class TDBIndexColumnList : public TDataList<TDBIndexColumn> {};

// How an index column is shown: its Field, or "<expression>" for a column of an expression, which SQLite
// gives no name.
QString IndexColumnCaption(const QString& Field);

// One index; it owns the list of its columns, made with the record and freed with it.
struct TDBIndex {
    QString Name;
    bool IsUnique = false;
    std::unique_ptr<TDBIndexColumnList> Columns = std::make_unique<TDBIndexColumnList>();
};

struct TDBTrigger {
    QString Name;
    TDBTriggerEvent Event = teUnknown;
    TDBTriggerType TriggerType = ttUnknown;
    bool EachRow = false;
    QString SQL;
};

// One foreign-key reference; a key over several columns gives one record per column.
struct TDBForeignKey {
    QString Columns;
    QString ForeignTable;
    QString ForeignColumns;
    QString UpdateRule;
    QString DeleteRule;
};

using PDBColumn = TDBColumn*;
using PDBIndexColumn = TDBIndexColumn*;
using PDBIndex = TDBIndex*;
using PDBTrigger = TDBTrigger*;
using PDBForeignKey = TDBForeignKey*;

class TDBColumnList : public TDataList<TDBColumn> {};
class TDBIndexList : public TDataList<TDBIndex> {};
class TDBTriggerList : public TDataList<TDBTrigger> {};
class TDBForeignKeyList : public TDataList<TDBForeignKey> {};

// An operation that a connection class does not implement.
class EAbstractError : public Exception {
public:
    EAbstractError() : Exception(QStringLiteral("Abstract error")) {}
};

class TxmlNode;

// --- The connection API

// The settings of one database connection and the operations on it. The user interface holds one per
// database and asks it to open, close, run SQL, page a table and describe the schema. Every list and
// dataset it returns belongs to the caller; a dataset keeps the database handle alive by itself.
//
// The connection announces each change of Connected once, wherever it happens, as "server.state" on the
// program's bus (data: the connection, ObjectToVariant; the receiver reads Connected): Connect and
// Disconnect, a statement that opens a closed connection again (a page reading after "Disconnect"), and a
// failure that closes it. So whoever shows the state follows it without knowing who opened or closed it.
// The announcement may come in the middle of a caller's work (a tree expansion, a page being built): its
// subscribers only read the state and show it.
class TDBConnectProperties : public TCustomProperties {
    Q_OBJECT
    Q_PROPERTY(QString Server READ Server WRITE SetServer)
    Q_PROPERTY(QString Database READ GetDatabase WRITE SetDatabase)
    Q_PROPERTY(int ServerVersion MEMBER FServerVersion)
    Q_PROPERTY(QString Login MEMBER FLogin)
    Q_PROPERTY(QString Password MEMBER FPassword)
    Q_PROPERTY(bool WinAuthentication MEMBER FWinAuthentication)
    Q_PROPERTY(bool StorePassword MEMBER FStorePassword)

public:
    TDBConnectProperties();
    ~TDBConnectProperties() override;

    // A new connection of the same class with default settings (the class's virtual constructor).
    virtual std::unique_ptr<TDBConnectProperties> newInstance() const;

    // The operations below that a connection class does not implement raise EAbstractError.
    virtual void Connect(const QString& Database);
    virtual void Disconnect();
    virtual std::unique_ptr<SqliteDataSet> OpenSQL(const QString& SQL);
    virtual void ExecSQL(const QString& SQL);
    virtual void SetDatabase(const QString& Value);
    virtual QString GetDatabase() const;
    virtual bool GetConnected() const;
    virtual std::unique_ptr<SqliteDataSet> OpenTable(const QString& TableName, qint64 Start, qint64 Limit);
    // Append the names in name order; Items is not cleared first.
    virtual void GetTableNames(QStringList& Items);
    virtual void GetViewNames(QStringList& Items);
    virtual std::unique_ptr<TDBIndexList> GetIndexes(const QString& Table);
    virtual std::unique_ptr<TDBColumnList> GetColumns(const QString& Table);
    virtual std::unique_ptr<TDBTriggerList> GetTriggers(const QString& Table);
    virtual std::unique_ptr<TDBForeignKeyList> GetForeignKeys(const QString& Table);
    virtual std::unique_ptr<SqliteDataSet> GetTable(const QString& Table);
    // The SQL text that created the object of that kind and name; empty when there is none.
    virtual QString GetMetaSQL(TDBMetadata Meta, const QString& Name);
    // Whether the settings suffice to connect.
    virtual bool Valid() const;
    // The SQL words the editor highlights, separated by ";".
    virtual QString Keywords() const;

    bool Connected() const { return GetConnected(); }

    const QString& Server() const { return FServer; }
    void SetServer(const QString& Value) { FServer = Value; }
    QString Database() const { return GetDatabase(); }
    int ServerVersion() const { return FServerVersion; }
    void SetServerVersion(int Value) { FServerVersion = Value; }
    const QString& Login() const { return FLogin; }
    void SetLogin(const QString& Value) { FLogin = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    bool WinAuthentication() const { return FWinAuthentication; }
    void SetWinAuthentication(bool Value) { FWinAuthentication = Value; }
    bool StorePassword() const { return FStorePassword; }
    void SetStorePassword(bool Value) { FStorePassword = Value; }

    // Reads "server", "login", "password" and "winauth" of a server element; the password is deciphered
    // when StorePassword is set. Database, ServerVersion and StorePassword are not read.
    void Load(TxmlNode& Root);
    // Writes "server", "login", "winauth" and "password" (enciphered, or empty when not stored).
    void Save(TxmlNode& Root) const;
    // Copies what Save writes and Load reads: the server, the login, the Windows-login flag and, when
    // both sides store passwords, the password.
    void Assign(const TDBConnectProperties& Props);
    void Assign(const TCustomProperties& Source) override;

    // Quotes for table names; kept for callers, nothing here reads them.
    QString BeginTableQuote;
    QString EndTableQuote;

protected:
    // Announces "server.state" when Connected differs from what was announced last. A connection class
    // calls it after every operation that may open or close it; a subscriber's failure goes to the
    // application's handler, never to the caller.
    void AnnounceState();

    bool FStorePassword = true;
    int FServerVersion = 0;
    QString FServer;
    QString FLogin;
    QString FPassword;
    bool FWinAuthentication = false;
    QString FDatabase;

private:
    bool FAnnouncedConnected = false;
};

// A connection kind where one server holds several databases.
class TDBServerConnectProperties : public TDBConnectProperties {
    Q_OBJECT

public:
    TDBServerConnectProperties();
    ~TDBServerConnectProperties() override;

    std::unique_ptr<TDBConnectProperties> newInstance() const override;

    virtual QStringList GetServerList();
    virtual void GetDatabaseNames(QStringList& Items);
};
