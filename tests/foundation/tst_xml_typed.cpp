/*
 * Data-driven tests for the typed attribute accessors of TxmlNode: booleans, integers, ordinal and
 * set values looked up in a list of names, and dates. Each _data method fills a table of rows, and
 * its partner slot fetches one row, builds a node with With and compares what the accessor
 * returns. Setter tests write through a setter and read the stored text back. The set and date
 * tests also read that text back through the getter to check the round trip. The date tests pin
 * the current time with Clock::FixedNow, so rows that fall back to today, or that pick a century,
 * give fixed answers.
 */
#include "foundation/Clock.h"
#include "foundation/xXML.h"

#include <QTest>

class TestXmlTyped : public QObject {
    Q_OBJECT
private slots:
    void booleans_data();
    void booleans();
    void setBool();
    void integers_data();
    void integers();
    void ordValues_data();
    void ordValues();
    void setOrdValue_data();
    void setOrdValue();
    void sets_data();
    void sets();
    void setEnumValue_data();
    void setEnumValue();
    void namesPastBit63();
    void writeDate_data();
    void writeDate();
    void readDate_data();
    void readDate();
};

// A node with attribute "v" holding text, or without it when text is null.
static std::unique_ptr<TxmlNode> With(const QString& text) {
    auto node = std::make_unique<TxmlNode>();
    // A null QString leaves the attribute missing, which lets the "absent" rows differ from the
    // "empty" rows, whose text is an empty string.
    if (!text.isNull()) node->SetAttr("v", text);
    return node;
}

void TestXmlTyped::booleans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    // A numeric text is true when it is nonzero, whether it is decimal, negative, hex or
    // fractional. Among words, "TRUE" and "true" are true while "False", "yes" and "nan" are
    // false, and empty or missing text is false too.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("256") << "256" << true;
    QTest::newRow("hex") << "$100" << true;
    QTest::newRow("hex zero") << "0x0" << false;
    QTest::newRow("decimal number") << "0.5" << true;
    QTest::newRow("decimal zero") << "0.0" << false;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("nan is not a number") << "nan" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("absent") << QString() << false;
}

void TestXmlTyped::booleans() {
    QFETCH(QString, text);
    QFETCH(bool, value);
    // Reads the name "V" while With stored "v", so each row also checks that attribute names match
    // without regard to case.
    QCOMPARE(With(text)->GetAttrBool("V"), value);
}

void TestXmlTyped::setBool() {
    TxmlNode node;
    node.SetAttrBool("winauth", true);
    QCOMPARE(node.GetAttr("winauth"), QStringLiteral("1"));
    node.SetAttrBool("winauth", false);
    QCOMPARE(node.GetAttr("winauth"), QStringLiteral("0"));
    // Setting the same name a second time replaces the value instead of adding another attribute,
    // so the count stays at 1.
    QCOMPARE(node.Attributes()->Count(), 1);
}

void TestXmlTyped::integers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative") << "-17" << -17;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "x1f" << 31;
    QTest::newRow("0x hex") << "0x10" << 16;
    // "$FFFFFFFF" is 4294967295 unsigned and wraps to -1 in 32 bits, while the decimal 2147483648
    // is one past the largest int and gives 0 instead of wrapping.
    QTest::newRow("hex wraps to 32 bits") << "$FFFFFFFF" << -1;
    // Text that is not a whole number, such as trailing letters or a bare prefix, gives 0 rather
    // than the digits read so far.
    QTest::newRow("trailing letters") << "12abc" << 0;
    QTest::newRow("too large") << "2147483648" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("prefix alone") << "$" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("absent") << QString() << 0;
}

void TestXmlTyped::integers() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(With(text)->GetAttrInt("v"), value);
}

