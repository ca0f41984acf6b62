/*
 * Table-driven checks for the TextKit helpers. They cover integer parsing, entity numbers, case
 * folding, splitters and byte-order marks. They also cover a decoder that keeps every undecodable
 * byte as its own character and can write it back, and iconv code-page names. Each check feeds
 * known input and compares against hand-worked results. The byte-keeping checks encode, show and
 * join what they decode, so a single row covers the whole round trip.
 */
#include "foundation/TextKit.h"

#include <QTest>
#include <optional>

using OptionalInt = std::optional<qint64>;
// Registering the optional type lets it be a data column; std::nullopt in a column means that
// reader returned false.
Q_DECLARE_METATYPE(OptionalInt)

namespace {

// All three readers are widened to qint64 so one optional type can hold each column, including the
// rows past the 32-bit range.
OptionalInt ReadInt(QStringView text) {
    int value = 0;
    return TextKit::TryStrToInt(text, value) ? OptionalInt(value) : std::nullopt;
}
OptionalInt ReadDecimal(QStringView text) {
    int value = 0;
    return TextKit::TryStrToIntDecimal(text, value) ? OptionalInt(value) : std::nullopt;
}
OptionalInt ReadDecimal64(QStringView text) {
    std::int64_t value = 0;
    return TextKit::TryStrToInt64Decimal(text, value) ? OptionalInt(value) : std::nullopt;
}

// Named so the table rows stay aligned and read as "rejected".
const OptionalInt None = std::nullopt;

} // namespace

class TestTextKit : public QObject {
    Q_OBJECT
private slots:
    void integerReaders_data();
    void integerReaders();
    void entityNumbers_data();
    void entityNumbers();
    void caseRules();
    void splitters();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void keptBytes_data();
    void keptBytes();
    void keptBytesFromElsewhere();
    void iconvCodePageNames();
};

void TestTextKit::integerReaders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalInt>("strict");    // TryStrToInt
    QTest::addColumn<OptionalInt>("decimal");   // TryStrToIntDecimal
    QTest::addColumn<OptionalInt>("decimal64"); // TryStrToInt64Decimal
    // clang-format off
    QTest::newRow("decimal")               << "42"                   << OptionalInt(42)  << OptionalInt(42)  << OptionalInt(42);
    QTest::newRow("signs")                 << "-7"                   << OptionalInt(-7)  << OptionalInt(-7)  << OptionalInt(-7);
    QTest::newRow("plus")                  << "+7"                   << OptionalInt(7)   << OptionalInt(7)   << OptionalInt(7);
    // Only the strict reader takes hexadecimal, with either a $ or a 0x prefix; both decimal
    // readers reject the prefix outright.
    QTest::newRow("hexadecimal")           << "$1F"                  << OptionalInt(31)  << None             << None;
    QTest::newRow("0x")                    << "0x10"                 << OptionalInt(16)  << None             << None;
    // Hexadecimal is read as a 32-bit pattern, so all ones gives -1, while the decimal 2147483648
    // below is rejected by the 32-bit readers.
    QTest::newRow("hex wraps to 32 bits")  << "$FFFFFFFF"            << OptionalInt(-1)  << None             << None;
    QTest::newRow("int32 max")             << "2147483647"           << OptionalInt(2147483647) << OptionalInt(2147483647) << OptionalInt(2147483647);
    QTest::newRow("int32 min")             << "-2147483648"          << OptionalInt(-2147483648LL) << OptionalInt(-2147483648LL) << OptionalInt(-2147483648LL);
    QTest::newRow("past int32")            << "2147483648"           << None             << None             << OptionalInt(2147483648LL);
    QTest::newRow("int64 max")             << "9223372036854775807"  << None             << None             << OptionalInt(INT64_MAX);
    QTest::newRow("int64 min")             << "-9223372036854775808" << None             << None             << OptionalInt(INT64_MIN);
    QTest::newRow("past int64")            << "9223372036854775808"  << None             << None             << None;
    // Values far beyond 64 bits must be refused, not wrapped or saturated.
    QTest::newRow("far past int64")        << "99999999999999999999" << None             << None             << None;
    QTest::newRow("blank inside")          << "1 2"                  << None             << None             << None;
    // Leading blanks are not trimmed; any non-digit fails the whole text.
    QTest::newRow("blank around")          << " 12"                  << None             << None             << None;
    QTest::newRow("empty")                 << ""                     << None             << None             << None;
    QTest::newRow("sign alone")            << "-"                    << None             << None             << None;
    // Only ASCII digits count; a Unicode digit from another script is refused.
    QTest::newRow("other digits")          << u"\u0663"_qs           << None             << None             << None;
    // clang-format on
}

