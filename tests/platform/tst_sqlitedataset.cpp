/*
 * Tests the SQLite connection and dataset: opening and refusing names, error texts, runs of
 * several statements, walking rows, naming fields, choosing field kinds, reading values of every
 * storage class, formatting reals, parsing dates, the life of the connection handle, and bound
 * parameters. init rebuilds test.db with three rows in table t before each test and makes a fresh,
 * unconnected SqliteDatabase, and Query sets up and opens a dataset on it. Raw exposes the
 * underlying sqlite3 handle, so tests can compare handles across connects and ask
 * sqlite3_next_stmt whether a prepared statement was left open after an error or at the end of the
 * rows.
 */
#include "platform/SqliteDataSet.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>

// Lets FieldKind be a column of defaultKinds_data.
Q_DECLARE_METATYPE(FieldKind)

class TestSqliteDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openErrors();
    void specialNamesAreFileNames();
    void errorTexts_data();
    void errorTexts();
    void everyStatementRuns();
    void errorStopsTheRun();
    void walksRowsToTheEnd();
    void repeatedNamesAreMadeUnique_data();
    void repeatedNamesAreMadeUnique();
    void defaultKinds_data();
    void defaultKinds();
    void kindOfUntypedColumnFollowsFirstValue();
    void valuesKeepStorageClass();
    void unconvertibleValuesNeverRaise();
    void realTextIsSqlitesOwn();
    void datesAndTimes_data();
    void datesAndTimes();
    void datasetKeepsHandleAlive();
    void boundParameters();

private:
    // One temporary directory for all the tests, removed with it when the test object is
    // destroyed.
    QTemporaryDir FDir;
    QString FPath;
    // Replaced by init before each test, so every test starts with an unconnected database.
    std::unique_ptr<SqliteDatabase> FDb;
    // Opens the dataset before returning it, so SQL errors surface as EDatabaseError from this
    // call.
    std::unique_ptr<SqliteDataSet> Query(const QString& sql);
    // The connection's sqlite3 pointer, compared across repeated connects and passed to
    // sqlite3_next_stmt.
    sqlite3* Raw() const { return FDb->Handle().get(); }
};

// The rows are id 1 with every column set, id 2 with NULLs, and id 9223372036854775807, the
// largest 64-bit integer, with an empty blob.
void TestSqliteDataSet::init() {
    FPath = MakeSqliteFile(FDir.filePath(QStringLiteral("test.db")),
                           "create table t(id integer primary key, name text, amount real, data blob);"
                           "insert into t values(1, 'one', 1.5, x'00ff');"
                           "insert into t values(2, null, null, null);"
                           "insert into t values(9223372036854775807, 'max', 0.1, x'');");
    // The database is only named here; it connects when a dataset opens or when a test connects
    // it.
    FDb = std::make_unique<SqliteDatabase>();
    FDb->SetDatabaseName(FPath);
}

std::unique_ptr<SqliteDataSet> TestSqliteDataSet::Query(const QString& sql) {
    auto query = std::make_unique<SqliteDataSet>();
    query->SetDatabase(FDb.get());
    query->SetSelectSQL(sql);
    query->Open();
    return query;
}

void TestSqliteDataSet::openErrors() {
    SqliteDatabase missing;
    const QString path = FDir.filePath(QStringLiteral("missing.db"));
    missing.SetDatabaseName(path);
    try {
        missing.SetConnected(true);
        QFAIL("opened a missing file");
    } catch (const EDatabaseError& e) {
        // The message names the full path of the file.
        QCOMPARE(e.Message(), QStringLiteral("Cannot open file %1").arg(path));
    }
    QVERIFY(!missing.Connected());
    // A failed open must not leave an empty database file behind.
    QVERIFY2(!QFile::exists(path), "opening must never create the file");

    // An empty name would be SQLite's private temporary database: refused instead.
    SqliteDatabase unnamed;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, unnamed.SetConnected(true));
    QVERIFY(!unnamed.Connected());

    // Connecting a second time keeps the first handle, so the second SetConnected(true) does not
    // reopen the file.
    FDb->SetConnected(true);
    sqlite3* first = Raw();
    FDb->SetConnected(true);
    QCOMPARE(Raw(), first);
}

