#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"
#include "platform/Skins.h"
#include "support/WidgetPicture.h"
#include "ui/query/frSQLHistory.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>

class TestSqlHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void condenseSQL_data();
    void condenseSQL();
    void order_data();
    void order();
    void doubleClickTakesTheStatement();
    void doubleClickElsewhereDoesNothing();
    void failingHandlerIsReported();
    void drawing();
    void longStatementIsShownCut();
    void shownFormKeepsAThousandCharacters_data();
    void shownFormKeepsAThousandCharacters();

private:
    static void Show(TSQLHistoryFrame& frame);
};

namespace {

QStringList Statements(const TSQLHistoryFrame& frame) {
    QStringList statements;
    for (int row = 0; row < frame.Model()->rowCount(); ++row)
        statements << frame.Model()->Entry(row).SQL;
    return statements;
}

// A double click as a person makes it: a click, then the second press that the system reports as a double
// click.
void DoubleClick(const TSQLHistoryFrame& frame, QPoint pos) {
    QTest::mouseClick(frame.View->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(frame.View->viewport(), Qt::LeftButton, {}, pos);
}

QPoint CentreOf(const TSQLHistoryFrame& frame, int row) {
    return frame.View->visualRect(frame.Model()->index(row)).center();
}

} // namespace

void TestSqlHistory::initTestCase() {
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

void TestSqlHistory::Show(TSQLHistoryFrame& frame) {
    frame.resize(320, 120);
    frame.move(200, 200);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
}

void TestSqlHistory::condenseSQL_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("condensed");
    // clang-format off
    QTest::newRow("one line")            << "select 1"                     << " select 1";
    QTest::newRow("two lines, LF")       << "  select *  \n  from t  "     << " select * from t";
    QTest::newRow("CR LF")               << "select *\r\nfrom t"           << " select * from t";
    QTest::newRow("CR alone")            << "select *\rfrom t"             << " select * from t";
    QTest::newRow("empty line inside")   << "select *\n\nfrom t"           << " select *  from t";
    QTest::newRow("break at the end")    << "select 1\n"                   << " select 1";
    QTest::newRow("only a break")        << "\n"                           << " ";
    QTest::newRow("empty")               << ""                             << "";
    QTest::newRow("tabs and controls")   << "\tselect\x01 1\x7f \t\n\x02"  << " select\x01 1\x7f ";
    QTest::newRow("inner spaces stay")   << "select   1"                   << " select   1";
    // clang-format on
}

void TestSqlHistory::condenseSQL() {
    QFETCH(QString, sql);
    QFETCH(QString, condensed);
    QCOMPARE(CondenseSQL(sql), condensed);
}

void TestSqlHistory::order_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("listed");
    // clang-format off
    QTest::newRow("newest first")          << QStringList{"a", "b", "c"}                 << QStringList{"c", "b", "a"};
    QTest::newRow("repeat moves to top")   << QStringList{"A", "B", "A"}                 << QStringList{"A", "B"};
    QTest::newRow("repeat of the top")     << QStringList{"A", "B", "B"}                 << QStringList{"B", "A"};
    QTest::newRow("middle moves")          << QStringList{"a", "b", "c", "b"}            << QStringList{"b", "c", "a"};
    QTest::newRow("letter case counts")    << QStringList{"select 1", "SELECT 1"}        << QStringList{"SELECT 1", "select 1"};
    QTest::newRow("spaces count")          << QStringList{"select 1", "select 1 "}       << QStringList{"select 1 ", "select 1"};
    QTest::newRow("line breaks count")     << QStringList{"select\n1", "select 1"}       << QStringList{"select 1", "select\n1"};
    // clang-format on
}

void TestSqlHistory::order() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    TSQLHistoryFrame frame;
    QAbstractItemModelTester tester(frame.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const QString& sql : added)
        frame.Add(sql);
    QCOMPARE(Statements(frame), listed);
    for (int row = 0; row < listed.size(); ++row) {
        const QModelIndex index = frame.Model()->index(row);
        QCOMPARE(index.data().toString(), CondenseSQL(listed[row]));
        QCOMPARE(index.data(SqlHistoryModel::SqlRole).toString(), listed[row]);
    }
}

void TestSqlHistory::doubleClickTakesTheStatement() {
    TSQLHistoryFrame frame;
    QStringList taken;
    frame.SetOnSelect([&](TSQLHistoryFrame& sender, const QString& sql) {
        QCOMPARE(&sender, &frame);
        taken << sql;
    });
    frame.Add("select *\n  from t\n");
    frame.Add("select 2");
    Show(frame);

    DoubleClick(frame, CentreOf(frame, 1));
    QCOMPARE(taken, QStringList{"select *\n  from t\n"});
    // Nothing else happens: the list keeps its order.
    QCOMPARE(Statements(frame), (QStringList{"select 2", "select *\n  from t\n"}));
}

void TestSqlHistory::doubleClickElsewhereDoesNothing() {
    TSQLHistoryFrame frame;
    int calls = 0;
    Show(frame);
    // An empty list, then a list with a focused entry: a double click below the entries takes nothing.
    frame.SetOnSelect([&](TSQLHistoryFrame&, const QString&) { ++calls; });
    const QPoint below(20, frame.View->viewport()->height() - 5);
    DoubleClick(frame, below);
    frame.Add("select 1");
    frame.View->setCurrentIndex(frame.Model()->index(0));
    DoubleClick(frame, below);
    QCOMPARE(calls, 0);

    // Without a handler a double click on an entry does nothing either.
    frame.SetOnSelect({});
    DoubleClick(frame, CentreOf(frame, 0));
}

