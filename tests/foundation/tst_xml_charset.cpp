/*
 * Checks the charset table and the conversions built on it: the table's contents and uniqueness,
 * the mapping from a charset number to a code page, lookup of a table entry by encoding name, and
 * AnsiToWideCharset turning bytes into text under a charset number. Each data-driven case runs
 * once per row, and each row names a charset number with its input and the expected result.
 */
#include "foundation/xXML.h"

#include <QSet>
#include <QTest>

class TestXmlCharset : public QObject {
    Q_OBJECT
private slots:
    void table();
    void codePages_data();
    void codePages();
    void byEncoding();
    void conversions_data();
    void conversions();
};

void TestXmlCharset::table() {
    QCOMPARE(CharsetTable.size(), size_t(14));
    QCOMPARE(CharsetTable[0].Encoding, "windows-1251");
    QCOMPARE(CharsetTable[0].Charset, 204);
    QCOMPARE(CharsetTable[0].ACP, 1251u);
    QCOMPARE(CharsetTable[13].Encoding, "windows-950");
    QSet<int> charsets;
    QSet<QString> encodings;
    // Each Encoding must end in the digits of its ACP. The two sets keep only distinct values, so
    // a size of 14 means no charset number and no encoding name appears twice.
    for (const TCharsetRec& rec : CharsetTable) {
        charsets.insert(rec.Charset);
        encodings.insert(QString::fromLatin1(rec.Encoding));
        QVERIFY(QString::fromLatin1(rec.Encoding).endsWith(QString::number(rec.ACP)));
    }
    QCOMPARE(charsets.size(), 14);
    QCOMPARE(encodings.size(), 14);
    // Charset 1 has no entry, and codePages expects code page 0 for it, as for 255.
    QVERIFY(!charsets.contains(1));
}

void TestXmlCharset::codePages_data() {
    QTest::addColumn<int>("charset");
    QTest::addColumn<uint>("codePage");
    QTest::newRow("ANSI") << 0 << 1252u;
    QTest::newRow("Russian") << 204 << 1251u;
    QTest::newRow("Shift-JIS") << 128 << 932u;
    QTest::newRow("Thai") << 222 << 874u;
    QTest::newRow("DEFAULT_CHARSET") << 1 << 0u;
    QTest::newRow("OEM") << 255 << 0u;
}

void TestXmlCharset::codePages() {
    QFETCH(int, charset);
    QFETCH(uint, codePage);
    QCOMPARE(CharsetToCodePage(static_cast<std::uint8_t>(charset)), codePage);
}

void TestXmlCharset::byEncoding() {
    // Lookup ignores case and returns a pointer into CharsetTable itself. A name not in the table,
    // the empty one included, gives nullptr.
    QCOMPARE(FindCharsetByEncoding("WINDOWS-1251"), &CharsetTable[0]);
    QCOMPARE(FindCharsetByEncoding("windows-932")->Charset, 128);
    QCOMPARE(FindCharsetByEncoding("utf-8"), nullptr);
    QCOMPARE(FindCharsetByEncoding(""), nullptr);
}

void TestXmlCharset::conversions_data() {
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("1251 Cyrillic A") << 204 << QByteArray("\xC0") << QString(QChar(0x0410));
    QTest::newRow("1251 word") << 204 << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    QTest::newRow("932 double byte") << 128 << QByteArray("\x82\xA0") << QString(QChar(0x3042));
    QTest::newRow("932 mixed") << 128 << QByteArray("a\x82\xA0\xB1") << QString::fromUtf8("a\xE3\x81\x82\xEF\xBD\xB1");
    QTest::newRow("1252 euro") << 0 << QByteArray("\x80") << QString(QChar(0x20AC));
    // The expected text is the same bytes read as Latin-1, so the byte passes through as the
    // character of equal value.
    QTest::newRow("1252 unassigned byte") << 0 << QByteArray("a\x81") << QString::fromLatin1("a\x81");
    QTest::newRow("1250") << 238 << QByteArray("\x8A") << QString(QChar(0x0160));
    QTest::newRow("936") << 134 << QByteArray("\xC4\xE3") << QString(QChar(0x4F60));
    QTest::newRow("949") << 129 << QByteArray("\xB0\xA1") << QString(QChar(0xAC00));
    QTest::newRow("950") << 136 << QByteArray("\xA4\x40") << QString(QChar(0x4E00));
    QTest::newRow("874") << 222 << QByteArray("\xA1") << QString(QChar(0x0E01));
    QTest::newRow("1253") << 161 << QByteArray("\xC1") << QString(QChar(0x0391));
    QTest::newRow("1254") << 162 << QByteArray("\xD0") << QString(QChar(0x011E));
    QTest::newRow("1256") << 178 << QByteArray("\xC7") << QString(QChar(0x0627));
    QTest::newRow("1257") << 186 << QByteArray("\xC0") << QString(QChar(0x0104));
    QTest::newRow("1361") << 130 << QByteArray("\x88\x61") << QString(QChar(0xAC00));
    QTest::newRow("1255 keeps the last letter") << 177 << QByteArray("\xE0\xE1") << QString::fromUtf16(u"\u05D0\u05D1");
    // This row and the one above rely on the length check in conversions: each byte must give its
    // own character, with none dropped or joined.
    QTest::newRow("1255 letter and point stay two characters") << 177 << QByteArray("\xF9\xD1") << QString::fromUtf16(u"\u05E9\u05C1");
    // Charset 77 has no table entry, so the bytes go through the system code page. The expected
    // text reads them as UTF-8, so the row holds only where that code page decodes as UTF-8.
    QTest::newRow("unknown charset is the system code page") << 77 << QByteArray("\xC3\xA9") << QString::fromUtf8("\xC3\xA9");
    QTest::newRow("truncated double byte") << 128 << QByteArray("a\x82") << QString::fromUtf8("a\xEF\xBF\xBD");
    QTest::newRow("empty") << 204 << QByteArray() << QString();
    // clang-format on
}

void TestXmlCharset::conversions() {
    QFETCH(int, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The result is compared both as a whole and by length, so a character lost or added also
    // shows as a size mismatch.
    const QString result = AnsiToWideCharset(bytes, static_cast<std::uint8_t>(charset));
    QCOMPARE(result, text);
    QCOMPARE(result.size(), text.size());
}

QTEST_GUILESS_MAIN(TestXmlCharset)
#include "tst_xml_charset.moc"
