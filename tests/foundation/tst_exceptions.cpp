/*
 * Checks that an Exception's text reaches what() intact as UTF-8, and that Assert raises
 * EAssertionFailed carrying the message and unit name only when its condition is false.
 */
#include "foundation/Exceptions.h"

#include <QTest>

class TestExceptions : public QObject {
    Q_OBJECT
private slots:
    void messageSurvivesAsUtf8();
    void assertionCarriesUnit();
};

void TestExceptions::messageSurvivesAsUtf8() {
    try {
        throw Exception(QStringLiteral("Données: ошибка"));
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Données: ошибка"));
    }
}

void TestExceptions::assertionCarriesUnit() {
    // A true condition must return quietly.
    Assert(true, "never", "Unit");
    try {
        Assert(false, "Data must be array", "Main");
        QFAIL("Assert did not raise");
    } catch (const EAssertionFailed& e) {
        QCOMPARE(e.Message(), QStringLiteral("Data must be array"));
        QCOMPARE(e.UnitName(), QStringLiteral("Main"));
    }
}

QTEST_GUILESS_MAIN(TestExceptions)
#include "tst_exceptions.moc"
