/*
 * Checks MemTable, a table kept in memory. Open takes the fields, each Append call gives the next
 * field of the row being built, and Post commits that row once every field has a value. Values are
 * then read back by row and field through Storage, IsNull, AsInteger, AsFloat, Bytes and
 * DisplayText. Misuse, such as posting an incomplete row or asking for a field out of range,
 * throws EAssertionFailed. Open and Close both drop every row.
 */
#include "foundation/Exceptions.h"
#include "platform/MemTable.h"

#include <QTest>
#include <limits>

// QTest needs a registered metatype to use StorageClass as a data column and to QFETCH it.
Q_DECLARE_METATYPE(StorageClass)

class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepStorageClass_data();
    void valuesKeepStorageClass();
    void rowsAndFields();
    void incompleteRowIsRefused_data();
    void incompleteRowIsRefused();
    void valuesOutliveArenaGrowth();
    void reopenDropsRows();
    void compactForShortValues();
};

namespace {

// The field is declared Text, yet the tests append integers, reals, nulls and blobs into it. The
// storage class they read back follows the Append call that was used, not the field's declared
// kind.
void OpenOneField(MemTable& table) {
    table.Open({MemField{"v", "", FieldKind::Text}});
}

} // namespace

// Each row gives a storage class and what every reader should return for it. Readers that do not
// match the class return zero or empty: a Text value reads 0 from AsInteger and 0.0 from AsFloat.
void TestMemTable::valuesKeepStorageClass_data() {
    QTest::addColumn<StorageClass>("storage");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("real");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("display");
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // clang-format off
    QTest::newRow("null")           << StorageClass::Null    << qint64(0) << 0.0    << QByteArray()                  << "";
    QTest::newRow("zero")           << StorageClass::Integer << qint64(0) << 0.0    << QByteArray()                  << "0";
    QTest::newRow("largest int64")  << StorageClass::Integer << max       << 0.0    << QByteArray()                  << "9223372036854775807";
    QTest::newRow("smallest int64") << StorageClass::Integer << min       << 0.0    << QByteArray()                  << "-9223372036854775808";
    QTest::newRow("real")           << StorageClass::Float   << qint64(0) << 0.1    << QByteArray()                  << "0.1";
    // A real with no fraction keeps its decimal point, so it shows "3.0" and differs from the
    // integer 3. A very large real shows in exponent form.
    QTest::newRow("whole real")     << StorageClass::Float   << qint64(0) << 3.0    << QByteArray()                  << "3.0";
    QTest::newRow("huge real")      << StorageClass::Float   << qint64(0) << 1e300  << QByteArray()                  << "1.0e+300";
    QTest::newRow("text")           << StorageClass::Text    << qint64(0) << 0.0    << QByteArray("Grüße, 世界")     << "Grüße, 世界";
    QTest::newRow("empty text")     << StorageClass::Text    << qint64(0) << 0.0    << QByteArray("")                << "";
    // The 0xFF byte is not valid UTF-8. Bytes returns it unchanged, while DisplayText shows U+FFFD
    // in its place.
    QTest::newRow("bad utf-8")      << StorageClass::Text    << qint64(0) << 0.0    << QByteArray("a\xff" "b")       << "a\uFFFDb";
    // AppendBlob takes no bytes, so whatever the row's data holds, Bytes reads empty and the
    // display is "(BLOB)", for the empty blob as well.
    QTest::newRow("blob")           << StorageClass::Blob    << qint64(0) << 0.0    << QByteArray("\0\1\2", 3)       << "(BLOB)";
    QTest::newRow("empty blob")     << StorageClass::Blob    << qint64(0) << 0.0    << QByteArray()                  << "(BLOB)";
    // clang-format on
}

void TestMemTable::valuesKeepStorageClass() {
    QFETCH(StorageClass, storage);
    QFETCH(qint64, integer);
    QFETCH(double, real);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, display);

    MemTable table;
    OpenOneField(table);
    // The view's length comes from size(), not from a terminating zero, so the empty text gives a
    // view of length 0.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The value stands between two others, so a slot or arena mix-up shows.
    table.AppendText("before");
    table.Post();
    switch (storage) {
    case StorageClass::Null:
        table.AppendNull();
        break;
    case StorageClass::Integer:
        table.AppendInteger(integer);
        break;
    case StorageClass::Float:
        table.AppendFloat(real);
        break;
    case StorageClass::Text:
        table.AppendText(view);
        break;
    case StorageClass::Blob:
        table.AppendBlob();
        break;
    }
    // Row 1 holds the value under test, between "before" at row 0 and -1 at row 2.
    table.Post();
    table.AppendInteger(-1);
    table.Post();

    QCOMPARE(table.RecordCount(), 3);
    QCOMPARE(table.Storage(1, 0), storage);
    QCOMPARE(table.IsNull(1, 0), storage == StorageClass::Null);
    QCOMPARE(table.AsInteger(1, 0), integer);
    QCOMPARE(table.AsFloat(1, 0), real);
    const std::string_view stored = table.Bytes(1, 0);
    // Only Text gives back its bytes. Every other class, Blob included, reads as an empty view.
    QCOMPARE(QByteArray(stored.data(), qsizetype(stored.size())),
             storage == StorageClass::Text ? bytes : QByteArray());
    QCOMPARE(table.DisplayText(1, 0), display);
    // The neighbours must read back intact, which shows that the middle value took only its own
    // slot.
    QCOMPARE(table.DisplayText(0, 0), QString("before"));
    QCOMPARE(table.DisplayText(2, 0), QString("-1"));
}