void TestTextKit::integerReaders() {
    QFETCH(QString, text);
    QFETCH(OptionalInt, strict);
    QFETCH(OptionalInt, decimal);
    QFETCH(OptionalInt, decimal64);
    QCOMPARE(ReadInt(text), strict);
    QCOMPARE(ReadDecimal(text), decimal);
    QCOMPARE(ReadDecimal64(text), decimal64);
}

void TestTextKit::entityNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("end"); // where the number stopped
    // clang-format off
    QTest::newRow("ends at a non-digit")  << "65;"            << qint64(65)         << 2;
    // A leading x switches to hexadecimal; the z stops the scan, leaving the position on it at
    // index 3.
    QTest::newRow("hexadecimal")          << "x41z"           << qint64(0x41)       << 3;
    // With no digits the value is 0 and the position does not move.
    QTest::newRow("no digits")            << ";"              << qint64(0)          << 0;
    // The value stops at 0x7FFFFFFF once it overflows, but all 14 digits are still consumed.
    QTest::newRow("saturates")            << "99999999999999" << qint64(0x7FFFFFFF) << 14;
    QTest::newRow("negative")             << "-3"             << qint64(-3)         << 2;
    // clang-format on
}

void TestTextKit::entityNumbers() {
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(int, end);
    // The reader takes the position by reference and leaves it just after the last character it
    // used.
    qsizetype pos = 0;
    QCOMPARE(TextKit::ReadEntityNumber(text, pos), value);
    QCOMPARE(pos, qsizetype(end));
}

void TestTextKit::caseRules() {
    // Only A to Z are lowered; Ä and punctuation pass through unchanged.
    QCOMPARE(TextKit::FoldAscii(u"AbÄ-Z"_qs), u"abÄ-z"_qs);
    QVERIFY(TextKit::SameAscii(u"ÄbC", u"ÄBc"));
    // SameAscii ignores case for ASCII letters only, so Ä and ä differ, while SameText below
    // treats them as equal.
    QVERIFY(!TextKit::SameAscii(u"Ä", u"ä"));
    QVERIFY(TextKit::SameText(u"Ärger"_qs, u"äRGER"_qs));
    // Texts equal without regard to case have one folded form, letters beyond the first plane included.
    const QString deseretUpper = QString::fromUcs4(U"\U00010400x");
    const QString deseretLower = QString::fromUcs4(U"\U00010428X");
    QVERIFY(TextKit::SameText(deseretUpper, deseretLower));
    QCOMPARE(TextKit::FoldCase(deseretUpper), TextKit::FoldCase(deseretLower));
    // Capital sigma and small sigma must fold to the same form.
    QCOMPARE(TextKit::FoldCase(u"ΟΔΟΣ"_qs), TextKit::FoldCase(u"οδος"_qs));
    // Folding must not merge distinct letters.
    QVERIFY(TextKit::FoldCase("a") != TextKit::FoldCase("b"));
}

