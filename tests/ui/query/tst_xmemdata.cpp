/*
 * Checks CopyDataSet, which reads an open SqliteDataSet from its current row into a MemTable that
 * outlives the source. The tests cover field names and declared types, each value's storage class,
 * texts cut to a bounded length, blobs held without their bytes, and a progress handler called
 * after each posted row. Each test gets a fresh database from init and opens its source through
 * Query. Cancelling, by the flag or by throwing EProgressCancel, keeps the rows already posted,
 * while any other exception, from the source or the handler, reaches the caller.
 */
#include "platform/SqliteDataSet.h"
#include "support/TestFiles.h"
#include "ui/query/xMemData.h"

#include <QTemporaryDir>
#include <QTest>
#include <limits>

Q_DECLARE_METATYPE(StorageClass)

class TestXMemData : public QObject {
    Q_OBJECT
private slots:
    void init();
    void copiesFieldsAndEveryStorageClass();
    void copiesFromTheCurrentRow();
    void nothingToCopy_data();
    void nothingToCopy();
    void longValues_data();
    void longValues();
    void blobsHoldNoBytes();
    void progressCountsRows();
    void cancelKeepsPostedRows_data();
    void cancelKeepsPostedRows();
    void otherFailuresReachTheCaller();

private:
    std::unique_ptr<SqliteDataSet> Query(const QString& sql);

    // FDir keeps the database file for the whole run; FDb is replaced by init before every test
    // function.
    QTemporaryDir FDir;
    std::unique_ptr<SqliteDatabase> FDb;
};

