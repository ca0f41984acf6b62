#pragma once

#include "database/DBFileConnectProp.h"

#include <QVariantList>
#include <array>

// The "type" value of sqlite_master for each kind of object; the braced ones match no row.
extern const std::array<QString, 5> MetaTypeNames;

// The connection to one SQLite database file, the file being Server.
class TSQLiteDBConnectProperties : public TDBFileConnectProperties {
    Q_OBJECT

public:
    TSQLiteDBConnectProperties();
    ~TSQLiteDBConnectProperties() override;

    std::unique_ptr<TDBConnectProperties> newInstance() const override;

    // Opens Server unless open and reads its schema once, so a file that is not a database (or a damaged
    // one) fails here with SQLite's own text; left closed on failure. The argument is not used.
    void Connect(const QString& Database) override;
    void Disconnect() override;
    bool GetConnected() const override;
    // Runs every statement of the text; the dataset holds the rows of the last one. A closed connection
    // is opened again first, under the name of the last Connect (Server when there was none).
    std::unique_ptr<SqliteDataSet> OpenSQL(const QString& SQL) override;
    // Runs every statement of the text on the open connection.
    void ExecSQL(const QString& SQL) override;
    // select * from "table" limit Limit offset Start
    std::unique_ptr<SqliteDataSet> OpenTable(const QString& TableName, qint64 Start, qint64 Limit) override;
    // Table names skip "IntArray" (any letter case). A failure closes the connection.
    void GetTableNames(QStringList& Items) override;
    void GetViewNames(QStringList& Items) override;
    std::unique_ptr<TDBIndexList> GetIndexes(const QString& Table) override;
    // Every column a row holds, generated columns included (hidden columns of a virtual table are not).
    std::unique_ptr<TDBColumnList> GetColumns(const QString& Table) override;
    std::unique_ptr<TDBTriggerList> GetTriggers(const QString& Table) override;
    std::unique_ptr<TDBForeignKeyList> GetForeignKeys(const QString& Table) override;
    QString GetMetaSQL(TDBMetadata Meta, const QString& Name) override;
    QString Keywords() const override;
    QString FileMask() const override;
    bool EditAfterIns() const override;

    // The open database (for tests and diagnostics).
    const SqliteDatabase& Connection() const { return *FConnection; }

private:
    // A query with values bound to its parameters, so names never become SQL text.
    std::unique_ptr<SqliteDataSet> OpenQuery(const QString& SQL, const QVariantList& Params = {});
    void GetObjectNames(const QString& SQL, bool SkipIntArray, QStringList& Items);

    std::unique_ptr<SqliteDatabase> FConnection;
};
