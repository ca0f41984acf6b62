/*
 * Reads the rows of one SQL query through SQLite and turns its column values into typed Qt values.
 * Open prepares the statement, binds FParams, steps to the first row and builds one SqliteField
 * per result column; Next steps on, and at the end Finish finalises the statement while the fields
 * stay defined. Each SqliteField reads its column of the current row through the owner's
 * statement, converting between integer, float, text, blob and date forms. The number-to-text
 * helpers give SQLite's own text for integers and reals without Qt's locale handling. Field names
 * are keyed case-insensitively in FFieldIndex, and repeated names get a numeric suffix.
 */
#include "platform/SqliteDataSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

// sqlite3_column_text runs before sqlite3_column_bytes, so the byte count is that of the UTF-8
// text, and a text with embedded NULs is kept whole.
QString TextOf(sqlite3_stmt* row, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(row, index));
}

qint64 ClampToInteger(double value) noexcept {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// A Julian day number (as SQLite's date functions read numbers) to a UTC date-time.
QDateTime FromJulianDay(double day) {
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (!(day >= 0.0 && day <= 5373484.0)) return {};
    // A Julian day begins at noon, so adding 0.5 counts from midnight before rounding to
    // milliseconds. For example, 2451545.0 gives day 2451545 with a remainder of 43200000 ms,
    // which is 12:00.
    const auto ms = static_cast<qint64>(std::llround((day + 0.5) * 86400000.0));
    const QDate date = QDate::fromJulianDay(ms / 86400000);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % 86400000));
    return QDateTime(date, time, Qt::UTC);
}