void TestTextKit::splitters() {
    // SplitWords drops every empty piece, so leading, trailing and doubled separators leave no
    // blanks, and empty input gives no words.
    QCOMPARE(TextKit::SplitWords(u"\\a\\\\b\\", u"\\"), (QStringList{"a", "b"}));
    QCOMPARE(TextKit::SplitWords(u"", u","), QStringList());
    // Each character of the separator text is a separator of its own. Empty fields are kept,
    // including the one after a trailing separator.
    QCOMPARE(TextKit::SplitFields(u"a,;b;", u",;"), (QStringList{"a", "", "b", ""}));
    // Unlike SplitWords, empty input gives one empty field.
    QCOMPARE(TextKit::SplitFields(u"", u","), QStringList{""});
    // \r\n, \r and \n each end one line, and a blank line between two breaks is kept.
    QCOMPARE(TextKit::SplitLines(u"a\r\nb\rc\n\nd"), (QStringList{"a", "b", "c", "", "d"}));
    // A final line break does not add an empty last line.
    QCOMPARE(TextKit::SplitLines(u"a\r\n"), QStringList{"a"});
    QCOMPARE(TextKit::SplitLines(u""), QStringList());
    // A quoted field may hold the delimiter, a doubled quote inside quotes gives one quote, and a
    // trailing delimiter adds an empty field.
    QCOMPARE(TextKit::SplitDelimitedText(u"a;\"b;c\";\"d\"\"e\";", u';'),
             (QStringList{"a", "b;c", "d\"e", ""}));
    // Tabs, line breaks and ASCII blanks are trimmed from both ends, but the no-break space U+00A0
    // is not. The blank before it survives because trimming from the right stops at U+00A0.
    QCOMPARE(TextKit::TrimControls(u"\t\r\n x \u00A0"_qs), u"x \u00A0"_qs);
}

void TestTextKit::byteOrderMarks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("hadMark");
    // clang-format off
    QTest::newRow("none")             << QByteArray("a\xC3\xA4")                  << QByteArray("a\xC3\xA4") << false;
    QTest::newRow("UTF-8")            << QByteArray("\xEF\xBB\xBF" "a")           << QByteArray("a")         << true;
    // UTF-16 input with a mark is converted to UTF-8: a and 0xE4 become a followed by C3 A4.
    QTest::newRow("UTF-16LE")         << QByteArray("\xFF\xFE" "a\0\xE4\0", 6)    << QByteArray("a\xC3\xA4") << true;
    QTest::newRow("UTF-16BE")         << QByteArray("\xFE\xFF\0a\0\xE4", 6)       << QByteArray("a\xC3\xA4") << true;
    QTest::newRow("mark alone")       << QByteArray("\xFF\xFE", 2)                << QByteArray()            << true;
    // A single 0xFF is too short to be any mark, so the bytes come back unchanged.
    QTest::newRow("half a mark")      << QByteArray("\xFF")                       << QByteArray("\xFF")      << false;
    // clang-format on
}

void TestTextKit::byteOrderMarks() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, utf8);
    QFETCH(bool, hadMark);
    // Starting the flag at the opposite of the expected value proves the function writes it both
    // when a mark is found and when none is.
    bool found = !hadMark;
    QCOMPARE(TextKit::Utf8WithoutByteOrderMark(bytes, &found), utf8);
    QCOMPARE(found, hadMark);
}

void TestTextKit::keptBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // ShowKeptBytes of the decoded text
    QTest::addColumn<int>("length");    // of the decoded text
    // clang-format off
    QTest::newRow("UTF-8")                      << QByteArray("Gr\xC3\xB6\xC3\x9F" "e")    << u"Gr\u00F6\u00DFe"_qs << 5;
    // Latin-1 bytes are not valid UTF-8, so each of 0xF6 and 0xDF becomes one kept character, and
    // the length stays 5.
    QTest::newRow("Latin-1")                    << QByteArray("Gr\xF6\xDF" "e")            << "Gr\\xF6\\xDFe"       << 5;
    // Here the mark is decoded as the character U+FEFF, not stripped as Utf8WithoutByteOrderMark
    // does.
    QTest::newRow("byte-order mark at start")   << QByteArray("\xEF\xBB\xBF" "a\xFF")      << u"\uFEFFa\\xFF"_qs    << 3;
    // A sequence cut short by the end of input keeps both of its bytes separately.
    QTest::newRow("sequence cut by the end")    << QByteArray("a\xE2\x82")                 << "a\\xE2\\x82"         << 3;
    QTest::newRow("lone continuation")          << QByteArray("\x80\xC3\xA9\xBF")          << u"\\x80\u00E9\\xBF"_qs << 3;
    // Overlong, surrogate-encoding and above-U+10FFFF forms are each refused as a sequence, so
    // every byte is kept alone.
    QTest::newRow("overlong form")              << QByteArray("\xC0\xAF")                  << "\\xC0\\xAF"          << 2;
    QTest::newRow("encoded surrogate")          << QByteArray("\xED\xA0\x80")              << "\\xED\\xA0\\x80"     << 3;
    QTest::newRow("past U+10FFFF")              << QByteArray("\xF4\x90\x80\x80")          << "\\xF4\\x90\\x80\\x80" << 4;
    // The four-byte sequence is one code point taking two UTF-16 units; with the kept 0xDC the
    // length is 3.
    QTest::newRow("four bytes beside a byte")   << QByteArray("\xF0\x9F\x98\x80\xDC")      << u"\U0001F600\\xDC"_qs << 3;
    // The non-character U+FFFE is still decoded as a character; only the 0xFE after it is kept as
    // a byte.
    QTest::newRow("non-character")              << QByteArray("\xEF\xBF\xBE\xFE")          << u"\uFFFE\\xFE"_qs     << 2;
    QTest::newRow("empty")                      << QByteArray()                            << ""                    << 0;
    // clang-format on
}

