#include "database/SQLiteConnectProp.h"

#include "database/SqlQuote.h"
#include "database/xSQLite.h"

#include <QScopeGuard>

// GetMetaSQL indexes this by the TDBMetadata value, so the order must follow that enumeration;
// at() throws std::out_of_range for a value of 5 or more.
const std::array<QString, 5> MetaTypeNames = {QStringLiteral("table"), QStringLiteral("view"),
                                              QStringLiteral("{stored}"), QStringLiteral("{function}"),
                                              QStringLiteral("trigger")};

// FConnection is made here and never reset in this code, so the members dereference it without a
// check.
TSQLiteDBConnectProperties::TSQLiteDBConnectProperties() : FConnection(std::make_unique<SqliteDatabase>()) {
    FLogin = QStringLiteral("Admin");
}

TSQLiteDBConnectProperties::~TSQLiteDBConnectProperties() = default;

std::unique_ptr<TDBConnectProperties> TSQLiteDBConnectProperties::newInstance() const {
    return std::make_unique<TSQLiteDBConnectProperties>();
}

// An already open connection returns without a second announcement. On failure the connection is
// forced closed and the error is rethrown unannounced, so a state message always follows a
// successful open.
void TSQLiteDBConnectProperties::Connect(const QString&) {
    if (FConnection->Connected()) return;
    try {
        FConnection->SetDatabaseName(FServer);
        FConnection->SetConnected(true);
    } catch (...) {
        FConnection->SetConnected(false);
        throw;
    }
    AnnounceState();
}

// This announces even when the connection was already closed.
void TSQLiteDBConnectProperties::Disconnect() {
    FConnection->SetConnected(false);
    AnnounceState();
}

bool TSQLiteDBConnectProperties::GetConnected() const {
    return FConnection->Connected();
}

// The scope guard also runs when Open throws, so the state is announced on the error path too.
std::unique_ptr<SqliteDataSet> TSQLiteDBConnectProperties::OpenQuery(const QString& SQL,
                                                                     const QVariantList& Params) {
    // A connection that was never connected has no file name yet; SQLite would take the empty name as a
    // private temporary database and the user's statements would change nothing on disk.
    if (FConnection->DatabaseName().isEmpty()) FConnection->SetDatabaseName(FServer);
    // The query opens a closed connection again, also when its statement then fails.
    const auto announce = qScopeGuard([this] { AnnounceState(); });
    auto query = std::make_unique<TxSQLiteQuery>();
    query->SetDatabase(FConnection.get());
    query->SetSelectSQL(SQL);
    query->SetParams(Params);
    // The statement runs here, and any SQLite error propagates to the caller.
    query->Open();
    return query;
}

std::unique_ptr<SqliteDataSet> TSQLiteDBConnectProperties::OpenSQL(const QString& SQL) {
    return OpenQuery(SQL);
}

// This goes straight to the database object, without the file-name fallback or state announcement
// of OpenQuery.
void TSQLiteDBConnectProperties::ExecSQL(const QString& SQL) {
    FConnection->Execute(SQL);
}

// With Start 100 and Limit 50 this produces "select * from <quoted name> limit 50 offset 100".
std::unique_ptr<SqliteDataSet> TSQLiteDBConnectProperties::OpenTable(const QString& TableName, qint64 Start,
                                                                     qint64 Limit) {
    // One step: a later arg() would also fill markers such as %2 inside the name.
    return OpenSQL(QStringLiteral("select * from %1 limit %2 offset %3")
                       .arg(QuoteIdentifier(TableName), QString::number(Limit), QString::number(Start)));
}