void TestSqliteDataSet::specialNamesAreFileNames() {
    const QString saved = QDir::currentPath();
    // Removes the copied file and restores the working directory however the test ends, including
    // an early return from a failed QVERIFY.
    const auto restore = qScopeGuard([&] {
        QFile::remove("file:real.db");
        QDir::setCurrent(saved);
    });
    // Works in the temporary directory, so relative names resolve there.
    QVERIFY(QDir::setCurrent(FDir.path()));
    // The file is literally named file:real.db; counting its three rows shows the name was taken
    // as a path and not parsed as a URI.
    QVERIFY(QFile::copy(FPath, "file:real.db"));
    SqliteDatabase real;
    real.SetDatabaseName("file:real.db");
    SqliteDataSet rows;
    rows.SetDatabase(&real);
    rows.SetSelectSQL("select count(*) from t");
    rows.Open();
    QCOMPARE(rows.Fields(0).AsInteger(), 3);

    // As a URI this would create new.db; as a file name it names a file that does not exist.
    SqliteDatabase create;
    create.SetDatabaseName("file:new.db?mode=rwc");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, create.SetConnected(true));
    // Neither the file the URI would name nor a file with the literal name may appear.
    QVERIFY(!QFile::exists("new.db"));
    QVERIFY(!QFile::exists("file:new.db?mode=rwc"));
    // Nor is ":memory:" a database where every change would vanish.
    SqliteDatabase memory;
    memory.SetDatabaseName(":memory:");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, memory.SetConnected(true));
}

void TestSqliteDataSet::errorTexts_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("empty") << "" << "Empty SQL Statement";
    QTest::newRow("blanks") << "  \n\t " << "Empty SQL Statement";
    // Text holding only comments and empty statements also counts as empty.
    QTest::newRow("comments") << "-- note\n/* block */ ;; " << "Empty SQL Statement";
    // SQLite's text ends at a NUL character.
    QTest::newRow("nul first") << QString(QChar(0)) + "select 1" << "Empty SQL Statement";
    QTest::newRow("sqlite's text") << "select * from nope" << "no such table: nope";
    QTest::newRow("syntax") << "selec 1" << "near \"selec\": syntax error";
    // abs of the smallest 64-bit integer overflows, a run-time error rather than a syntax error.
    QTest::newRow("runtime") << "select * from t where abs(-9223372036854775807 - 1)" << "integer overflow";
    // clang-format on
}

void TestSqliteDataSet::errorTexts() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    try {
        Query(sql);
        // Reached only if Query returned without throwing.
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), message);
    }
    // Even after an error, every prepared statement must be finalised.
    QVERIFY2(sqlite3_next_stmt(Raw(), nullptr) == nullptr, "a statement was left unfinalised");
}

void TestSqliteDataSet::everyStatementRuns() {
    auto query = Query("insert into t(id, name) values(10, 'a'); select 1 as skipped;"
                       "insert into t(id, name) values(11, 'b'); -- comment\n"
                       "select count(*) as n from t where id between 10 and 99; /* trailing */ ;");
    // Every statement runs in order, and the dataset shows the last one that returns columns; the
    // select in the middle is skipped, and the count sees ids 10 and 11.
    QCOMPARE(query->FieldCount(), 1);
    QCOMPARE(query->Fields(0).FieldName(), QStringLiteral("n"));
    QCOMPARE(query->Fields(0).AsInteger(), 2);
    // Text after the NUL is never reached, so table t survives, as the later counts show.
    auto beforeNul = Query("select 7 as seven;" + QString(QChar(0)) + "drop table t");
    QCOMPARE(beforeNul->Fields(0).AsInteger(), 7);
    // Releases this dataset before the next queries run.
    beforeNul.reset();

    // A statement that yields no rows is at its end at once, and changes are kept.
    auto insert = Query("insert into t(id) values(12)");
    // An insert alone yields no columns and is at its end at once.
    QVERIFY(insert->Eof());
    QCOMPARE(insert->FieldCount(), 0);
    FDb->Execute("insert into t(id) values(13); insert into t(id) values(14)");
    // Ids 10 and 11, then 12 from the insert dataset, then 13 and 14 from Execute make 5, so every
    // change was kept.
    QCOMPARE(Query("select count(*) from t where id between 10 and 99")->Fields(0).AsInteger(), 5);
}