void TestXmlTyped::ordValues_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    // clang-format off
    QTest::newRow("by position, case folded") << "red,green;blue" << "Green" << 1u;
    // Names split on both ',' and ';', so "Green" is index 1 and "BLUE" is index 2 in
    // "red,green;blue". The default 99 passed by the slot comes back for unknown or missing text.
    QTest::newRow("last") << "red,green;blue" << "BLUE" << 2u;
    QTest::newRow("unknown gives the default") << "red,green;blue" << "purple" << 99u;
    QTest::newRow("absent gives the default") << "red,green;blue" << QString() << 99u;
    // The second name is " b" with its leading space, so the text "b" matches no name and the
    // default 99 comes back.
    QTest::newRow("spaces belong to the name") << "a, b" << "b" << 99u;
    QTest::newRow("non-ASCII letters fold") << QString::fromUtf8("\xC3\xA9t\xC3\xA9,hiver") << QString::fromUtf8("\xC3\x89T\xC3\x89") << 0u;
    // clang-format on
}

void TestXmlTyped::ordValues() {
    QFETCH(QString, names);
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(With(text)->GetOrdValue("v", names, 99), value);
}

void TestXmlTyped::setOrdValue_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("third") << "red,green;blue" << 2u << "blue";
    // Index 5 is past the three names and writes an empty text. In "a,,;b" the empty entries take
    // no index, so index 1 is "b".
    QTest::newRow("past the end") << "red,green;blue" << 5u << "";
    QTest::newRow("empty names are skipped") << "a,,;b" << 1u << "b";
}

void TestXmlTyped::setOrdValue() {
    QFETCH(QString, names);
    QFETCH(uint, value);
    QFETCH(QString, text);
    TxmlNode node;
    node.SetOrdValue("v", names, value);
    QCOMPARE(node.GetAttr("v"), text);
}

void TestXmlTyped::sets_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("mask");
    // Bit i of the mask stands for the i-th name of "a,b,c", so "[a,c]" sets bits 0 and 2, giving
    // 0b101 = 5.
    QTest::newRow("brackets") << "[a,c]" << quint64(0b101);
    QTest::newRow("parentheses and separators") << "(a; c)" << quint64(0b101);
    QTest::newRow("braces, case folded") << "{B}" << quint64(0b010);
    // The opening and closing marks need not match, and when there are no brackets, blanks
    // separate the names.
    QTest::newRow("unmatched brackets") << "[b)" << quint64(0b010);
    QTest::newRow("no brackets") << "c a" << quint64(0b101);
    QTest::newRow("empty set") << "[]" << quint64(0);
    QTest::newRow("unknown name") << "[x]" << quint64(0);
    // A missing or empty text returns the default 0xF0, while "[]" and an unknown name both give
    // 0.
    QTest::newRow("absent gives the default") << QString() << quint64(0xF0);
    QTest::newRow("empty gives the default") << "" << quint64(0xF0);
}

void TestXmlTyped::sets() {
    QFETCH(QString, text);
    QFETCH(quint64, mask);
    QCOMPARE(With(text)->GetEnumValue("v", "a,b,c", 0xF0), mask);
}

void TestXmlTyped::setEnumValue_data() {
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("two members") << quint64(0b101) << "[a,c]";
    QTest::newRow("empty set") << quint64(0) << "[]";
    // Bits 3 and 4 have no name among the three, so they are dropped on write. This is why the
    // slot masks the read-back with 0b111.
    QTest::newRow("bits past the names") << quint64(0b11000) << "[]";
}

void TestXmlTyped::setEnumValue() {
    QFETCH(quint64, mask);
    QFETCH(QString, text);
    TxmlNode node;
    node.SetEnumValue("v", "a,b,c", mask);
    QCOMPARE(node.GetAttr("v"), text);
    QCOMPARE(node.GetEnumValue("v", "a,b,c", 0xF0), mask & 0b111);
}