// Every byte comes back: well-formed UTF-8 as its characters, every other byte as a character of its own.
void TestTextKit::keptBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(int, length);
    // Each row checks the length, that encoding gives back the exact bytes, how the text is shown,
    // and that joining changes nothing.
    const QString text = TextKit::DecodeKeepingBytes(bytes);
    QCOMPARE(text.size(), length);
    QCOMPARE(TextKit::EncodeKeepingBytes(text), bytes);
    QCOMPARE(TextKit::ShowKeptBytes(text), shown);
    // Decoding already merges every well-formed sequence, so joining its output must be a no-op.
    QCOMPARE(TextKit::JoinKeptBytes(text), text);
}

// Kept bytes put side by side that are UTF-8 together are that character; a low surrogate of a pair is
// no kept byte; another lone surrogate is written as UTF-8 writes it.
void TestTextKit::keptBytesFromElsewhere() {
    // Decoding the two halves separately gives two kept bytes; only encoding or joining the
    // concatenation brings back é.
    const QString halves = TextKit::DecodeKeepingBytes("\xC3") + TextKit::DecodeKeepingBytes("\xA9");
    QCOMPARE(TextKit::EncodeKeepingBytes(halves), QByteArray("\xC3\xA9"));
    QCOMPARE(TextKit::JoinKeptBytes(halves), u"\u00E9"_qs);
    const QString pair = u"\U00010080"_qs; // D800 DC80
    // IsKeptByte takes the unit and the one before it, so the same low surrogate can be judged by
    // its context.
    QVERIFY(!TextKit::IsKeptByte(pair[1], pair[0]));
    QCOMPARE(TextKit::EncodeKeepingBytes(pair), QByteArray("\xF0\x90\x82\x80"));
    QCOMPARE(TextKit::ShowKeptBytes(pair), pair);
    const QString lone = QString(QChar(0xDC7F));
    // The expected bytes come from QString::toUtf8, so this row checks that encoding matches Qt's
    // own handling of an unpaired surrogate.
    QCOMPARE(TextKit::EncodeKeepingBytes(lone), lone.toUtf8());
}

void TestTextKit::iconvCodePageNames() {
    // Code page 0 is taken as UTF-8, and the other numbers map to iconv charset names.
    QCOMPARE(TextKit::IconvCodePageName(0), QByteArray("UTF-8"));
    QCOMPARE(TextKit::IconvCodePageName(1251), QByteArray("CP1251"));
    QCOMPARE(TextKit::IconvCodePageName(936), QByteArray("GBK"));
    QCOMPARE(TextKit::IconvCodePageName(1361), QByteArray("JOHAB"));
    TextKit::Iconv known("UTF-8", "CP1251");
    QVERIFY(known.IsOpen());
    // An unknown charset leaves the converter closed rather than failing at construction, so
    // callers must check IsOpen.
    TextKit::Iconv unknown("UTF-8", "NO-SUCH-SET");
    QVERIFY(!unknown.IsOpen());
}

QTEST_GUILESS_MAIN(TestTextKit)
#include "tst_textkit.moc"