void TestSqliteDataSet::errorStopsTheRun() {
    try {
        // The second insert of id 20 breaks the primary key; the run stops there, so 21 is never
        // inserted while the first 20 stays.
        Query("insert into t(id) values(20); insert into t(id) values(20); insert into t(id) values(21)");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("UNIQUE constraint failed: t.id"));
    }
    QVERIFY(sqlite3_next_stmt(Raw(), nullptr) == nullptr);
    auto rest = Query("select group_concat(id) from t where id between 20 and 99");
    QCOMPARE(rest->Fields(0).AsString(), QStringLiteral("20"));
    rest.reset();

    // Execute also stops at the bogus statement with an error and leaves no statement open.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->Execute("insert into t(id) values(22); bogus"));
    QVERIFY(sqlite3_next_stmt(Raw(), nullptr) == nullptr);
}

void TestSqliteDataSet::walksRowsToTheEnd() {
    auto query = Query("select id, name from t order by id");
    QStringList names;
    for (; !query->Eof(); query->Next())
        names << query->FieldByName("NAME").AsString();
    QCOMPARE(names, (QStringList{"one", "", "max"}));
    // Reaching the end finalises the statement at once, not only when the dataset is destroyed.
    QVERIFY2(sqlite3_next_stmt(Raw(), nullptr) == nullptr, "the statement must be finalised at the end");
    QVERIFY(query->Fields(0).IsNull());
    query->Next(); // at the end Next does nothing
    QVERIFY(query->Eof());

    auto none = Query("select id, name from t where 0");
    QVERIFY(none->Eof());
    // The columns come from the prepared statement, so an empty result still has both fields, each
    // read as NULL.
    QCOMPARE(none->FieldCount(), 2);
    QVERIFY(none->FieldByName("id").IsNull());
    // A missing name gives FindField a false result and makes FieldByName throw EDatabaseError.
    QVERIFY(!none->FindField("nope"));
    try {
        none->FieldByName("nope");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Field 'nope' not found"));
    }
}

void TestSqliteDataSet::repeatedNamesAreMadeUnique_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // clang-format off
    QTest::newRow("letter case")  << "select 1 as id, 2 as ID, 3 as id_1, 4 as id, 5 as x"            << QStringList{"id", "ID_1", "id_1_1", "id_2", "x"};
    // Names holding QString::arg markers such as %1, %L1 and %% keep them literally, both as
    // written and in their suffixed copies.
    QTest::newRow("markers kept") << R"(select 1 as "a%1", 2 as "a%1", 3 as "%L1", 4 as "%L1", 5 as "%%", 6 as "%%")"
                                  << QStringList{"a%1", "a%1_1", "%L1", "%L1_1", "%%", "%%_1"};
    // clang-format on
}

void TestSqliteDataSet::repeatedNamesAreMadeUnique() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    auto query = Query(sql);
    QStringList fieldNames;
    for (int i = 0; i < query->FieldCount(); ++i)
        fieldNames << query->Fields(i).FieldName();
    QCOMPARE(fieldNames, names);
    // Each unique name finds its own column.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(query->FieldByName(names[i].toUpper()).AsInteger(), i + 1);
}

