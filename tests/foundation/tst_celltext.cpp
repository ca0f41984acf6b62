#include "foundation/CellText.h"

#include <QTest>

class TestCellText : public QObject {
    Q_OBJECT
private slots:
    void cutText_data();
    void cutText();
};

void TestCellText::cutText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("cut");
    // clang-format off
    QTest::newRow("short")          << "abc"                 << 5 << "abc";
    QTest::newRow("exact")          << "abcde"               << 5 << "abcde";
    QTest::newRow("long")           << "abcdefg"             << 5 << "abcde";
    QTest::newRow("pair inside")    << "ab\U0001F600cd"      << 4 << "ab\U0001F600";
    QTest::newRow("pair cut apart") << "abc\U0001F600"       << 4 << "abc";
    // clang-format on
}

void TestCellText::cutText() {
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, cut);
    QCOMPARE(CutText(text, max), cut);
}

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"
