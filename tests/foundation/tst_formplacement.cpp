#include "foundation/XMLImpl.h"
#include "foundation/XMLIni.h"
#include "foundation/xForm.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <climits>

namespace {

const TRect DefaultRect{120, 60, 500, 400}; // left, top, width, height
const QString Section = QStringLiteral("desktop");

// A store over text held in memory.
struct Store {
    explicit Store(const QByteArray& Text = QByteArray()) {
        Buffer.setData(Text);
        Buffer.open(QIODevice::ReadWrite);
        Ini = std::make_shared<TXMLIni>(&Buffer);
    }

    QByteArray Text() { return GetTxmlNode(Ini->GetRoot())->SaveToData(); }

    QBuffer Buffer;
    std::shared_ptr<TXMLIni> Ini;
};

std::unique_ptr<QWidget> MakeWindow() {
    auto Window = std::make_unique<QWidget>();
    Window->setObjectName(QStringLiteral("FileMainForm"));
    Window->setGeometry(10, 20, 300, 200);
    return Window;
}

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestFormPlacement : public QObject {
    Q_OBJECT
private slots:
    void withoutKeyTakesDefaults_data();
    void withoutKeyTakesDefaults();
    void restoresStoredPlacement_data();
    void restoresStoredPlacement();
    void keepsWindowOnScreen_data();
    void keepsWindowOnScreen();
    void saveLoadSaveKeepsGeometry();
    void maximizedKeepsLastNormalRect();
    void minimizedWritesOnlyMaximizeFalse();
    void sectionWithTrailingSeparator();
    void windowWithoutNameFails();
};

void TestFormPlacement::withoutKeyTakesDefaults_data() {
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

void TestFormPlacement::withoutKeyTakesDefaults() {
    QFETCH(bool, maximized);
    Store S("<other />");
    const QByteArray Before = S.Text();
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, maximized);
    QCOMPARE(Window->normalGeometry(), QRect(120, 60, 500, 400));
    QCOMPARE(Window->isMaximized(), maximized);
    QCOMPARE(S.Text(), Before);
}

void TestFormPlacement::restoresStoredPlacement_data() {
    QTest::addColumn<QByteArray>("values"); // attributes of desktop\FileMainForm
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximized");
    // clang-format off
    QTest::newRow("stored rect") << QByteArray("Rect=\"[100,50,400,300]\" Maximize=\"False\"") << QRect(100, 50, 400, 300) << false;
    QTest::newRow("stored and maximized") << QByteArray("Rect=\"[100,50,400,300]\" Maximize=\"True\"") << QRect(100, 50, 400, 300) << true;
    QTest::newRow("too narrow keeps bounds") << QByteArray("Rect=\"[0,0,100,600]\" Maximize=\"True\"") << QRect(10, 20, 300, 200) << true;
    QTest::newRow("too low keeps bounds") << QByteArray("Rect=\"[0,0,600,100]\"") << QRect(10, 20, 300, 200) << false;
    QTest::newRow("no rect takes default") << QByteArray("Maximize=\"False\"") << QRect(120, 60, 500, 400) << false;
    QTest::newRow("bad field takes default's") << QByteArray("Rect=\"[100,x,400,300]\"") << QRect(100, 60, 400, 300) << false;
    // clang-format on
}

void TestFormPlacement::restoresStoredPlacement() {
    QFETCH(QByteArray, values);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    Store S("<desktop><FileMainForm " + values + " /></desktop>");
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    QCOMPARE(Window->normalGeometry(), geometry);
    QCOMPARE(Window->isMaximized(), maximized);
}

void TestFormPlacement::keepsWindowOnScreen_data() {
    QTest::addColumn<TRect>("stored"); // left, top, width, height
    const QRect A = Available();
    // clang-format off
    QTest::newRow("far right and down") << TRect{A.right() + 5000, A.bottom() + 5000, 400, 300};
    QTest::newRow("far left and up") << TRect{A.left() - 5000, A.top() - 5000, 400, 300};
    QTest::newRow("title bar above the screen") << TRect{A.left() + 10, A.top() - 250, 400, 300};
    QTest::newRow("off the screen and larger than it") << TRect{A.left() - 10 * A.width(), A.top() + 10, A.width() * 3, A.height() * 3};
    QTest::newRow("largest numbers") << TRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    QTest::newRow("smallest numbers") << TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // clang-format on
}

void TestFormPlacement::keepsWindowOnScreen() {
    QFETCH(TRect, stored);
    Store S;
    // Kept whole on the screen that shows most of it (the primary one when none does), shrunk to fit.
    QVERIFY(S.Ini->OpenKey(QStringLiteral("desktop\\FileMainForm"), true, -1));
    S.Ini->WriteRect(QStringLiteral("Rect"), stored);
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    const QRect Placed = Window->geometry();
    QVERIFY2(Available().contains(Placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(Placed.x())
                                                          .arg(Placed.y())
                                                          .arg(Placed.width())
                                                          .arg(Placed.height())));
    QCOMPARE(Placed.size(), QSize(stored.Right, stored.Bottom).boundedTo(Available().size()));
}

void TestFormPlacement::saveLoadSaveKeepsGeometry() {
    Store S;
    auto First = MakeWindow();
    First->setGeometry(100, 50, 400, 300);
    SaveFormPlacement(First.get(), *S.Ini, Section);
    const QByteArray Saved = S.Text();
    QVERIFY(Saved.contains("Maximize=\"False\" Rect=\"[100,50,400,300]\""));

    auto Second = MakeWindow();
    LoadFormPlacement(Second.get(), DefaultRect, *S.Ini, Section, true);
    QCOMPARE(Second->geometry(), QRect(100, 50, 400, 300));
    QVERIFY(!Second->isMaximized());
    SaveFormPlacement(Second.get(), *S.Ini, Section);
    QCOMPARE(S.Text(), Saved);
}

void TestFormPlacement::maximizedKeepsLastNormalRect() {
    Store S;
    auto First = MakeWindow();
    First->setGeometry(100, 50, 400, 300);
    SaveFormPlacement(First.get(), *S.Ini, Section);
    First->showMaximized();
    QVERIFY(First->isMaximized());
    SaveFormPlacement(First.get(), *S.Ini, Section);
    const QByteArray Saved = S.Text();
    QVERIFY(Saved.contains("Maximize=\"True\" Rect=\"[100,50,400,300]\""));

    auto Second = MakeWindow();
    LoadFormPlacement(Second.get(), DefaultRect, *S.Ini, Section, false);
    QVERIFY(Second->isMaximized());
    QCOMPARE(Second->normalGeometry(), QRect(100, 50, 400, 300));
    SaveFormPlacement(Second.get(), *S.Ini, Section);
    QCOMPARE(S.Text(), Saved);
}

void TestFormPlacement::minimizedWritesOnlyMaximizeFalse() {
    Store S("<desktop><FileMainForm Rect=\"[1,2,300,400]\" Maximize=\"True\" /></desktop>");
    auto Window = MakeWindow();
    Window->setWindowState(Qt::WindowMinimized);
    SaveFormPlacement(Window.get(), *S.Ini, Section);
    QVERIFY(S.Text().contains("<FileMainForm Rect=\"[1,2,300,400]\" Maximize=\"False\" />"));
}

void TestFormPlacement::sectionWithTrailingSeparator() {
    Store S;
    auto Window = MakeWindow();
    SaveFormPlacement(Window.get(), *S.Ini, QStringLiteral("desktop\\"));
    SaveFormPlacement(Window.get(), *S.Ini, QStringLiteral("Desktop"));
    QVERIFY(S.Ini->FindKey(QStringLiteral("desktop")));
    QCOMPARE(S.Ini->GetKeyNode()->Count(), 1);
    QCOMPARE(S.Ini->GetRoot()->Count(), 1);
    QVERIFY(S.Ini->FindKey(QStringLiteral("desktop\\FileMainForm")));
}

void TestFormPlacement::windowWithoutNameFails() {
    Store S;
    QWidget Window;
    QVERIFY_THROWS_EXCEPTION(Exception, SaveFormPlacement(&Window, *S.Ini, Section));
    QCOMPARE(S.Ini->GetRoot()->Count(), 0);
}

QTEST_MAIN(TestFormPlacement)
#include "tst_formplacement.moc"