void TestSqliteDataSet::defaultKinds_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<FieldKind>("kind");
    // As in SQLite's affinity rules, INT is tested first, so POINT and floating point are Integer;
    // CHAR and CLOB give Text, BLOB gives Blob, and anything else, numeric and date included,
    // gives Float.
    QTest::newRow("integer") << "INTEGER" << FieldKind::Integer;
    QTest::newRow("bigint") << "bigint" << FieldKind::Integer;
    QTest::newRow("point: INT inside") << "POINT" << FieldKind::Integer;
    QTest::newRow("varchar(10)") << "varchar(10)" << FieldKind::Text;
    QTest::newRow("clob") << "CLOB" << FieldKind::Text;
    QTest::newRow("blob") << "blob" << FieldKind::Blob;
    QTest::newRow("real") << "REAL" << FieldKind::Float;
    QTest::newRow("double") << "double precision" << FieldKind::Float;
    QTest::newRow("numeric") << "numeric(10,2)" << FieldKind::Float;
    QTest::newRow("date") << "date" << FieldKind::Float;
    QTest::newRow("floating point: INT wins") << "floating point" << FieldKind::Integer;
}

void TestSqliteDataSet::defaultKinds() {
    QFETCH(QString, declared);
    QFETCH(FieldKind, kind);
    SqliteColumnInfo column;
    column.DeclaredType = declared;
    // The first value is set to Text so that only the declared type can account for each expected
    // kind.
    column.FirstValue = StorageClass::Text;
    QCOMPARE(DefaultFieldKind(column), kind);
}

void TestSqliteDataSet::kindOfUntypedColumnFollowsFirstValue() {
    // Expression columns have no declared type, so their kind follows the storage class of the
    // first row's value, and a NULL first value gives Text; id and name keep their declared types.
    auto query = Query("select count(*), 1.5, 'x', x'01', null, id, name from t where id = 1");
    const FieldKind expected[] = {FieldKind::Integer, FieldKind::Float,   FieldKind::Text, FieldKind::Blob,
                                  FieldKind::Text,    FieldKind::Integer, FieldKind::Text};
    for (int i = 0; i < query->FieldCount(); ++i)
        QCOMPARE(query->Fields(i).Kind(), expected[i]);
    QCOMPARE(query->Fields(5).DeclaredType(), QStringLiteral("INTEGER"));
    QVERIFY(query->Fields(3).IsBlob());

    // With no rows there is no first value either, and the kind falls back to Text.
    auto empty = Query("select 1 + id from t where 0");
    QCOMPARE(empty->Fields(0).Kind(), FieldKind::Text);
}