void TestSqlHistory::failingHandlerIsReported() {
    TSQLHistoryFrame frame;
    QStringList reported;
    AppErrors::Replace handler([&](const QString& message) { reported << message; });
    frame.SetOnSelect([](TSQLHistoryFrame&, const QString&) { throw Exception("editor refused"); });
    frame.Add("select 1");
    Show(frame);
    DoubleClick(frame, CentreOf(frame, 0));
    QCOMPARE(reported, QStringList{"editor refused"});
}

void TestSqlHistory::drawing() {
    TSQLHistoryFrame frame;
    frame.Add("select * from first_table");
    frame.Add("  select name,\n         price\n    from items\n   where price > 10  ");
    frame.Add("select '" + QString(400, 'x') + "' as very_long_statement_that_cannot_fit");
    Show(frame);
    frame.View->setFocus();
    frame.View->setCurrentIndex(frame.Model()->index(1));
    QTest::qWait(1);
    SaveWidgetPicture(&frame, "sqlhistory");

    // Every entry fits the width of the list: nothing scrolls sideways.
    QCOMPARE(frame.View->horizontalScrollBar()->maximum(), 0);
    QVERIFY(frame.View->visualRect(frame.Model()->index(0)).right() < frame.View->viewport()->width());

    const QImage image = frame.View->viewport()->grab().toImage();
    const auto circleColour = [&](int row) {
        // A point inside the circle, left of its number.
        const QRect r = frame.View->visualRect(frame.Model()->index(row));
        return image.pixelColor(r.left() + 2 + r.height() / 5, r.center().y());
    };
    for (int row = 0; row < 3; ++row)
        QCOMPARE(circleColour(row), QColor(0, 0, 128));

    // The focused entry of the focused list stands on the skin's selected look; the others on the list.
    const QRect focused = frame.View->visualRect(frame.Model()->index(1));
    const QRect other = frame.View->visualRect(frame.Model()->index(2));
    const QPoint blank(focused.right() - 2, 0);
    const QColor base = frame.View->palette().color(QPalette::Base);
    QVERIFY(image.pixelColor(blank + QPoint(0, focused.center().y())) != base);
    QCOMPARE(image.pixelColor(blank + QPoint(0, other.center().y())), base);
}

// A statement of megabytes is held once, as it was run; the list keeps only the start of its one-line form,
// cut when it was added, so painting it costs no more than painting a short one.
void TestSqlHistory::longStatementIsShownCut() {
    TSQLHistoryFrame frame;
    const QString sql = "select '" + QString(2'000'000, 'x') + "'\n  from t";
    frame.Add(sql);
    frame.Add("select 1");
    const SqlHistoryModel::TNodeData& entry = frame.Model()->Entry(1);
    QCOMPARE(entry.SQL, sql);
    QVERIFY2(entry.SQLPrepared.size() <= 1001, qPrintable(QString::number(entry.SQLPrepared.size())));
    QVERIFY(entry.SQLPrepared.startsWith(" select 'xxx"));
    QVERIFY(entry.SQLPrepared.endsWith(QChar(u'\u2026')));
    QCOMPARE(frame.Model()->index(1).data().toString(), entry.SQLPrepared);

    // Moving it to the top again keeps the one entry.
    frame.Add(sql);
    QCOMPARE(frame.Model()->rowCount(), 2);
    QCOMPARE(frame.Model()->Entry(0).SQL, sql);

    Show(frame);
    QCOMPARE(frame.View->horizontalScrollBar()->maximum(), 0);
    SaveWidgetPicture(&frame, "sqlhistory_long");
}

void TestSqlHistory::shownFormKeepsAThousandCharacters_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shown");
    const QString most(999, 'x'); // with the leading space of the one-line form, a thousand characters
    const QString mark(QChar(u'\u2026'));
    const QString face = QString::fromUtf8("\U0001F600");
    // clang-format off
    QTest::newRow("as long as is kept")   << most                      << " " + most;
    QTest::newRow("one more")             << most + "y"                << " " + most + mark;
    QTest::newRow("lines condensed, cut") << "a\n" + most              << " a " + most.left(997) + mark;
    QTest::newRow("pair across the end")  << most.left(998) + face     << " " + most.left(998) + mark;
    QTest::newRow("pair at the end")      << most.left(997) + face     << " " + most.left(997) + face;
    // clang-format on
}

// The list keeps the first thousand characters of a statement's one-line form, a pair of surrogates whole,
// and marks one it cut.
void TestSqlHistory::shownFormKeepsAThousandCharacters() {
    QFETCH(QString, sql);
    QFETCH(QString, shown);
    TSQLHistoryFrame frame;
    frame.Add(sql);
    QCOMPARE(frame.Model()->Entry(0).SQLPrepared, shown);
    QCOMPARE(frame.Model()->Entry(0).SQL, sql);
}

QTEST_MAIN(TestSqlHistory)
#include "tst_sqlhistory.moc"
