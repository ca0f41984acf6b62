/*
 * Data-driven tests for the text-cutting helpers CutText, CutWithMark, ShownText and ShownMessage.
 * Each _data slot fills a table of rows, and Qt Test runs the matching slot once per row, fetching
 * the columns by name. The rows pin down four things: a limit counts UTF-16 units, a surrogate
 * pair is never split, the cut mark appears only when something was dropped, and line breaks and
 * tabs are treated differently for cells and for messages.
 */
#include "foundation/CellText.h"

#include <QTest>

class TestCellText : public QObject {
    Q_OBJECT
private slots:
    void cutText_data();
    void cutText();
    void cutWithMark_data();
    void cutWithMark();
    void shownText_data();
    void shownText();
    void shownMessage_data();
    void shownMessage();
};

void TestCellText::cutText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("cut");
    // clang-format off
    QTest::newRow("short")          << "abc"                 << 5 << "abc";
    QTest::newRow("exact")          << "abcde"               << 5 << "abcde";
    QTest::newRow("long")           << "abcdefg"             << 5 << "abcde";
    // The face takes two UTF-16 units, so "ab" plus the pair fills the limit of four exactly and
    // the pair is kept whole.
    QTest::newRow("pair inside")    << "ab\U0001F600cd"      << 4 << "ab\U0001F600";
    // Here the limit falls between the two halves of the pair, and keeping one half would leave a
    // lone surrogate, so the whole pair goes and only three units remain.
    QTest::newRow("pair cut apart") << "abc\U0001F600"       << 4 << "abc";
    // clang-format on
}

void TestCellText::cutText() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, cut);
    QCOMPARE(CutText(text, max), cut);
}

void TestCellText::cutWithMark_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("cut");
    // clang-format off
    QTest::newRow("empty")              << ""                    << 5  << "";
    QTest::newRow("short")              << "abc"                 << 5  << "abc";
    QTest::newRow("exact")              << "abcde"               << 5  << "abcde";
    QTest::newRow("one more")           << "abcdef"              << 5  << "abcde\u2026";
    QTest::newRow("pair inside")        << "ab\U0001F600cd"      << 4  << "ab\U0001F600\u2026";
    QTest::newRow("pair cut apart")     << "abc\U0001F600"       << 4  << "abc\u2026";
    QTest::newRow("pair at the end")    << "abc\U0001F600"       << 5  << "abc\U0001F600";
    // CutWithMark keeps control characters as they are: "a", CR, LF and "b" fill the limit of
    // four, and the mark follows.
    QTest::newRow("lines kept")         << "a\r\nb\tc"           << 4  << "a\r\nb\u2026";
    // A limit of zero keeps nothing but the mark, while a negative limit in the next row means no
    // cut at all.
    QTest::newRow("nothing kept")       << "a"                   << 0  << "\u2026";
    QTest::newRow("no limit")           << "abc"                 << -1 << "abc";
    // clang-format on
}

void TestCellText::cutWithMark() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, cut);
    QCOMPARE(CutWithMark(text, max), cut);
}

void TestCellText::shownText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString most(MaxDisplayChars, 'x');
    const QString mark{QChar(CutMark)};
    const QString face = QString::fromUtf8("\U0001F600");
    // clang-format off
    QTest::newRow("empty")                  << QString()                         << QString();
    QTest::newRow("short")                  << "name"                            << "name";
    QTest::newRow("as long as is shown")    << most                              << most;
    QTest::newRow("one more")               << most + "y"                        << most + mark;
    // A text of 5 × 2^20 characters must still come out as MaxDisplayChars characters plus the
    // mark.
    QTest::newRow("megabytes")              << QString(5 << 20, 'y')             << QString(MaxDisplayChars, 'y') + mark;
    // ShownText folds the CR LF pair into one U+21B5 arrow and the tab into a space, so the result
    // stays on one line.
    QTest::newRow("lines, short")           << "a\r\nb\tc"                      << "a\u21B5b c";
    // After folding, "a", the arrow and "b" take three places, which leaves MaxDisplayChars - 3 of
    // the x characters before the mark.
    QTest::newRow("lines, cut")             << "a\nb" + most                     << "a\u21B5b" + most.left(MaxDisplayChars - 3) + mark;
    QTest::newRow("pair across the end")    << most.left(MaxDisplayChars - 1) + face << most.left(MaxDisplayChars - 1) + mark;
    QTest::newRow("pair at the end")        << most.left(MaxDisplayChars - 2) + face << most.left(MaxDisplayChars - 2) + face;
    // clang-format on
}

// What a cell or a name shows: at most MaxDisplayChars characters on one line, and the mark when there is
// more.
void TestCellText::shownText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownText(text), shown);
}

void TestCellText::shownMessage_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString most(MaxMessageChars, 'x');
    const QString mark{QChar(CutMark)};
    const QString face = QString::fromUtf8("\U0001F600");
    // clang-format off
    QTest::newRow("short")                  << "no such table: t"                    << "no such table: t";
    QTest::newRow("as long as is shown")    << most                                  << most;
    QTest::newRow("one more")               << most + "y"                            << most + mark;
    // Unlike ShownText, ShownMessage keeps the newline and the tab, so "a", LF, "b" and the tab
    // take four places and the rest is cut to MaxMessageChars - 4.
    QTest::newRow("lines kept, cut")        << "a\nb\t" + most                       << "a\nb\t" + most.left(MaxMessageChars - 4) + mark;
    QTest::newRow("pair across the end")    << most.left(MaxMessageChars - 1) + face << most.left(MaxMessageChars - 1) + mark;
    // clang-format on
}

// What a message box shows of a message: at most MaxMessageChars characters, its lines as they are, and the
// mark when there is more.
void TestCellText::shownMessage() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ShownMessage(message), shown);
}

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"