void TestSqliteDataSet::valuesKeepStorageClass() {
    // Connects first because Execute refuses a closed database; -5 sorts ahead of the rows made by
    // init.
    FDb->SetConnected(true);
    FDb->Execute("insert into t values(-5, cast(x'41ff42' as text), 2.0, x'000102')");
    auto query = Query("select id, name, amount, data from t order by id");

    // -5: invalid UTF-8 text, an integral real, a blob with a zero byte
    QCOMPARE(query->Fields(0).AsInteger(), -5);
    QCOMPARE(query->Fields(1).Storage(), StorageClass::Text);
    // AsBytes gives the stored bytes unchanged, while AsString replaces the byte that is not UTF-8
    // with U+FFFD.
    QCOMPARE(query->Fields(1).AsBytes(), QByteArray("A\xff"
                                                    "B"));
    QCOMPARE(query->Fields(1).AsString(), QStringLiteral("A\uFFFDB"));
    QCOMPARE(query->Fields(2).Storage(), StorageClass::Float);
    // An integral real keeps its decimal point, as SQLite prints it.
    QCOMPARE(query->Fields(2).AsString(), QStringLiteral("2.0"));
    QCOMPARE(query->Fields(3).AsBytes(), QByteArray("\x00\x01\x02", 3));
    QCOMPARE(query->Fields(3).DisplayText(), QStringLiteral("(BLOB)"));
    QCOMPARE(query->Fields(3).Storage(), StorageClass::Blob); // asking for text did not convert it
    // The whole-value reader agrees with the others, and gives a blob's size.
    QCOMPARE(query->Fields(0).Value().Integer, -5);
    QCOMPARE(query->Fields(1).Value().Text, std::string_view("A\xff"
                                                             "B"));
    QCOMPARE(query->Fields(2).Value().Float, 2.0);
    QCOMPARE(query->Fields(3).Value().Storage, StorageClass::Blob);
    // For a blob, Value carries its size in bytes in Integer: 3 here, and 0 for the empty blob
    // below.
    QCOMPARE(query->Fields(3).Value().Integer, 3);
    query->Next();

    // 1
    QCOMPARE(query->Fields(1).TextView(), std::string_view("one"));
    QCOMPARE(query->Fields(2).AsFloat(), 1.5);
    QCOMPARE(query->Fields(2).AsVariant(), QVariant(1.5));
    query->Next();

    // 2: NULLs read as empty text, 0 and an invalid date
    for (int i = 1; i < 4; ++i) {
        const SqliteField& field = query->Fields(i);
        QVERIFY(field.IsNull());
        QCOMPARE(field.AsString(), QString());
        QCOMPARE(field.AsInteger(), 0);
        QCOMPARE(field.DisplayText(), QString());
        // A NULL gives an invalid QVariant rather than a typed zero.
        QVERIFY(!field.AsVariant().isValid());
        QVERIFY(!field.AsDate().isValid());
        QCOMPARE(field.Value().Storage, StorageClass::Null);
    }
    query->Next();

    // INT64_MAX survives every reader that keeps integers
    QCOMPARE(query->Fields(0).AsInteger(), std::numeric_limits<qint64>::max());
    // The integer reaches text without passing through a double, which could not hold
    // 9223372036854775807 exactly.
    QCOMPARE(query->Fields(0).AsString(), QStringLiteral("9223372036854775807"));
    QCOMPARE(query->Fields(0).AsVariant(), QVariant::fromValue<qint64>(std::numeric_limits<qint64>::max()));
    QCOMPARE(query->Fields(2).AsString(), QStringLiteral("0.1"));
    QCOMPARE(query->Fields(3).AsBytes(), QByteArray());
    // An empty blob is a value, not NULL.
    QVERIFY(!query->Fields(3).IsNull());
    QCOMPARE(query->Fields(0).Value().Integer, std::numeric_limits<qint64>::max());
    QCOMPARE(query->Fields(2).Value().Storage, StorageClass::Float);
    QCOMPARE(query->Fields(3).Value().Storage, StorageClass::Blob);
    QCOMPARE(query->Fields(3).Value().Integer, 0);
    // At the end every field reads as NULL.
    query->Next();
    QVERIFY(query->Eof());
    QCOMPARE(query->Fields(0).Value().Storage, StorageClass::Null);
}