namespace {

QString Bytes(const MemTable& table, qsizetype row, int field) {
    const std::string_view bytes = table.Bytes(row, field);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

// Qt runs init before each test function. The five rows cover both 64-bit integer extremes, an
// all-NULL row, empty text and blob, non-ASCII text, a text stored in a blob column, and an
// untyped column holding each storage class in turn.
void TestXMemData::init() {
    const QString path = MakeSqliteFile(
        FDir.filePath("copy.db"),
        "create table t(id integer primary key, name text, amount real, data blob, anything);"
        "insert into t values(1, 'one', 1.5, x'00ff', 'text');"
        "insert into t values(2, null, null, null, null);"
        "insert into t values(9223372036854775807, '', -0.25, x'', 42);"
        "insert into t values(-9223372036854775808, 'Grüße', 1e300, 'blob column holding text', 2.5);"
        "insert into t values(5, 'six', 6.0, x'01', x'0203');");
    FDb = std::make_unique<SqliteDatabase>();
    FDb->SetDatabaseName(path);
}

std::unique_ptr<SqliteDataSet> TestXMemData::Query(const QString& sql) {
    auto query = std::make_unique<SqliteDataSet>();
    query->SetDatabase(FDb.get());
    query->SetSelectSQL(sql);
    // Open leaves the cursor on the first row, and CopyDataSet copies from wherever the cursor
    // stands, so a test may step it before copying.
    query->Open();
    return query;
}

void TestXMemData::copiesFieldsAndEveryStorageClass() {
    // Selecting name twice shows how a repeated column name is made unique: the second copy is
    // named name_1.
    auto src = Query("select *, name from t order by rowid");
    MemTable ds;
    CopyDataSet(ds, src.get());

    QVERIFY(ds.Active());
    QCOMPARE(ds.FieldCount(), 6);
    const QStringList names{"id", "name", "amount", "data", "anything", "name_1"};
    const QStringList types{"INTEGER", "TEXT", "REAL", "BLOB", "", "TEXT"};
    for (int i = 0; i < ds.FieldCount(); ++i) {
        QCOMPARE(ds.Fields(i).Name, names[i]);
        QCOMPARE(ds.Fields(i).DeclaredType.toUpper(), types[i]);
    }
    QCOMPARE(ds.Fields(3).Kind, FieldKind::Blob);
    QCOMPARE(ds.Fields(0).Kind, FieldKind::Integer);
    QCOMPARE(ds.RecordCount(), 5);

    // Row order as the source gave it; rowid order puts the smallest id first.
    const qsizetype smallest = 0, one = 1, two = 2, five = 3, largest = 4;
    // Because id is an integer primary key it is the rowid, so the row of -9223372036854775808
    // comes first and 9223372036854775807 last; the names above map rows to that order, with id 5
    // in row 3.
    QCOMPARE(ds.AsInteger(smallest, 0), std::numeric_limits<qint64>::min());
    QCOMPARE(ds.AsInteger(largest, 0), std::numeric_limits<qint64>::max());
    QCOMPARE(ds.DisplayText(largest, 0), QString("9223372036854775807"));

    QCOMPARE(ds.Storage(one, 1), StorageClass::Text);
    QCOMPARE(Bytes(ds, one, 1), QString("one"));
    QCOMPARE(ds.Storage(one, 2), StorageClass::Float);
    QCOMPARE(ds.AsFloat(one, 2), 1.5);
    QCOMPARE(ds.Storage(one, 3), StorageClass::Blob);

    for (int field = 1; field < 5; ++field)
        QVERIFY2(ds.IsNull(two, field), qPrintable(QString::number(field)));

    QCOMPARE(ds.Storage(largest, 1), StorageClass::Text); // an empty text is not NULL
    QCOMPARE(ds.Bytes(largest, 1).size(), 0u);
    QCOMPARE(ds.Storage(largest, 3), StorageClass::Blob);
    QCOMPARE(ds.DisplayText(largest, 2), QString("-0.25"));

    // The REAL 1e300 is shown in exponent form as 1.0e+300, not as a long run of digits.
    QCOMPARE(ds.DisplayText(smallest, 2), QString("1.0e+300"));
    QCOMPARE(ds.Storage(smallest, 3), StorageClass::Text); // a blob column keeps the text it holds
    QCOMPARE(ds.DisplayText(smallest, 5), QString("Grüße"));

    // A column without a type keeps each value's own class.
    QCOMPARE(ds.Storage(one, 4), StorageClass::Text);
    QCOMPARE(ds.Storage(largest, 4), StorageClass::Integer);
    QCOMPARE(ds.Storage(smallest, 4), StorageClass::Float);
    QCOMPARE(ds.Storage(five, 4), StorageClass::Blob);
    QCOMPARE(ds.DisplayText(five, 4), QString("(BLOB)"));

    // The copy stands alone: the source is gone.
    src.reset();
    QCOMPARE(Bytes(ds, one, 1), QString("one"));
}

void TestXMemData::copiesFromTheCurrentRow() {
    auto src = Query("select id from t where id between 1 and 5 order by id");
    // Next moves the cursor from id 1 to id 2, so only ids 2 and 5 are copied and the source is
    // left at Eof.
    src->Next();
    MemTable ds;
    CopyDataSet(ds, src.get());
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(ds.AsInteger(0, 0), 2);
    QVERIFY(src->Eof());
}

void TestXMemData::nothingToCopy_data() {
    QTest::addColumn<QString>("sql"); // empty: no source at all
    QTest::addColumn<bool>("close");
    QTest::newRow("no source") << QString() << false;
    QTest::newRow("closed source") << QString("select * from t") << true;
    QTest::newRow("no fields") << QString("pragma user_version = 7") << false;
}

void TestXMemData::nothingToCopy() {
    QFETCH(QString, sql);
    QFETCH(bool, close);
    std::unique_ptr<SqliteDataSet> src;
    if (!sql.isEmpty()) src = Query(sql);
    if (close) src->Close();
    MemTable ds;
    int calls = 0;
    CopyDataSet(ds, src.get(), [&](MemTable&, SqliteDataSet&, qsizetype, bool&) { ++calls; });
    QVERIFY(!ds.Active());
    QCOMPARE(ds.FieldCount(), 0);
    QCOMPARE(ds.RecordCount(), 0);
    QCOMPARE(calls, 0);
}

void TestXMemData::longValues_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("heldChars");
    QTest::addColumn<QString>("lastChars");
    QTest::addColumn<bool>("cut"); // the value was longer than the text held
    // clang-format off
    QTest::newRow("1024 characters")         << "select replace(hex(zeroblob(1024)), '00', 'a')"                      << 1024 << "aa"         << false;
    // Texts are cut at 1024 UTF-16 characters, not bytes, as the two-byte rows show. In the
    // boundary row, 'x' plus 511 emoji fill 1023 units and the next surrogate pair would reach
    // 1025, so it is dropped whole rather than split.
    QTest::newRow("1025 characters")         << "select replace(hex(zeroblob(1025)), '00', 'a')"                      << 1024 << "aa"         << true;
    QTest::newRow("2000 characters")         << "select replace(hex(zeroblob(2000)), '00', 'a')"                      << 1024 << "aa"         << true;
    QTest::newRow("600 two-byte letters")    << "select replace(hex(zeroblob(600)), '00', 'é')"                       << 600  << "éé"         << false;
    QTest::newRow("2000 two-byte letters")   << "select replace(hex(zeroblob(2000)), '00', 'é')"                      << 1024 << "éé"         << true;
    QTest::newRow("pair on the boundary")    << "select 'x' || replace(hex(zeroblob(600)), '00', char(128512))"       << 1023 << "\U0001F600" << true;
    QTest::newRow("text in a blob column")   << "create temp table long_text(data blob); insert into long_text values (replace(hex(zeroblob(2000)), '00', 'b')); select data from long_text" << 1024 << "bb" << true;
    // clang-format on
}

// A text longer than the copy holds is held cut, still a text, and the copy knows it was cut.
void TestXMemData::longValues() {
    QFETCH(QString, sql);
    QFETCH(int, heldChars);
    QFETCH(QString, lastChars);
    QFETCH(bool, cut);
    // The appended short row checks that the cut flag belongs to each value, not to the whole
    // column.
    auto src = Query(sql + " union all select 'short'");
    MemTable ds;
    CopyDataSet(ds, src.get());
    const QString held = ds.DisplayText(0, 0);
    QCOMPARE(held.size(), heldChars);
    QVERIFY(held.endsWith(lastChars));
    QCOMPARE(ds.Storage(0, 0), StorageClass::Text);
    QCOMPARE(ds.IsCut(0, 0), cut);
    QCOMPARE(ds.Storage(1, 0), StorageClass::Text);
    QVERIFY(!ds.IsCut(1, 0));
}

// A table of pictures: the copy holds that each value is a blob, not its bytes, which the grid
// never shows and the copy to the clipboard refuses.
void TestXMemData::blobsHoldNoBytes() {
    const qint64 megabyte = 1024 * 1024;
    auto src = Query(QString("with recursive n(x) as (select 1 union all select x + 1 from n where x < 20) "
                             "select x, zeroblob(%1 + x) as picture from n")
                         .arg(megabyte));
    MemTable ds;
    CopyDataSet(ds, src.get());
    QCOMPARE(ds.RecordCount(), 20);
    // Twenty blobs of just over a mebibyte each add up to more than 20 MiB, yet the table
    // allocates less than one mebibyte.
    QVERIFY2(ds.AllocatedBytes() < std::size_t(megabyte), qPrintable(QString::number(ds.AllocatedBytes())));
    for (int row = 0; row < 20; ++row) {
        QCOMPARE(ds.Storage(row, 1), StorageClass::Blob);
    }
    QCOMPARE(ds.DisplayText(19, 1), QString("(BLOB)"));
}

void TestXMemData::progressCountsRows() {
    auto src = Query("select id from t order by id");
    MemTable ds;
    QList<qsizetype> seen;
    CopyDataSet(ds, src.get(), [&](MemTable& table, SqliteDataSet& source, qsizetype recNo, bool& cancel) {
        QCOMPARE(&table, &ds);
        QCOMPARE(&source, src.get());
        QVERIFY(!cancel);
        QCOMPARE(table.RecordCount(), recNo); // called after the row is posted
        seen << recNo;
    });
    // recNo counts posted rows from 1, so five rows give 1 to 5.
    QCOMPARE(seen, (QList<qsizetype>{1, 2, 3, 4, 5}));
}

void TestXMemData::cancelKeepsPostedRows_data() {
    QTest::addColumn<bool>("raise");
    QTest::newRow("cancel flag") << false;
    QTest::newRow("raised by the handler") << true;
}

void TestXMemData::cancelKeepsPostedRows() {
    QFETCH(bool, raise);
    auto src = Query("select id from t order by id");
    MemTable ds;
    int calls = 0;
    CopyDataSet(ds, src.get(), [&](MemTable&, SqliteDataSet&, qsizetype recNo, bool& cancel) {
        ++calls;
        // At the third row both ways stop the copy: setting cancel, or throwing EProgressCancel,
        // which CopyDataSet takes as a cancel rather than a failure.
        if (recNo == 3) {
            if (raise) throw EProgressCancel();
            cancel = true;
        }
    });
    QCOMPARE(calls, 3);
    QCOMPARE(ds.RecordCount(), 3);
    // Ordered by id, the rows are the minimum, 1 and 2, so the third posted row holds 2.
    QCOMPARE(ds.AsInteger(2, 0), 2);
    QVERIFY(!src->Eof()); // the source stopped where the copy did

    // EProgressCancel is an EAbort with a fixed message.
    const EProgressCancel cancel;
    QCOMPARE(cancel.Message(), QString("Progress cancel"));
    QVERIFY(dynamic_cast<const EAbort*>(&cancel));
}

void TestXMemData::otherFailuresReachTheCaller() {
    // The third row fails while the source steps to it.
    auto src = Query("with recursive n(x) as (select 1 union all select x + 1 from n where x < 5) "
                     "select case when x < 3 then x else abs(-9223372036854775807 - 1) end from n");
    MemTable ds;
    try {
        CopyDataSet(ds, src.get());
        QFAIL("the failure was swallowed");
    } catch (const EDatabaseError& e) {
        // abs of the smallest 64-bit integer overflows, and SQLite reports integer overflow while
        // stepping to the third row.
        QCOMPARE(e.Message(), QString("integer overflow"));
    }
    // The two rows posted before the failure stay in the table.
    QCOMPARE(ds.RecordCount(), 2);

    // ds already holds rows here; a handler throwing a plain Exception, unlike EProgressCancel,
    // has its exception passed on.
    auto again = Query("select id from t");
    QVERIFY_THROWS_EXCEPTION(Exception,
                             CopyDataSet(ds, again.get(), [](MemTable&, SqliteDataSet&, qsizetype, bool&) {
                                 throw Exception("handler failed");
                             }));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestXMemData)
#include "tst_xmemdata.moc"
