#pragma once

#include "platform/SqliteDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The kind of a dataset field, chosen from the column's declared type.
enum class FieldKind { Integer, LargeInt, Float, Text, Blob, Date, Time, DateTime };

// SQLite's storage class of one value; the numbers are SQLite's own.
enum class StorageClass { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

// One result column as SQLite describes it, before the dataset makes a field of it.
struct SqliteColumnInfo {
    int Index = 0;
    QString Name;
    QString DeclaredType;                         // empty when the column has no declared type
    StorageClass FirstValue = StorageClass::Null; // storage class in the first row (Null without rows)
};

// What the dataset makes of a column: the field's unique name and its kind.
struct SqliteFieldDef {
    QString Name;
    FieldKind Kind = FieldKind::Text;
};

// The decimal text of an integer, as QString::number gives it.
QString IntegerText(qint64 value);
// SQLite's own text form of a real ("%!.15g": always with a decimal point or exponent).
QString SqliteRealText(double value);
// The same texts written into a buffer, for readers that need no QString; the view lies in the buffer.
using NumberChars = std::array<char, 64>;
std::string_view IntegerChars(qint64 value, NumberChars& buffer);
std::string_view SqliteRealChars(double value, NumberChars& buffer);

// The kind that SQLite's column-affinity rules give a declared type; a column without a declared type
// takes the kind of its first value (text when there is none or it is NULL).
FieldKind DefaultFieldKind(const SqliteColumnInfo& column);

class SqliteDataSet;

// One value of the current row as a copy takes it: its storage class with the integer, the real, the UTF-8
// bytes of a text (valid until the dataset moves on) or the size of a blob, whose bytes are not read.
struct SqliteValue {
    StorageClass Storage = StorageClass::Null;
    qint64 Integer = 0; // an integer, or the size of a blob in bytes
    double Float = 0.0;
    std::string_view Text;
};

// One field of the current row. Values are read straight from the statement, so a text view is valid
// only until the dataset moves on. Nothing here raises: a value that does not fit the asked form gives
// the form's empty value (0, empty text, an invalid date).
class SqliteField {
public:
    const QString& FieldName() const noexcept { return FName; }
    const QString& DeclaredType() const noexcept { return FDeclaredType; }
    FieldKind Kind() const noexcept { return FKind; }
    int Index() const noexcept { return FIndex; }
    bool IsBlob() const noexcept { return FKind == FieldKind::Blob; }

    inline StorageClass Storage() const noexcept;
    bool IsNull() const noexcept { return Storage() == StorageClass::Null; }

    qint64 AsInteger() const noexcept;
    double AsFloat() const noexcept;
    // The value as text: integers in decimal, reals as SQLite writes them, text decoded from UTF-8
    // (invalid sequences become replacement characters), a NULL as empty text.
    QString AsString() const;
    // The stored bytes of a text or blob value (the text form for numbers); empty for NULL.
    QByteArray AsBytes() const;
    // The UTF-8 bytes of a text value without copying; empty for any other storage class.
    std::string_view TextView() const noexcept;
    // The bytes of a blob value without copying; empty for any other storage class.
    std::string_view BlobView() const noexcept;
    // Dates, times and date-times from ISO text or a Julian day number; invalid when not convertible.
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    // The value as typed: null, qint64, double, QString, or QByteArray for a blob.
    QVariant AsVariant() const;
    // The text a grid shows: the value as stored, "(BLOB)" for a blob, empty text for NULL.
    QString DisplayText() const;
    // The value with one call into SQLite, where the readers above make two or three; for reading whole
    // rows.
    SqliteValue Value() const noexcept;

private:
    friend class SqliteDataSet;
    SqliteField(const SqliteDataSet* owner, int index, const SqliteColumnInfo& column, SqliteFieldDef def);
    sqlite3_stmt* Row() const noexcept;

    const SqliteDataSet* FOwner;
    int FIndex;
    QString FName;
    QString FDeclaredType;
    FieldKind FKind;
};

// A forward-only dataset over one prepared statement. Open prepares the statement text (running every
// statement before the last one), reads the first row and defines one field per result column; Next
// moves on. The dataset keeps the database handle alive while it exists and finalises its statement when
// it reaches the end, when it is closed or freed, and on every failure.
class SqliteDataSet {
public:
    SqliteDataSet() = default;
    virtual ~SqliteDataSet();
    SqliteDataSet(const SqliteDataSet&) = delete;
    SqliteDataSet& operator=(const SqliteDataSet&) = delete;

    void SetDatabase(SqliteDatabase* database) noexcept { FDatabase = database; }
    SqliteDatabase* Database() const noexcept { return FDatabase; }
    void SetSelectSQL(const QString& sql) { FSelectSQL = sql; }
    const QString& SelectSQL() const noexcept { return FSelectSQL; }
    // Values bound to the parameters of the last statement, in order. Without them parameters stay NULL.
    void SetParams(QVariantList params) { FParams = std::move(params); }

    // Opens the database when it is closed, then runs the text and stands on the first row (at the end
    // when there is none). On failure the dataset is left closed and the error propagates.
    void Open();
    void Close() noexcept;
    bool Active() const noexcept { return FActive; }

    bool Eof() const noexcept { return FEof; }
    void Next();

    int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
    const SqliteField& Fields(int index) const {
        if (index < 0 || index >= FieldCount()) RaiseFieldIndexError(index);
        return FFields[static_cast<size_t>(index)];
    }
    // Field lookup by name without regard to letter case; FindField gives null when there is none,
    // FieldByName raises "Field '%s' not found".
    const SqliteField* FindField(const QString& name) const;
    const SqliteField& FieldByName(const QString& name) const;

    // The statement while rows remain (null at the end); for tests and diagnostics.
    sqlite3_stmt* Statement() const noexcept { return FStatement.get(); }

protected:
    // The field-definition step, run once per column after the first row has been read and before the
    // field is made. The dataset has already filled the definition with the unique name and the default
    // kind; a derived dataset may change the kind.
    virtual void DoInitFieldDef(const SqliteColumnInfo& column, SqliteFieldDef& def);

private:
    friend class SqliteField;
    [[noreturn]] static void RaiseFieldIndexError(int index);
    // The storage class of a column in the current row, asked of SQLite once per row: every SQLite
    // call on a value takes the connection's mutex, and the readers ask for the class before the value.
    StorageClass CachedStorage(int index) const noexcept {
        if (FEof) return StorageClass::Null;
        int8_t& known = FStorage[static_cast<size_t>(index)];
        if (known == 0) known = static_cast<int8_t>(ColumnType(index));
        return static_cast<StorageClass>(known);
    }
    int ColumnType(int index) const noexcept;
    void DefineFields();
    void Finish() noexcept;

    SqliteDatabase* FDatabase = nullptr;
    QString FSelectSQL;
    QVariantList FParams;
    SqliteHandle FHandle; // declared before the statement: the statement is finalised first
    SqliteStatementPtr FStatement;
    std::vector<SqliteField> FFields;
    QHash<QString, int> FFieldIndex;      // lower-case name to position
    mutable std::vector<int8_t> FStorage; // storage class per column of the current row, 0 = not asked yet
    bool FActive = false;
    bool FEof = true;
};

StorageClass SqliteField::Storage() const noexcept {
    return FOwner->CachedStorage(FIndex);
}