// "YYYY-MM-DD", optionally followed by " " or "T" and a time; read as UTC, so no local-time gap can
// make a stored value invalid.
QDateTime DateTimeFromText(const QString& text) {
    // The first ten characters must form a valid ISO date, or the result is an invalid QDateTime.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) return {};
    // A bare date reads as midnight UTC.
    if (text.size() == 10) return QDateTime(date, QTime(0, 0), Qt::UTC);
    // Any eleventh character other than a space or 'T' makes the whole text invalid.
    if (text[10] != u' ' && text[10] != u'T') return {};
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODateWithMs);
    if (!time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

// NULL and any other storage class default to Text.
FieldKind KindOfValue(StorageClass storage) {
    switch (storage) {
    case StorageClass::Integer:
        return FieldKind::Integer;
    case StorageClass::Float:
        return FieldKind::Float;
    case StorageClass::Blob:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

// Bool, Int, UInt and LongLong bind as 64-bit integers, and every type not listed here binds as
// the UTF-8 of toString. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the
// local QByteArray is destroyed when its case ends.
void Bind(sqlite3* db, sqlite3_stmt* statement, int position, const QVariant& value) {
    int rc;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(statement, position);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(statement, position, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(statement, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(statement, position, bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(statement, position, text.constData(),
                                 static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK) RaiseSqliteError(db);
}

// SQLite's "%!.15g" for a value whose shortest exact decimal form has at most 15 significant digits, laid
// out here because SQLite's general formatting costs more than reading the value. Such a value comes out of
// SQLite's rounding to 15 digits as exactly those digits, so only the layout is SQLite's: fixed point for
// decimal exponents from -4 to 14, else "d.ddde+XX"; always a decimal point with a digit after it. Gives
// the length written to out (at least 32 characters), 0 for any other value. Exponents of 100 or more are
// left to SQLite, whose scaling by 1e100 is inexact.
std::size_t ShortRealText(double value, char* out) {
    if (!std::isnormal(value)) return 0; // zero, subnormals, infinities and NaN
    char shortest[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    const auto [end, error] =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    if (error != std::errc()) return 0;
    // "-d.ddde-XX": the sign, the digits, the exponent.
    const char* at = shortest;
    const bool negative = *at == '-';
    if (negative) ++at;
    // A shortest double has at most 17 significant digits, so 20 places always suffice.
    char digits[20];
    int count = 0;
    for (; at != end && *at != 'e'; ++at)
        if (*at != '.') digits[count++] = *at;
    // Three-digit exponents make the tail "e+XXX", five characters, so they go to SQLite.
    if (count > 15 || end - at != 4) return 0; // "e+XX": two exponent digits, so below 100
    // For example, 1234.5 arrives as "1.2345e+03": the digits are 12345, count is 5 and the
    // exponent is 3.
    const int exponent = (at[1] == '-' ? -1 : 1) * ((at[2] - '0') * 10 + (at[3] - '0'));

    char* o = out;
    if (negative) *o++ = '-';
    // When no digits are left, a single '0' is written, so a decimal point is never last.
    const auto copyDigits = [&](int from) {
        if (from >= count) *o++ = '0';
        for (int i = from; i < count; ++i)
            *o++ = digits[i];
    };
    // For example, 1e15 has exponent 15 and comes out as "1.0e+15".
    if (exponent < -4 || exponent > 14) {
        *o++ = digits[0];
        *o++ = '.';
        copyDigits(1);
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        *o++ = static_cast<char>('0' + std::abs(exponent) / 10);
        *o++ = static_cast<char>('0' + std::abs(exponent) % 10);
    } else if (exponent >= 0) {
        // For example, 100.0 ("1e+02") pads to "100" and then gets ".0"; for 1234.5 this loop
        // writes "1234" and copyDigits adds "5".
        for (int i = 0; i <= exponent; ++i)
            *o++ = i < count ? digits[i] : '0';
        *o++ = '.';
        copyDigits(exponent + 1);
    } else {
        *o++ = '0';
        *o++ = '.';
        // For example, 0.00012 ("1.2e-04") writes "0." and three zeros, then "12".
        for (int i = 0; i < -exponent - 1; ++i)
            *o++ = '0';
        copyDigits(0);
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace

// The view points into the caller's buffer and is only valid while that buffer lives.
std::string_view IntegerChars(qint64 value, NumberChars& buffer) {
    // Without QString::number's locale machinery, which costs more than the rest of reading a cell.
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// Zero, subnormals, infinities, NaN, values with more than 15 significant digits and exponents of
// 100 or more fall back to sqlite3_snprintf, which NUL-terminates its output so that strlen gives
// the length.
std::string_view SqliteRealChars(double value, NumberChars& buffer) {
    std::size_t length = ShortRealText(value, buffer.data());
    if (length == 0) {
        sqlite3_snprintf(int(buffer.size()), buffer.data(), "%!.15g", value);
        length = std::strlen(buffer.data());
    }
    return std::string_view(buffer.data(), length);
}

// The digits are ASCII, so reading them as Latin-1 is exact.
QString IntegerText(qint64 value) {
    NumberChars buffer;
    const std::string_view text = IntegerChars(value, buffer);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString SqliteRealText(double value) {
    NumberChars buffer;
    const std::string_view text = SqliteRealChars(value, buffer);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Columns without a declared type, such as expressions, take their kind from the storage class of
// the first row's value.
FieldKind DefaultFieldKind(const SqliteColumnInfo& column) {
    if (column.DeclaredType.isEmpty()) return KindOfValue(column.FirstValue);
    // SQLite's affinity rules, in SQLite's order.
    const QString type = column.DeclaredType.toUpper();
    // The order decides overlaps: "CHARINT" counts as Integer because "INT" is tested first,
    // "VARCHAR(20)" gives Text, and "DOUBLE" gives Float.
    if (type.contains(u"INT")) return FieldKind::Integer;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT")) return FieldKind::Text;
    if (type.contains(u"BLOB")) return FieldKind::Blob;
    return FieldKind::Float; // REAL and NUMERIC affinity
}

// --- SqliteField

SqliteField::SqliteField(const SqliteDataSet* owner, int index, const SqliteColumnInfo& column,
                         SqliteFieldDef def)
    : FOwner(owner), FIndex(index), FName(std::move(def.Name)), FDeclaredType(column.DeclaredType),
      FKind(def.Kind) {}

// Gives nullptr once the data has ended, so finished datasets have no statement to read from.
sqlite3_stmt* SqliteField::Row() const noexcept {
    return FOwner->FEof ? nullptr : FOwner->FStatement.get();
}

int SqliteDataSet::ColumnType(int index) const noexcept {
    return sqlite3_column_type(FStatement.get(), index);
}

// The readers below ask for the storage class first and then use only the matching accessor, so SQLite
// never converts a value in place.

qint64 SqliteField::AsInteger() const noexcept {
    // For text, an integer parse is tried before a float parse: " 42 " gives 42, "3.9" gives 3,
    // and "abc" gives 0. Blob and NULL give 0.
    sqlite3_stmt* row = Row();
    switch (Storage()) {
    case StorageClass::Integer:
        return sqlite3_column_int64(row, FIndex);
    case StorageClass::Float:
        return ClampToInteger(sqlite3_column_double(row, FIndex));
    case StorageClass::Text: {
        const QByteArray text = AsBytes().trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok) return value;
        const double real = text.toDouble(&ok);
        return ok ? ClampToInteger(real) : 0;
    }
    default:
        return 0;
    }
}

// Integers beyond 2^53 lose precision as doubles, and unparsable text gives 0.0.
double SqliteField::AsFloat() const noexcept {
    sqlite3_stmt* row = Row();
    switch (Storage()) {
    case StorageClass::Integer:
        return static_cast<double>(sqlite3_column_int64(row, FIndex));
    case StorageClass::Float:
        return sqlite3_column_double(row, FIndex);
    case StorageClass::Text: {
        bool ok = false;
        const double value = AsBytes().trimmed().toDouble(&ok);
        return ok ? value : 0.0;
    }
    default:
        return 0.0;
    }
}

// Numbers use the same formatting as SQLite's real-to-text, so the text matches what SQLite itself
// would show. Blobs are decoded as UTF-8, and NULL gives an empty string.
QString SqliteField::AsString() const {
    sqlite3_stmt* row = Row();
    switch (Storage()) {
    case StorageClass::Integer:
        return IntegerText(sqlite3_column_int64(row, FIndex));
    case StorageClass::Float:
        return SqliteRealText(sqlite3_column_double(row, FIndex));
    case StorageClass::Text:
        return TextOf(row, FIndex);
    case StorageClass::Blob: {
        const void* data = sqlite3_column_blob(row, FIndex);
        return QString::fromUtf8(static_cast<const char*>(data), sqlite3_column_bytes(row, FIndex));
    }
    default:
        return {};
    }
}

// Text and blob bytes are copied raw. AsInteger and AsFloat call this for text, and the Text
// branch never calls AsString, so the calls cannot loop.
QByteArray SqliteField::AsBytes() const {
    switch (Storage()) {
    case StorageClass::Text: {
        const std::string_view text = TextView();
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    case StorageClass::Blob: {
        const std::string_view bytes = BlobView();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case StorageClass::Null:
        return {};
    default:
        return AsString().toUtf8();
    }
}

// The view points into SQLite's memory and lasts only until the next step or Finish. Any storage
// class other than Blob gives an empty view.
std::string_view SqliteField::BlobView() const noexcept {
    if (Storage() != StorageClass::Blob) return {};
    sqlite3_stmt* row = Row();
    const auto* data = static_cast<const char*>(sqlite3_column_blob(row, FIndex));
    return std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(row, FIndex)));
}

std::string_view SqliteField::TextView() const noexcept {
    if (Storage() != StorageClass::Text) return {};
    sqlite3_stmt* row = Row();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, FIndex));
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(row, FIndex)));
}

// Numbers read as Julian days, as SQLite's date functions read them, and text is trimmed and
// parsed as an ISO date-time.
QDateTime SqliteField::AsDateTime() const {
    switch (Storage()) {
    case StorageClass::Integer:
    case StorageClass::Float:
        return FromJulianDay(AsFloat());
    case StorageClass::Text:
        return DateTimeFromText(AsString().trimmed());
    default:
        return {};
    }
}

QDate SqliteField::AsDate() const {
    return AsDateTime().date();
}

// A time-only text such as "10:20:30" is tried first; otherwise the time comes from the date-time
// reading.
QTime SqliteField::AsTime() const {
    if (Storage() == StorageClass::Text) {
        const QString text = AsString().trimmed();
        const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        if (time.isValid()) return time;
    }
    return AsDateTime().time();
}

// The integer is wrapped explicitly as qint64, so the variant carries a 64-bit integer type.
QVariant SqliteField::AsVariant() const {
    switch (Storage()) {
    case StorageClass::Integer:
        return QVariant::fromValue<qint64>(AsInteger());
    case StorageClass::Float:
        return AsFloat();
    case StorageClass::Text:
        return AsString();
    case StorageClass::Blob:
        return AsBytes();
    default:
        return {};
    }
}

QString SqliteField::DisplayText() const {
    if (Storage() == StorageClass::Blob) return QStringLiteral("(BLOB)");
    return AsString();
}

// The cast takes SQLite's type codes directly as StorageClass values. Text is a view into SQLite's
// memory, valid until the next step. For a blob, only its byte length is kept, in Integer.
SqliteValue SqliteField::Value() const noexcept {
    sqlite3_stmt* row = Row();
    if (!row) return {};
    // The column is looked up once and its value read directly, where each sqlite3_column_ reader would look
    // it up again.
    sqlite3_value* value = sqlite3_column_value(row, FIndex);
    SqliteValue result;
    result.Storage = static_cast<StorageClass>(sqlite3_value_type(value));
    switch (result.Storage) {
    case StorageClass::Integer:
        result.Integer = sqlite3_value_int64(value);
        break;
    case StorageClass::Float:
        result.Float = sqlite3_value_double(value);
        break;
    case StorageClass::Text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        result.Text = std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)));
        break;
    }
    case StorageClass::Blob:
        result.Integer = sqlite3_value_bytes(value);
        break;
    case StorageClass::Null:
        break;
    }
    return result;
}

// --- SqliteDataSet

SqliteDataSet::~SqliteDataSet() = default;

// Closing first drops any previous result and its fields.
void SqliteDataSet::Open() {
    Close();
    if (!FDatabase)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed database"));
    SqliteHandle handle = FDatabase->EnsureOpen();
    sqlite3* db = handle.get();
    const QByteArray utf8 = FSelectSQL.toUtf8();
    SqliteStatementPtr statement =
        PrepareLastStatement(db, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    // Parameters beyond the statement's count are ignored, and placeholders without a value stay
    // unbound, which SQLite reads as NULL.
    for (int i = 0; i < FParams.size() && i < sqlite3_bind_parameter_count(statement.get()); ++i)
        Bind(db, statement.get(), i + 1, FParams[i]);
    const int rc = sqlite3_step(statement.get());
    // The statement and handle are still locals here, so an error from the first step leaves the
    // dataset closed.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseSqliteError(db);

    FHandle = std::move(handle);
    FStatement = std::move(statement);
    FEof = rc == SQLITE_DONE;
    FActive = true;
    try {
        // If defining the fields throws, the dataset is closed again, so no half-built field list
        // remains.
        DefineFields();
    } catch (...) {
        Close();
        throw;
    }
    // An empty result finalises at once, but its fields stay defined.
    if (FEof) Finish();
}

void SqliteDataSet::DefineFields() {
    sqlite3_stmt* statement = FStatement.get();
    const int count = sqlite3_column_count(statement);
    FFields.reserve(static_cast<size_t>(count));
    FStorage.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        SqliteColumnInfo column;
        column.Index = i;
        column.Name = QString::fromUtf8(sqlite3_column_name(statement, i));
        column.DeclaredType = QString::fromUtf8(sqlite3_column_decltype(statement, i));
        // An empty result records NULL here, which DefaultFieldKind reads as Text for columns
        // without a declared type.
        column.FirstValue =
            FEof ? StorageClass::Null : static_cast<StorageClass>(sqlite3_column_type(statement, i));

        // A repeated name becomes "name_1", "name_2", ... (the first free one).
        // Each name is folded once: a name may be megabytes long (an expression that is not aliased).
        SqliteFieldDef def;
        def.Name = column.Name;
        QString key = def.Name.toLower();
        // For example, the columns id, ID, id become "id", "ID_1" and "id_2", because the
        // comparison uses the lower-case key.
        for (int n = 1; FFieldIndex.contains(key); ++n) {
            def.Name = column.Name + u'_' + QString::number(n);
            key = def.Name.toLower();
        }
        def.Kind = DefaultFieldKind(column);
        const QString keyed = def.Name;
        DoInitFieldDef(column, def);
        // The key is folded again only if DoInitFieldDef renamed the field.
        if (def.Name != keyed) key = def.Name.toLower();

        FFieldIndex.insert(key, i);
        FFields.push_back(SqliteField(this, i, column, std::move(def)));
    }
}

// This default hook keeps the name and kind as they are; it runs once per column before the field
// is built.
void SqliteDataSet::DoInitFieldDef(const SqliteColumnInfo&, SqliteFieldDef&) {}

void SqliteDataSet::Next() {
    if (FEof) return;
    const int rc = sqlite3_step(FStatement.get());
    // The per-column FStorage entries are zeroed after each step, so nothing recorded for the
    // previous row carries over.
    std::fill(FStorage.begin(), FStorage.end(), int8_t(0));
    if (rc == SQLITE_ROW) return;
    if (rc == SQLITE_DONE) {
        Finish();
        return;
    }
    // The message is taken before Finish, because finalising the statement may change the
    // connection's error text.
    const EDatabaseError error(QString::fromUtf8(sqlite3_errmsg(FHandle.get())));
    Finish();
    throw error;
}

// At the end the statement is finalised at once, so it holds no read lock while the caller keeps the
// dataset; the fields stay defined and read as NULL.
void SqliteDataSet::Finish() noexcept {
    FEof = true;
    FStatement.reset();
}

void SqliteDataSet::Close() noexcept {
    // The statement is finalised before the connection handle is released.
    Finish();
    FFields.clear();
    FFieldIndex.clear();
    FStorage.clear();
    FHandle.reset();
    FActive = false;
}

void SqliteDataSet::RaiseFieldIndexError(int index) {
    throw EDatabaseError(QStringLiteral("Field index out of range (%1)").arg(index));
}

// Lookup is case-insensitive. The pointer stays valid until the next Open or Close clears FFields.
const SqliteField* SqliteDataSet::FindField(const QString& name) const {
    const auto found = FFieldIndex.constFind(name.toLower());
    return found == FFieldIndex.cend() ? nullptr : &FFields[static_cast<size_t>(*found)];
}

// Unlike FindField, this throws when the name is unknown.
const SqliteField& SqliteDataSet::FieldByName(const QString& name) const {
    const SqliteField* field = FindField(name);
    if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *field;
}