void TestXmlTyped::namesPastBit63() {
    QStringList list;
    // Builds 66 names, n0 to n65, which is more than the 64 bits a quint64 mask can hold.
    for (int i = 0; i < 66; ++i)
        list.append(QStringLiteral("n%1").arg(i));
    const QString names = list.join(u',');
    TxmlNode node;
    node.SetEnumValue("v", names, ~quint64(0));
    // With every bit set, the written list ends at n63, the last name a bit exists for.
    QVERIFY(node.GetAttr("v").contains(QStringLiteral(",n63]")));
    node.SetAttr("v", "[n0,n63,n64,n65]");
    // On reading, n64 and n65 are ignored, leaving bits 0 and 63, which is 0x8000000000000001.
    QCOMPARE(node.GetEnumValue("v", names, 0), (quint64(1) << 63) | 1);
}

void TestXmlTyped::writeDate_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    // A midnight date is written as month, day and two-digit year, so 2010-01-20 becomes "012010".
    // A nonzero time follows after a space. A value on DayZero is written as the time alone, even
    // when that time is 00:00:00.
    QTest::newRow("date at midnight") << QDateTime(QDate(2010, 1, 20), QTime(0, 0)) << "012010";
    QTest::newRow("date and time") << QDateTime(QDate(2010, 1, 20), QTime(14, 5, 9)) << "012010 14:05:09";
    QTest::newRow("time alone") << QDateTime(TxmlNode::DayZero(), QTime(14, 5, 9)) << "14:05:09";
    QTest::newRow("nothing at all") << QDateTime(TxmlNode::DayZero(), QTime(0, 0)) << "00:00:00";
}

void TestXmlTyped::writeDate() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    // Fixes the clock so that any fallback to today inside the accessors sees a known date.
    Clock::FixedNow now(QDateTime(QDate(2026, 3, 4), QTime(15, 16, 17)));
    TxmlNode node;
    node.SetAttrDate("d", value);
    QCOMPARE(node.GetAttr("d"), text);
    // Every row must also read back to the very same QDateTime.
    QCOMPARE(node.GetAttrDate("d"), value);
}

void TestXmlTyped::readDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");
    // The fixed clock's date at midnight, which is what a missing or unreadable date falls back
    // to.
    const QDateTime today(QDate(2026, 3, 4), QTime(0, 0));
    // clang-format off
    QTest::newRow("time alone is on day zero") << "14:05:09" << QDateTime(TxmlNode::DayZero(), QTime(14, 5, 9));
    // An out-of-range time gives midnight on DayZero, not today.
    QTest::newRow("bad time is midnight") << "13:61:00" << QDateTime(TxmlNode::DayZero(), QTime(0, 0));
    QTest::newRow("short time") << "7:5" << QDateTime(TxmlNode::DayZero(), QTime(7, 5));
    QTest::newRow("absent is today") << QString() << today;
    QTest::newRow("bad date is today") << "133199" << today;
    QTest::newRow("short date is today") << "0120" << today;
    // The date is taken from the last six characters, so the "xx" in front is ignored and "063099"
    // reads as 1999-06-30.
    QTest::newRow("date from its last six characters") << "xx063099" << QDateTime(QDate(1999, 6, 30), QTime(0, 0));
    // With today in 2026, year 45 becomes 2045 but 47 becomes 1947, so for this date the century
    // cut-off lies after 45 and at or before 47.
    QTest::newRow("two-digit year near today") << "123145" << QDateTime(QDate(2045, 12, 31), QTime(0, 0));
    QTest::newRow("two-digit year in the past") << "123147" << QDateTime(QDate(1947, 12, 31), QTime(0, 0));
    // A bad time after a good date gives midnight of that date.
    QTest::newRow("date and bad time") << "012010 25:00:00" << QDateTime(QDate(2010, 1, 20), QTime(0, 0));
    // A bad date before a good time keeps the time and puts it on today's date.
    QTest::newRow("bad date and time") << "xx 10:00:00" << QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    // clang-format on
}

void TestXmlTyped::readDate() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    // Uses the same fixed instant as writeDate, so "today" in the table matches what the accessor
    // sees.
    Clock::FixedNow now(QDateTime(QDate(2026, 3, 4), QTime(15, 16, 17)));
    QCOMPARE(With(text)->GetAttrDate("v"), value);
}

QTEST_GUILESS_MAIN(TestXmlTyped)
#include "tst_xml_typed.moc"