void TestMemTable::rowsAndFields() {
    MemTable table;
    QVERIFY(!table.Active());
    QCOMPARE(table.FieldCount(), 0);
    table.Open({MemField{"Id", "integer", FieldKind::Integer}, MemField{"Name", "text", FieldKind::Text},
                MemField{"Data", "blob", FieldKind::Blob}});
    QVERIFY(table.Active());
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.FieldCount(), 3);
    QCOMPARE(table.Fields(1).Name, QString("Name"));
    QCOMPARE(table.Fields(1).DeclaredType, QString("text"));
    QVERIFY(table.Fields(2).IsBlob());
    QVERIFY(!table.Fields(0).IsBlob());
    // FindField ignores letter case: "name" finds "Name" and "DATA" finds "Data". A name no field
    // has gives -1.
    QCOMPARE(table.FindField("name"), 1);
    QCOMPARE(table.FindField("DATA"), 2);
    QCOMPARE(table.FindField("missing"), -1);
    // With three fields, index 3 and index -1 are both out of range and throw instead of being
    // read.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, table.Fields(3));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, table.Fields(-1));

    for (int row = 0; row < 5; ++row) {
        table.AppendInteger(row);
        // Field 1 holds row*10 as decimal text, so row 3 displays "30".
        table.AppendText(QByteArray::number(row * 10).toStdString());
        table.AppendNull();
        table.Post();
    }
    QCOMPARE(table.RecordCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table.AsInteger(row, 0), row);
        QCOMPARE(table.DisplayText(row, 1), QString::number(row * 10));
        QVERIFY(table.IsNull(row, 2));
    }
}

// The table opened below has two fields: one value is too few and three are too many.
void TestMemTable::incompleteRowIsRefused_data() {
    QTest::addColumn<int>("values");
    QTest::newRow("too few") << 1;
    QTest::newRow("too many") << 3;
}

void TestMemTable::incompleteRowIsRefused() {
    QFETCH(int, values);
    MemTable table;
    table.Open({MemField{"a", "", FieldKind::Text}, MemField{"b", "", FieldKind::Text}});
    for (int i = 0; i < values; ++i)
        table.AppendInteger(i);
    // The refused row is not counted, so RecordCount stays 0.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, table.Post());
    QCOMPARE(table.RecordCount(), 0);

    MemTable closed;
    // A table that was never opened has no fields, and Post on it throws as well.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, closed.Post());
}

void TestMemTable::valuesOutliveArenaGrowth() {
    // Many small texts fill several arena blocks and many blocks of cells; large texts take arena blocks of
    // their own in between. Every value must still read back after all of them were added.
    MemTable table;
    OpenOneField(table);
    // 300 KiB of 'L'. Rows with row % 10000 == 5000 (5000, 15000, 25000 and 35000) take it; the
    // other 39996 rows take short texts such as "text 39999".
    const QByteArray large(300 * 1024, 'L');
    const int rows = 40000;
    for (int row = 0; row < rows; ++row) {
        if (row % 10000 == 5000)
            table.AppendText(std::string_view(large.constData(), std::size_t(large.size())));
        else
            table.AppendText(QByteArray("text " + QByteArray::number(row)).toStdString());
        table.Post();
    }
    // Reading starts only after all 40000 rows are in. A view into a block that was moved or freed
    // as the arena grew would show here.
    for (int row = 0; row < rows; ++row) {
        const std::string_view bytes = table.Bytes(row, 0);
        if (row % 10000 == 5000)
            QCOMPARE(QByteArray(bytes.data(), qsizetype(bytes.size())), large);
        else
            QCOMPARE(table.DisplayText(row, 0), "text " + QString::number(row));
    }
}

void TestMemTable::reopenDropsRows() {
    MemTable table;
    OpenOneField(table);
    table.AppendText("old");
    table.Post();
    // Opening a table that is already open drops its rows and replaces its fields with the new
    // ones.
    table.Open({MemField{"x", "", FieldKind::Integer}, MemField{"y", "", FieldKind::Integer}});
    QCOMPARE(table.RecordCount(), 0);
    QCOMPARE(table.FieldCount(), 2);
    table.AppendInteger(1);
    table.AppendInteger(2);
    table.Post();
    QCOMPARE(table.AsInteger(0, 1), 2);

    // Close leaves the table inactive, with no fields and no rows.
    table.Close();
    QVERIFY(!table.Active());
    QCOMPARE(table.FieldCount(), 0);
    QCOMPARE(table.RecordCount(), 0);
}

void TestMemTable::compactForShortValues() {
    // No object per cell: short values cost a slot, a tag and their bytes.
    MemTable table;
    table.Open({MemField{"id", "", FieldKind::Integer}, MemField{"name", "", FieldKind::Text},
                MemField{"price", "", FieldKind::Float}, MemField{"note", "", FieldKind::Text}});
    // 50000 rows of 4 cells make 200000 cells. Below 32 bytes per cell, AllocatedBytes must stay
    // under 6,400,000.
    const int rows = 50000;
    for (int row = 0; row < rows; ++row) {
        table.AppendInteger(row);
        // These texts hold at most 10 bytes, such as "name 49999".
        table.AppendText("name " + std::to_string(row));
        table.AppendFloat(row / 4.0);
        // A null in every row makes a quarter of the cells null.
        table.AppendNull();
        table.Post();
    }
    const double perCell = double(table.AllocatedBytes()) / (rows * 4.0);
    QVERIFY2(perCell < 32.0, qPrintable(QString("%1 bytes per cell").arg(perCell)));
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
