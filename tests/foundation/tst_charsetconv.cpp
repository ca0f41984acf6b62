/*
 * Tests the charset conversion helpers. CharsetToWide decodes bytes, or a string's UTF-8 form, by
 * a charset name. GetCharsetDecoder looks a name up regardless of case, and DecodeWithDecoder runs
 * the decoder it returns. The decode table covers single-byte and DOS pages, UTF-8 error handling,
 * UTF-16 with a byte-order mark, UTF-7, stateful ISO-2022-JP and double-byte Korean sets, and
 * unknown or empty names, which leave the text read as UTF-8.
 */
#include "foundation/CharsetConv.h"

#include <QTest>

class TestCharsetConv : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void everyNamedSetSelectsADecoder();
    void textFormTakesItsUtf8Bytes();
};

void TestCharsetConv::decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("utf-8") << QByteArray("\xC3\xA9") << "utf-8" << QStringLiteral("\u00E9");
    QTest::newRow("name in capitals") << QByteArray("\xC3\xA9") << "UTF-8" << QStringLiteral("\u00E9");
    // "utf8" without the hyphen matches no decoder, so the bytes are still read as UTF-8 and give
    // é rather than two Latin-1 letters.
    QTest::newRow("unknown name leaves the text") << QByteArray("\xC3\xA9") << "utf8" << QStringLiteral("\u00E9");
    QTest::newRow("empty name leaves the text") << QByteArray("abc") << "" << QStringLiteral("abc");
    QTest::newRow("windows-1251") << QByteArray("\xC0") << "windows-1251" << QStringLiteral("\u0410");
    // Bytes that cannot start or continue a valid UTF-8 sequence, here 0xC0 and 0xFF, are dropped,
    // which leaves only "A" and "B".
    QTest::newRow("bad utf-8 byte dropped") << QByteArray("\xC0" "A\xFF" "B") << "utf-8" << QStringLiteral("AB");
    QTest::newRow("cut utf-8 sequence at end") << QByteArray("A\xE2\x82") << "utf-8" << QStringLiteral("A");
    QTest::newRow("beyond 16 bits: surrogate pair") << QByteArray("\xF0\x9F\x98\x80!") << "utf-8" << QString::fromUcs4(U"\U0001F600!");
    QTest::newRow("koi8-r") << QByteArray("\xE1") << "koi8-r" << QStringLiteral("\u0410");
    QTest::newRow("dos page") << QByteArray("\x82") << "cp437" << QStringLiteral("\u00E9");
    // The name "windows-866" selects the DOS page 866, where 0x80 is the Cyrillic capital A.
    QTest::newRow("windows- names a dos page") << QByteArray("\x80") << "windows-866" << QStringLiteral("\u0410");
    QTest::newRow("utf-16 with byte-order mark") << QByteArray("\xFF\xFE" "A\0" "B\0", 6) << "utf-16" << QStringLiteral("AB");
    QTest::newRow("utf-7") << QByteArray("a+AOk-b") << "utf-7" << QStringLiteral("a\u00E9b");
    QTest::newRow("iso-2022-jp shift state") << QByteArray("a\x1B$B\x30\x21\x30\x21\x1B(Bb") << "iso-2022-jp" << QStringLiteral("a\u4E9C\u4E9Cb");
    // The row checks that a letter the windows-1255 decoder holds back is still given out when the
    // input ends.
    QTest::newRow("held back letter given out at the end") << QByteArray("\xE0") << "windows-1255" << QStringLiteral("\u05D0");
    QTest::newRow("cp949 double byte") << QByteArray("\xB0\xA1") << "cp949" << QStringLiteral("\uAC00");
    // clang-format on
}

void TestCharsetConv::decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charset);
    QFETCH(QString, expected);
    QCOMPARE(CharsetToWide(bytes, charset), expected);
}

void TestCharsetConv::everyNamedSetSelectsADecoder() {
    const char* names[] = {
        "utf-8",        "utf-16",       "utf-7",        "iso-8859-1",   "iso-8859-2",   "iso-8859-3",
        "iso-8859-4",   "iso-8859-5",   "iso-8859-6",   "iso-8859-7",   "iso-8859-8",   "iso-8859-9",
        "iso-8859-10",  "iso-8859-13",  "iso-8859-14",  "iso-8859-15",  "iso-8859-16",  "koi8-r",
        "koi8-u",       "koi8-ru",      "windows-1250", "windows-1251", "windows-1252", "windows-1253",
        "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-850",
        "windows-858",  "windows-874",  "windows-1161", "windows-1162", "windows-1129", "windows-1163",
        "windows-862",  "windows-866",  "iso-2022-jp",  "iso-2022-jp1", "iso-2022-jp2", "cp949",
        "johab",        "iso2022_kr",   "cp856",        "cp922",        "cp1046",       "cp1124",
        "cp437",        "cp737",        "cp775",        "cp852",        "cp853",        "cp855",
        "cp857",        "cp860",        "cp861",        "cp863",        "cp864",        "cp865",
        "cp869",        "cp1125"};
    // Guards the list itself: adding or dropping a name must change this count of 62.
    QCOMPARE(std::size(names), size_t(62));
    for (const char* name : names) {
        // Each name is looked up in upper case to check that lookup ignores case, while
        // decoder->Name must still equal the lower-case spelling.
        TCharsetDecoder decoder = GetCharsetDecoder(QString::fromLatin1(name).toUpper());
        QVERIFY2(decoder, name);
        QCOMPARE(QLatin1String(decoder->Name), QLatin1String(name));
        // UTF-16 is skipped because four ASCII bytes would be read as two 16-bit units; every
        // other set must map ASCII letters and digits to themselves.
        if (QByteArray(name) != "utf-16")
            QCOMPARE(DecodeWithDecoder("Az09", decoder), QStringLiteral("Az09"));
    }
    QVERIFY(!GetCharsetDecoder(QStringLiteral("latin1")));
    QVERIFY(!GetCharsetDecoder(QString()));
}

void TestCharsetConv::textFormTakesItsUtf8Bytes() {
    QCOMPARE(CharsetToWide(QStringLiteral("caf\u00E9"), QStringLiteral("utf-8")),
             QStringLiteral("caf\u00E9"));
    QCOMPARE(CharsetToWide(QStringLiteral("x"), QString()), QStringLiteral("x"));
    // An empty byte array decodes to an empty string.
    QCOMPARE(DecodeWithDecoder(QByteArray(), GetCharsetDecoder(QStringLiteral("utf-8"))), QString());
}

QTEST_GUILESS_MAIN(TestCharsetConv)
#include "tst_charsetconv.moc"