// A real reads as SQLite writes it: sqlite3_snprintf's "%!.15g" for chosen edges, for sweeps of the values
// people store (cents, powers of ten, decimals of up to 17 digits) and for arbitrary bit patterns.
void TestSqliteDataSet::realTextIsSqlitesOwn() {
    // The reference text is SQLite's own formatter with its ! flag and 15 significant digits.
    const auto sqliteText = [](double value) {
        char buffer[64];
        sqlite3_snprintf(sizeof buffer, buffer, "%!.15g", value);
        return QString::fromLatin1(buffer);
    };
    const double inf = std::numeric_limits<double>::infinity();
    QList<double> values{0.0,
                         -0.0,
                         0.1,
                         0.5,
                         1.0,
                         -2.5,
                         100.0,
                         0.1 + 0.2,
                         1.0 / 3,
                         2.0 / 3,
                         1e14,
                         1e15,
                         1e16,
                         123456789012345.0,
                         999999999999999.0,
                         1234567890123456.0,
                         9999999999999999.0,
                         99999999999999.9,
                         9.999999999999999,
                         9.99999999999999,
                         0.0001,
                         0.00001,
                         1.5e-5,
                         0.00012345678901234,
                         1e-99,
                         1e99,
                         9.5e99,
                         1e100,
                         1e300,
                         1e-300,
                         1e23,
                         9007199254740993.0,
                         std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min(),
                         inf,
                         -inf,
                         std::numeric_limits<double>::quiet_NaN()};
    // Every amount in cents from -1000.00 to 1000.00, which is 200001 values.
    for (int i = -100000; i <= 100000; ++i)
        values << i / 100.0;
    // Runs of nines at each exponent from -40 to 40: digits 3 at exponent 0 gives 999 / 100 =
    // 9.99, and up to 17 digits reach past the 15 digits the format keeps, so rounding must carry.
    for (int exponent = -40; exponent <= 40; ++exponent)
        for (int digits = 1; digits <= 17; ++digits)
            values << std::pow(10.0, exponent) * (std::pow(10.0, digits) - 1) / std::pow(10.0, digits - 1);
    // A fixed seed draws the same 100000 pairs of values on every run.
    QRandomGenerator random(1234);
    for (int i = 0; i < 100000; ++i) {
        // A decimal of 1 to 17 digits at an exponent from -30 to 30, and any bit pattern at all.
        const int digits = random.bounded(1, 18);
        // The mantissa is the leading digits of a number below 1e17, e.g. 4 digits of 12345678
        // with exponent -3 give 1234e-3.
        const QByteArray text = QByteArray::number(random.bounded(qint64(1), qint64(1e17))).left(digits) +
                                "e" + QByteArray::number(random.bounded(-30, 31));
        values << text.toDouble();
        const quint64 bits = random.generate64();
        double any;
        // memcpy reads the 64 random bits as a double, which reaches NaNs, infinities and
        // subnormals.
        std::memcpy(&any, &bits, sizeof any);
        values << any;
    }
    for (const double value : values)
        QCOMPARE(SqliteRealText(value), sqliteText(value));
}

void TestSqliteDataSet::unconvertibleValuesNeverRaise() {
    FDb->SetConnected(true);
    // An integer column and a date column get text, an impossible date and a huge real; reading
    // them must give defaults and never throw.
    FDb->Execute("create table odd(n integer, d date);"
                 "insert into odd values('abc', 'not a date'), ('12', '2024-02-30'), (1e300, 42)");
    auto query = Query("select n, d from odd");
    // The kind follows the declared integer type even though 'abc' stayed text.
    QCOMPARE(query->Fields(0).Kind(), FieldKind::Integer);
    // Text that is not a number reads as 0, while DisplayText shows it as stored.
    QCOMPARE(query->Fields(0).AsInteger(), 0);
    QCOMPARE(query->Fields(0).DisplayText(), QStringLiteral("abc"));
    QCOMPARE(query->Fields(1).DisplayText(), QStringLiteral("not a date"));
    QVERIFY(!query->Fields(1).AsDate().isValid());
    query->Next();
    // The column's integer affinity stored '12' as a number, which reads as 12.
    QCOMPARE(query->Fields(0).AsInteger(), 12);
    QCOMPARE(query->Fields(1).DisplayText(), QStringLiteral("2024-02-30"));
    // February 30 does not exist, so no date-time is made from it.
    QVERIFY(!query->Fields(1).AsDateTime().isValid());
    query->Next();
    // 1e300 cannot fit in 64 bits and reads as the largest integer, while DisplayText keeps
    // SQLite's text for the real.
    QCOMPARE(query->Fields(0).AsInteger(), std::numeric_limits<qint64>::max());
    QCOMPARE(query->Fields(0).DisplayText(), QStringLiteral("1.0e+300"));
    QCOMPARE(query->Fields(1).DisplayText(), QStringLiteral("42"));
}

