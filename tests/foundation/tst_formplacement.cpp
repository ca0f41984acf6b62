/*
 * Tests that LoadFormPlacement and SaveFormPlacement carry a window's placement through an XML
 * store held in memory, under desktop\FileMainForm for the section "desktop" and a window named
 * FileMainForm. Each test builds a Store over literal XML, a named QWidget with known bounds, then
 * loads or saves and compares the widget's geometry or the store's text. Data-driven rows work out
 * their expected rectangles from the primary screen's available area and the window system's frame
 * margins, so they hold on any screen size. LateTitleBar hands WindowFrame a frame source that
 * grows the frame once a window is exposed, as a window manager would.
 */
#include "foundation/XMLImpl.h"
#include "foundation/XMLIni.h"
#include "foundation/xForm.h"
#include "foundation/xXML.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <climits>

// How QCOMPARE shows a stored rectangle: as the store writes it.
char* toString(const TRect& r) {
    // Prints the four fields in the store's bracket form, so a failed QCOMPARE on TRect reads like
    // the XML; as the tests use TRect, Right and Bottom carry width and height, e.g. DefaultRect
    // prints [120,60,500,400].
    return QTest::toString(QStringLiteral("[%1,%2,%3,%4]").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

namespace {

// Passed to every LoadFormPlacement; a store without the key or without Rect must yield exactly
// QRect(120, 60, 500, 400).
const TRect DefaultRect{120, 60, 500, 400}; // left, top, width, height
const QString Section = QStringLiteral("desktop");

// A store over text held in memory.
struct Store {
    // The buffer gets the text and is opened for reading and writing before TXMLIni is built over
    // it, so the store parses that text at construction.
    explicit Store(const QByteArray& Text = QByteArray()) {
        Buffer.setData(Text);
        Buffer.open(QIODevice::ReadWrite);
        Ini = std::make_shared<TXMLIni>(&Buffer);
    }

    // Serializes the whole tree from the root, letting tests compare the store byte for byte
    // before and after a call.
    QByteArray Text() { return GetTxmlNode(Ini->GetRoot())->SaveToData(); }

    // Declared before Ini, so by C++ member order it is destroyed after the TXMLIni that holds its
    // address.
    QBuffer Buffer;
    std::shared_ptr<TXMLIni> Ini;
};

// The object name is the key the placement is stored under; the bounds 10,20,300,200 are what rows
// expect when a stored rectangle is rejected and the window keeps its own bounds.
std::unique_ptr<QWidget> MakeWindow() {
    auto Window = std::make_unique<QWidget>();
    Window->setObjectName(QStringLiteral("FileMainForm"));
    Window->setGeometry(10, 20, 300, 200);
    return Window;
}

// Expected positions are computed from this area, so the tests follow whatever primary screen the
// run has.
QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The frame the window system puts around a window, which must be on the screen too.
QMargins Frame() {
    QWidget Probe;
    // winId creates the native window, so windowHandle is non-null and frameMargins can be read
    // from it.
    Probe.winId();
    return Probe.windowHandle()->frameMargins();
}

// Stands in for a window manager, which frames a window only when it shows it: until the window is shown on
// the screen its frame is the window system's own, then a title bar is added to it.
class LateTitleBar {
public:
    // The window system's frame with 20 more at the top for a title bar and 3 at the bottom.
    static QMargins Framed() { return Frame() + QMargins(0, 20, 0, 3); }

private:
    // Both margins are captured once when the object is built; the lambda gives the larger frame
    // only for a window that has a handle and is exposed, and the window system's own frame before
    // that.
    WindowFrame::Replace FSource{[own = Frame(), framed = Framed()](const QWidget* window) {
        const QWindow* handle = window->windowHandle();
        return handle && handle->isExposed() ? framed : own;
    }};
};

} // namespace

// QtTest runs each slot once per row that its _data slot adds, fetching the columns with QFETCH.
class TestFormPlacement : public QObject {
    Q_OBJECT
private slots:
    void withoutKeyTakesDefaults_data();
    void withoutKeyTakesDefaults();
    void restoresStoredPlacement_data();
    void restoresStoredPlacement();
    void keepsWindowOnScreen_data();
    void keepsWindowOnScreen();
    void fitsWindowIntoScreen_data();
    void fitsWindowIntoScreen();
    void savesRectAsReadUntilChanged_data();
    void savesRectAsReadUntilChanged();
    void fitsAgainOnceFramed_data();
    void fitsAgainOnceFramed();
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

// The store has no desktop key, so the placement comes from DefaultRect and the maximized
// argument, and loading must leave the store's text unchanged.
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
    // A stored width of 100 is rejected, so the window keeps the bounds MakeWindow gave it, yet
    // the stored Maximize is still applied.
    QTest::newRow("too narrow keeps bounds") << QByteArray("Rect=\"[0,0,100,600]\" Maximize=\"True\"") << QRect(10, 20, 300, 200) << true;
    QTest::newRow("too low keeps bounds") << QByteArray("Rect=\"[0,0,600,100]\"") << QRect(10, 20, 300, 200) << false;
    // Without Rect the whole DefaultRect is used.
    QTest::newRow("no rect takes default") << QByteArray("Maximize=\"False\"") << QRect(120, 60, 500, 400) << false;
    // Only the unreadable field falls back: Top takes 60 from DefaultRect, the other three stay as
    // stored.
    QTest::newRow("bad field takes default's") << QByteArray("Rect=\"[100,x,400,300]\"") << QRect(100, 60, 400, 300) << false;
    // clang-format on
}

void TestFormPlacement::restoresStoredPlacement() {
    QFETCH(QByteArray, values);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximized);
    Store S("<desktop><FileMainForm " + values + " /></desktop>");
    auto Window = MakeWindow();
    // The maximized argument is false here, so a maximized window in these rows can only come from
    // the stored Maximize.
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
    // Left plus width would overflow int; the window must still land on the screen with a sane
    // size.
    QTest::newRow("largest numbers") << TRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    QTest::newRow("smallest numbers") << TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // clang-format on
}

void TestFormPlacement::keepsWindowOnScreen() {
    QFETCH(TRect, stored);
    Store S;
    // Kept whole on the screen that shows most of it (the primary one when none does), with its frame,
    // shrunk to fit.
    QVERIFY(S.Ini->OpenKey(QStringLiteral("desktop\\FileMainForm"), true, -1));
    S.Ini->WriteRect(QStringLiteral("Rect"), stored);
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    const QRect Placed = Window->geometry();
    // The frame is added back, since the window counts as on the screen only when frame and all
    // lie inside the available area.
    const QRect Framed = Placed.marginsAdded(Frame());
    QVERIFY2(Available().contains(Framed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(Framed.x())
                                                          .arg(Framed.y())
                                                          .arg(Framed.width())
                                                          .arg(Framed.height())));
    // The size is the stored one capped by the available area less the frame: a stored INT_MAX by
    // INT_MAX comes out as the full inside size.
    QCOMPARE(Placed.size(),
             QSize(stored.Right, stored.Bottom).boundedTo(Available().marginsRemoved(Frame()).size()));
}

void TestFormPlacement::fitsWindowIntoScreen_data() {
    QTest::addColumn<TRect>("stored"); // left, top, width, height
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QRect>("placed"); // the normal bounds
    const QRect A = Available();
    const int w = A.width();
    const int h = A.height();
    const QMargins F = Frame();
    // With F's margins around it this rectangle just fills the available area.
    const QRect Inside = A.marginsRemoved(F); // where the window goes with its frame on the screen
    // clang-format off
    QTest::newRow("fits: kept") << TRect{A.left() + 10, A.top() + 20, 400, 300} << false << QRect(A.left() + 10, A.top() + 20, 400, 300);
    QTest::newRow("fills the screen with its frame: kept") << TRect{Inside.left(), Inside.top(), Inside.width(), Inside.height()} << false << Inside;
    // Exactly the available area does not fit once the frame is added, so it is shrunk to Inside.
    QTest::newRow("fills the screen, frame outside") << TRect{A.left(), A.top(), w, h} << false << Inside;
    QTest::newRow("larger than the screen: shrunk onto it") << TRect{A.left() + 100, A.top() + 50, w * 2, h + 380} << false << Inside;
    // Though the window shows maximized, its normal bounds are still fitted.
    QTest::newRow("larger and maximized: normal bounds shrunk") << TRect{A.left() + 100, A.top() + 50, w * 2, h + 380} << true << Inside;
    // Only the direction that overflows changes: the width is cut to Inside's and the left moves
    // to Inside.left, while top and height stay.
    QTest::newRow("wider than the screen") << TRect{A.left() + 100, A.top() + 50, w + 200, 300} << false << QRect(Inside.left(), A.top() + 50, Inside.width(), 300);
    QTest::newRow("taller than the screen") << TRect{A.left() + 100, A.top() + 50, 400, h + 1} << false << QRect(A.left() + 100, Inside.top(), 400, Inside.height());
    // QRect right is left plus width minus 1, so a 400-wide window whose right edge sits on
    // Inside.right starts at Inside.right() - 399.
    QTest::newRow("out on the right: moved in") << TRect{A.right() - 100, A.top() + 50, 400, 300} << false << QRect(Inside.right() - 399, A.top() + 50, 400, 300);
    QTest::newRow("out at the bottom: moved in") << TRect{A.left() + 50, A.bottom() - 100, 400, 300} << false << QRect(A.left() + 50, Inside.bottom() - 299, 400, 300);
    // Moved so its top-left corner is Inside's top-left corner, size unchanged.
    QTest::newRow("out at the left and top: moved in") << TRect{A.left() - 50, A.top() - 30, 400, 300} << false << QRect(Inside.left(), Inside.top(), 400, 300);
    // clang-format on
}

// A window that does not fit the screen where it comes up is moved onto it, and shrunk when it is larger
// than the screen's free area; one that fits stays as it was saved.
void TestFormPlacement::fitsWindowIntoScreen() {
    QFETCH(TRect, stored);
    QFETCH(bool, maximized);
    QFETCH(QRect, placed);
    Store S;
    QVERIFY(S.Ini->OpenKey(QStringLiteral("desktop\\FileMainForm"), true, -1));
    S.Ini->WriteRect(QStringLiteral("Rect"), stored);
    S.Ini->WriteBool(QStringLiteral("Maximize"), maximized);
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    QCOMPARE(Window->normalGeometry(), placed);
    QCOMPARE(Window->isMaximized(), maximized);
}

void TestFormPlacement::savesRectAsReadUntilChanged_data() {
    QTest::addColumn<TRect>("stored"); // left, top, width, height
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asRead"); // else the window's bounds
    QTest::addColumn<bool>("maximized");
    const QRect A = Available();
    const TRect tooLarge{A.left() + 100, A.top() + 50, A.width() * 2, A.height() + 380};
    const TRect outRight{A.right() - 100, A.top() + 50, 400, 300};
    const TRect fits{A.left() + 10, A.top() + 20, 400, 300};
    // clang-format off
    QTest::newRow("too large, left alone") << tooLarge << "" << true << false;
    // Maximizing is not a move or size, so the read rectangle is still saved, with Maximize True.
    QTest::newRow("too large, maximized") << tooLarge << "maximize" << true << true;
    QTest::newRow("too large, then sized") << tooLarge << "size" << false << false;
    QTest::newRow("out on the right, left alone") << outRight << "" << true << false;
    QTest::newRow("out on the right, then moved") << outRight << "move" << false << false;
    QTest::newRow("fits, left alone") << fits << "" << true << false;
    QTest::newRow("fits, then moved") << fits << "move" << false << false;
    QTest::newRow("fits, then sized") << fits << "size" << false << false;
    // clang-format on
}

// The placement read is written back as it was, though the window had to be fitted onto a smaller screen,
// until the window is moved or sized: a window left alone comes back where it was on the larger screen.
void TestFormPlacement::savesRectAsReadUntilChanged() {
    QFETCH(TRect, stored);
    QFETCH(QString, change);
    QFETCH(bool, asRead);
    QFETCH(bool, maximized);
    const QString key = QStringLiteral("desktop\\FileMainForm");
    Store S;
    QVERIFY(S.Ini->OpenKey(key, true, -1));
    S.Ini->WriteRect(QStringLiteral("Rect"), stored);
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    if (change == "maximize") Window->setWindowState(Qt::WindowMaximized);
    // Shrinks by 30 by 20, which counts as a change, so the window's own bounds are saved.
    if (change == "size") Window->resize(Window->size() - QSize(30, 20));
    if (change == "move") Window->move(Window->pos() + QPoint(5, 6));
    // Taken before saving, as the rectangle expected when the window was changed.
    const QRect bounds = Window->geometry();
    SaveFormPlacement(Window.get(), *S.Ini, Section);
    QVERIFY(S.Ini->OpenKey(key, false, -1));
    const TRect saved = S.Ini->ReadRect(QStringLiteral("Rect"), TRect{});
    const TRect shown{bounds.left(), bounds.top(), bounds.width(), bounds.height()};
    QCOMPARE(saved, asRead ? stored : shown);
    // Makes sure a changed row really differs from what was read, so it cannot pass by
    // coincidence.
    QVERIFY(asRead || saved != stored);
    // The fallback is the opposite of the expected value, so a missing Maximize attribute fails
    // the check.
    QCOMPARE(S.Ini->ReadBool(QStringLiteral("Maximize"), !maximized), maximized);
}

void TestFormPlacement::fitsAgainOnceFramed_data() {
    QTest::addColumn<TRect>("stored"); // left, top, width, height
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("moved");   // by the user, before the window manager framed the window
    QTest::addColumn<QRect>("placed"); // the normal bounds once the window is framed
    const QRect A = Available();
    const QMargins F = Frame();
    // Inside here uses the title-bar frame that applies once the window is shown.
    const QRect Inside = A.marginsRemoved(LateTitleBar::Framed());
    // Sits just inside the screen with the window system's own frame; once the 20-pixel title bar
    // appears it no longer fits and is pushed down to Inside's top.
    const TRect corner{A.left() + F.left(), A.top() + F.top(), 400, 300};
    const TRect tooLarge{A.left() + 100, A.top() + 50, A.width() * 2, A.height() + 380};
    // clang-format off
    QTest::newRow("larger than the screen") << tooLarge << false << false << Inside;
    QTest::newRow("in the corner") << corner << false << false << QRect(Inside.left(), Inside.top(), 400, 300);
    QTest::newRow("clear of the edges: kept") << TRect{A.left() + 100, A.top() + 100, 400, 300} << false << false << QRect(A.left() + 100, A.top() + 100, 400, 300);
    // A move before showing stops the refit, so the window stays 5 and 6 pixels from where it was
    // placed.
    QTest::newRow("moved: left where put") << corner << false << true << QRect(corner.Left + 5, corner.Top + 6, 400, 300);
    // A maximized window is not fitted again: its normal bounds stay as fitted with the window
    // system's own frame.
    QTest::newRow("maximized: left maximized") << tooLarge << true << false << A.marginsRemoved(F);
    // clang-format on
}

// The window manager tells the frame only once it shows the window: the window is then fitted again with
// that frame, title bar and all, unless the user has moved it. The rectangle read is still saved as read.
void TestFormPlacement::fitsAgainOnceFramed() {
    QFETCH(TRect, stored);
    QFETCH(bool, maximized);
    QFETCH(bool, moved);
    QFETCH(QRect, placed);
    const QString key = QStringLiteral("desktop\\FileMainForm");
    Store S;
    QVERIFY(S.Ini->OpenKey(key, true, -1));
    S.Ini->WriteRect(QStringLiteral("Rect"), stored);
    S.Ini->WriteBool(QStringLiteral("Maximize"), maximized);
    // Built before the window is created and shown, so the frame source is in place when the
    // window is exposed.
    LateTitleBar WindowManager;
    auto Window = MakeWindow();
    LoadFormPlacement(Window.get(), DefaultRect, *S.Ini, Section, false);
    if (moved) Window->move(Window->pos() + QPoint(5, 6));
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    // Delivers events posted while the window was being shown, so any placement done in answer to
    // the exposure has run before the checks.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Window->normalGeometry(), placed);
    QCOMPARE(Window->isMaximized(), maximized);

    SaveFormPlacement(Window.get(), *S.Ini, Section);
    QVERIFY(S.Ini->OpenKey(key, false, -1));
    const TRect asPlaced{placed.left(), placed.top(), placed.width(), placed.height()};
    // Only the user's move makes the shown bounds the saved ones; a refit alone still saves the
    // rectangle as read.
    QCOMPARE(S.Ini->ReadRect(QStringLiteral("Rect"), TRect{}), moved ? asPlaced : stored);
}

void TestFormPlacement::saveLoadSaveKeepsGeometry() {
    Store S;
    auto First = MakeWindow();
    First->setGeometry(100, 50, 400, 300);
    SaveFormPlacement(First.get(), *S.Ini, Section);
    const QByteArray Saved = S.Text();
    // The store writes Maximize before Rect, and the text comparison relies on that order.
    QVERIFY(Saved.contains("Maximize=\"False\" Rect=\"[100,50,400,300]\""));

    auto Second = MakeWindow();
    // The default maximized is true, but the stored Maximize False overrides it.
    LoadFormPlacement(Second.get(), DefaultRect, *S.Ini, Section, true);
    QCOMPARE(Second->geometry(), QRect(100, 50, 400, 300));
    QVERIFY(!Second->isMaximized());
    SaveFormPlacement(Second.get(), *S.Ini, Section);
    // A second save from the loaded window must reproduce the first save's text exactly.
    QCOMPARE(S.Text(), Saved);
}

void TestFormPlacement::maximizedKeepsLastNormalRect() {
    Store S;
    auto First = MakeWindow();
    First->setGeometry(100, 50, 400, 300);
    SaveFormPlacement(First.get(), *S.Ini, Section);
    First->showMaximized();
    QVERIFY(First->isMaximized());
    // Saved while maximized: Rect must stay the last normal bounds, not the maximized ones.
    SaveFormPlacement(First.get(), *S.Ini, Section);
    const QByteArray Saved = S.Text();
    QVERIFY(Saved.contains("Maximize=\"True\" Rect=\"[100,50,400,300]\""));

    auto Second = MakeWindow();
    LoadFormPlacement(Second.get(), DefaultRect, *S.Ini, Section, false);
    // Maximized from the store although the argument is false.
    QVERIFY(Second->isMaximized());
    QCOMPARE(Second->normalGeometry(), QRect(100, 50, 400, 300));
    SaveFormPlacement(Second.get(), *S.Ini, Section);
    QCOMPARE(S.Text(), Saved);
}

void TestFormPlacement::minimizedWritesOnlyMaximizeFalse() {
    Store S("<desktop><FileMainForm Rect=\"[1,2,300,400]\" Maximize=\"True\" /></desktop>");
    auto Window = MakeWindow();
    // A minimized window keeps the stored Rect and only has its Maximize rewritten as False.
    Window->setWindowState(Qt::WindowMinimized);
    SaveFormPlacement(Window.get(), *S.Ini, Section);
    QVERIFY(S.Text().contains("<FileMainForm Rect=\"[1,2,300,400]\" Maximize=\"False\" />"));
}

void TestFormPlacement::sectionWithTrailingSeparator() {
    Store S;
    auto Window = MakeWindow();
    // A trailing separator and a differently cased section name must both reach the same single
    // desktop key.
    SaveFormPlacement(Window.get(), *S.Ini, QStringLiteral("desktop\\"));
    SaveFormPlacement(Window.get(), *S.Ini, QStringLiteral("Desktop"));
    QVERIFY(S.Ini->FindKey(QStringLiteral("desktop")));
    // One child under desktop and one under the root show that neither call added a duplicate key.
    QCOMPARE(S.Ini->GetKeyNode()->Count(), 1);
    QCOMPARE(S.Ini->GetRoot()->Count(), 1);
    QVERIFY(S.Ini->FindKey(QStringLiteral("desktop\\FileMainForm")));
}

void TestFormPlacement::windowWithoutNameFails() {
    Store S;
    QWidget Window;
    // The window has no object name, so there is no key to save under and Exception is thrown.
    QVERIFY_THROWS_EXCEPTION(Exception, SaveFormPlacement(&Window, *S.Ini, Section));
    // The root is still empty, so the failed save wrote nothing before throwing.
    QCOMPARE(S.Ini->GetRoot()->Count(), 0);
}

// Creates the application object the widgets need and runs every private slot.
QTEST_MAIN(TestFormPlacement)
#include "tst_formplacement.moc"