// Names are appended to Items, which is not cleared first, and only the first column of each row
// is read. On any error the connection is closed and announced before rethrowing, so Items may
// hold a partial list.
void TSQLiteDBConnectProperties::GetObjectNames(const QString& SQL, bool SkipIntArray, QStringList& Items) {
    try {
        for (auto query = OpenSQL(SQL); !query->Eof(); query->Next()) {
            const QString name = query->Fields(0).AsString();
            if (SkipIntArray && name.compare(QLatin1String("IntArray"), Qt::CaseInsensitive) == 0) continue;
            Items.append(name);
        }
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TSQLiteDBConnectProperties::GetTableNames(QStringList& Items) {
    GetObjectNames(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"), true,
                   Items);
}

void TSQLiteDBConnectProperties::GetViewNames(QStringList& Items) {
    GetObjectNames(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' ORDER BY name;"), false,
                   Items);
}

// The columns a row of the table holds, generated ones included: table_xinfo lists those, and marks the
// hidden columns of a virtual table with hidden = 1, which no row shows.
std::unique_ptr<TDBColumnList> TSQLiteDBConnectProperties::GetColumns(const QString& Table) {
    // The table name is bound as a parameter, so any spelling of the name is passed through as
    // plain text.
    auto list = std::make_unique<TDBColumnList>();
    for (auto query =
             OpenQuery(QStringLiteral("select * from pragma_table_xinfo(?) where hidden <> 1"), {Table});
         !query->Eof(); query->Next()) {
        PDBColumn column = list->Add();
        // pk numbers the primary key's columns from 1, so every column of a composite key counts.
        column->IsKey = query->FieldByName(QStringLiteral("pk")).AsInteger() > 0;
        // SQLite reports notnull as 1 for a NOT NULL column, so 0 means the column accepts null.
        column->IsNull = query->FieldByName(QStringLiteral("notnull")).AsInteger() == 0;
        column->Datatype = query->FieldByName(QStringLiteral("type")).AsString();
        column->Field = query->FieldByName(QStringLiteral("name")).AsString();
        column->DefaultValue = query->FieldByName(QStringLiteral("dflt_value")).AsString();
        if (column->IsKey) column->Comment = QStringLiteral("primary key");
    }
    return list;
}

std::unique_ptr<TDBIndexList> TSQLiteDBConnectProperties::GetIndexes(const QString& Table) {
    auto list = std::make_unique<TDBIndexList>();
    for (auto query = OpenQuery(QStringLiteral("select * from pragma_index_list(?)"), {Table}); !query->Eof();
         query->Next()) {
        PDBIndex index = list->Add();
        index->Name = query->FieldByName(QStringLiteral("name")).AsString();
        index->IsUnique = query->FieldByName(QStringLiteral("unique")).AsInteger() == 1;
        for (auto columns = OpenQuery(QStringLiteral("select * from pragma_index_info(?)"), {index->Name});
             !columns->Eof(); columns->Next())
            index->Columns->Add()->Field = columns->FieldByName(QStringLiteral("name")).AsString();
    }
    return list;
}

// SQLite gives one row per column pair of a foreign key, so a key over two columns becomes two
// entries with one column each.
std::unique_ptr<TDBForeignKeyList> TSQLiteDBConnectProperties::GetForeignKeys(const QString& Table) {
    auto list = std::make_unique<TDBForeignKeyList>();
    for (auto query = OpenQuery(QStringLiteral("select * from pragma_foreign_key_list(?)"), {Table});
         !query->Eof(); query->Next()) {
        PDBForeignKey key = list->Add();
        key->Columns = query->FieldByName(QStringLiteral("from")).AsString();
        key->ForeignTable = query->FieldByName(QStringLiteral("table")).AsString();
        key->ForeignColumns = query->FieldByName(QStringLiteral("to")).AsString();
        key->UpdateRule = query->FieldByName(QStringLiteral("on_update")).AsString();
        key->DeleteRule = query->FieldByName(QStringLiteral("on_delete")).AsString();
    }
    return list;
}

// Table names are compared as SQLite compares names, without regard to ASCII letter case, since a trigger
// keeps its table's name as the trigger's own statement spells it.
std::unique_ptr<TDBTriggerList> TSQLiteDBConnectProperties::GetTriggers(const QString& Table) {
    // Only the name and the full CREATE TRIGGER text are kept. Any trigger event or timing shown
    // elsewhere must be parsed from that text.
    auto list = std::make_unique<TDBTriggerList>();
    for (auto query = OpenQuery(QStringLiteral("select name, SQL from sqlite_master where type = 'trigger' "
                                               "and tbl_name = ? collate nocase"),
                                {Table});
         !query->Eof(); query->Next()) {
        PDBTrigger trigger = list->Add();
        trigger->Name = query->FieldByName(QStringLiteral("name")).AsString();
        trigger->SQL = query->FieldByName(QStringLiteral("sql")).AsString();
    }
    return list;
}

// The query returns an empty string when no object of that name and type exists; the braced type
// names always fall into this case.
QString TSQLiteDBConnectProperties::GetMetaSQL(TDBMetadata Meta, const QString& Name) {
    auto query =
        OpenQuery(QStringLiteral("select sql from sqlite_master where name = ? collate nocase and type = ?"),
                  {Name, MetaTypeNames.at(static_cast<size_t>(Meta))});
    return query->Eof() ? QString() : query->Fields(0).AsString();
}

// The list is lowercase and separated by semicolons, and it mixes statement words, built-in
// functions and common type names.
QString TSQLiteDBConnectProperties::Keywords() const {
    return QStringLiteral(
        "alter;analyze;attach;database;begin;transaction;commit;create;index;table;trigger;view;virtual;"
        "delete;"
        "detach;drop;end;explain;indexed;insert;on;conflict;pragma;reindex;release;savepoint;replace;"
        "rollback;"
        "vacuum;top;limit;like;and;or;not;null;match;avg;count;group_concat;max;min;sum;total;abs;changes;"
        "coalesce;glob;ifnull;hex;last_insert_rowid;length;load_extension;lower;ltrim;nullif;quote;random;"
        "randomblob;round;rtrim;soundex;sqlite_source_id;sqlite_version;substr;total_changes;trim;typeof;"
        "upper;"
        "zeroblob;date;time;datetime;julianday;strftime;by;is;primary;key;collate;autoincrement;default;"
        "constraint;check;foreign;references;cascade;restrict;action;deferrable;initially;deferred;immediate;"
        "after;before;of;when;update;set;old;new;as;left;join;inner;outer;natural;cross;integer;text;blob;"
        "varchar;nvarchar;word;date;time;datetime");
}

QString TSQLiteDBConnectProperties::FileMask() const {
    return {};
}
bool TSQLiteDBConnectProperties::EditAfterIns() const {
    return false;
}