void TestSqliteDataSet::datesAndTimes_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDateTime>("expected");
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        // All expected times are in UTC.
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("date") << "'2024-01-05'" << at(2024, 1, 5);
    QTest::newRow("date time") << "'2024-01-05 13:14:15'" << at(2024, 1, 5, 13, 14, 15);
    QTest::newRow("T and ms") << "'2024-01-05T13:14:15.250'" << at(2024, 1, 5, 13, 14, 15, 250);
    QTest::newRow("minutes") << "'2024-01-05 13:14'" << at(2024, 1, 5, 13, 14);
    // Julian days begin at noon, so a number ending in .5 is midnight and a whole number is noon
    // of the same date.
    QTest::newRow("julian day") << "2460314.5" << at(2024, 1, 5);
    QTest::newRow("julian noon") << "2460315" << at(2024, 1, 5, 12);
    // A time alone, a zone suffix, a negative number and free text give no date-time.
    QTest::newRow("time alone") << "'13:14:15'" << QDateTime();
    QTest::newRow("zone") << "'2024-01-05 13:14:15+02:00'" << QDateTime();
    QTest::newRow("negative") << "-1" << QDateTime();
    QTest::newRow("text") << "'soon'" << QDateTime();
}

void TestSqliteDataSet::datesAndTimes() {
    QFETCH(QString, value);
    QFETCH(QDateTime, expected);
    auto query = Query("select " + value);
    QCOMPARE(query->Fields(0).AsDateTime(), expected);
    // For the invalid rows, the expected date and time parts are invalid too.
    QCOMPARE(query->Fields(0).AsDate(), expected.date());
    // A time alone still reads through AsTime, even though it makes no date-time.
    if (value == "'13:14:15'")
        QCOMPARE(query->Fields(0).AsTime(), QTime(13, 14, 15));
    else
        QCOMPARE(query->Fields(0).AsTime(), expected.time());
}

void TestSqliteDataSet::datasetKeepsHandleAlive() {
    auto query = Query("select id from t order by id");
    // The dataset keeps the connection handle alive: after the database disconnects, the open
    // statement still walks all three rows.
    FDb->SetConnected(false);
    QVERIFY(!FDb->Connected());
    QVERIFY(query->Statement() != nullptr);
    int rows = 0;
    for (; !query->Eof(); query->Next())
        ++rows;
    QCOMPARE(rows, 3);

    // The closed database opens again for the next dataset.
    QCOMPARE(Query("select count(*) from t")->Fields(0).AsInteger(), 3);
    QVERIFY(FDb->Connected());
    FDb->SetConnected(false);
    try {
        FDb->Execute("select 1");
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot perform this operation on a closed database"));
    }
}

void TestSqliteDataSet::boundParameters() {
    auto query = std::make_unique<SqliteDataSet>();
    query->SetDatabase(FDb.get());
    query->SetSelectSQL("select ?, ?, ?, ?, ?");
    // The values bind to the ? markers in order: an invalid QVariant as NULL, then an integer, a
    // real, text with both kinds of quote, and a blob holding one zero byte.
    query->SetParams({QVariant(), qint64(7), 2.5, QStringLiteral("x\"y'"), QByteArray("\x00", 1)});
    query->Open();
    QVERIFY(query->Fields(0).IsNull());
    QCOMPARE(query->Fields(1).AsInteger(), 7);
    QCOMPARE(query->Fields(2).AsFloat(), 2.5);
    // The quotes survive because the text is bound rather than written into the SQL.
    QCOMPARE(query->Fields(3).AsString(), QStringLiteral("x\"y'"));
    // A QByteArray binds as a blob, even one holding only a zero byte.
    QCOMPARE(query->Fields(4).Storage(), StorageClass::Blob);

    // Without values, parameter markers read as NULL.
    QVERIFY(Query("select :a")->Fields(0).IsNull());
}

// No QApplication is needed, since this test creates no widgets.
QTEST_GUILESS_MAIN(TestSqliteDataSet)
#include "tst_sqlitedataset.moc"
