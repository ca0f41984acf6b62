/*
 * Tests the program's exception reporting. Each test installs a capturing handler through
 * AppErrors::Replace, drives HandleException or Guard, and compares the list of messages the
 * handler received. A Replace puts the previous handler back when it leaves scope, so the order of
 * nesting decides which handler sees a message.
 */
#include "foundation/AppErrors.h"
#include "foundation/Exceptions.h"

#include <QTest>
#include <stdexcept>

class TestAppErrors : public QObject {
    Q_OBJECT
private slots:
    void reportsMessagesAndSkipsAborts();
    void guardCatchesEverything();
    void replaceRestoresThePreviousHandler();
};

void TestAppErrors::reportsMessagesAndSkipsAborts() {
    QStringList seen;
    AppErrors::Replace replace([&](const QString& message) { seen << message; });
    AppErrors::HandleException(Exception(QStringLiteral("own text")));
    AppErrors::HandleException(std::runtime_error("library text"));
    AppErrors::HandleException(EAbort(QStringLiteral("silent")));
    // The EAbort text "silent" is missing on purpose: aborts reach no handler, while both the
    // program's Exception and a standard library exception pass on their text.
    QCOMPARE(seen, QStringList({"own text", "library text"}));
}

void TestAppErrors::guardCatchesEverything() {
    QStringList seen;
    AppErrors::Replace replace([&](const QString& message) { seen << message; });
    QVERIFY(AppErrors::Guard([] {}));
    QVERIFY(
        !AppErrors::Guard([] { throw EAssertionFailed(QStringLiteral("broken"), QStringLiteral("Unit")); }));
    // A thrown int derives from no exception class, yet Guard still catches it and reports
    // "Unknown exception".
    QVERIFY(!AppErrors::Guard([] { throw 42; }));
    QCOMPARE(seen, QStringList({"broken", "Unknown exception"}));
}

void TestAppErrors::replaceRestoresThePreviousHandler() {
    QStringList outer;
    AppErrors::Replace first([&](const QString& message) { outer << message; });
    {
        AppErrors::Replace second([](const QString&) {});
        AppErrors::HandleException(Exception(QStringLiteral("inner")));
    }
    AppErrors::HandleException(Exception(QStringLiteral("outer")));
    QCOMPARE(outer, QStringList({"outer"}));
}

QTEST_GUILESS_MAIN(TestAppErrors)
#include "tst_apperrors.moc"
