/*
 * Qt Test suite for the file main window. Each test gets a fresh temporary config, class and view
 * registries, an error sink and a SQLite project from init, and cleanup drops them in reverse
 * order. Most tests call StartWindow to add two SQLite databases, build the server items and show
 * the window. They then open tabs by publishing a page-class name, item and scheme on the
 * "request.frame" bus topic. TestPage and its subclasses record activation in a shared static log,
 * so the order of notifications can be checked. Other tests call the placement, hue and HSL
 * helpers directly, and one checks a stored tree width against the window.
 */
#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/ProductName.h"
#include "foundation/XMLIniIntf.h"
#include "foundation/xXML.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "ui/DataView.h"
#include "ui/FileMain.h"
#include "ui/cmFrame.h"

#include <QSplitter>
#include <QTest>
#include <optional>

namespace {

// A page that shows one item and logs what it is told.
class TestPage : public TCommonFrame {
public:
    using TCommonFrame::TCommonFrame;
    // Accepts only the exact shared pointer it last opened, compared by identity. Before any Open,
    // FItem is null, so only a null item would match.
    bool Accept(const std::shared_ptr<IDataItem>& item, TxmlNode*) override { return item == FItem; }
    // The base Open runs first, then the item is stored and its caption becomes the page caption.
    // The item must be non-null, since Caption is called on it.
    void Open(const std::shared_ptr<IDataItem>& item, TxmlNode* scheme) override {
        TCommonFrame::Open(item, scheme);
        FItem = item;
        SetCaption(item->Caption());
    }
    // Records the change instead of acting on it, as caption plus ":on" or ":off". Switching from
    // t2 to t1 logs "t2:off" then "t1:on".
    void SetActive(bool value) override { Log << Caption() + (value ? ":on" : ":off"); }

    std::shared_ptr<IDataItem> FItem;
    // Shared by every page instance, so init clears it before each test.
    static inline QStringList Log;
};

// The same behaviour under another class: never mistaken for a TestPage.
class OtherPage : public TestPage {
public:
    using TestPage::TestPage;
};

// A page whose Open fails after the base has taken the connection.
class FailingPage : public TestPage {
public:
    using TestPage::TestPage;
    // The base Open runs first, so the page already holds the connection when the throw comes.
    // FItem stays null and the caption is never set.
    void Open(const std::shared_ptr<IDataItem>& item, TxmlNode* scheme) override {
        TCommonFrame::Open(item, scheme);
        throw Exception("Open failed");
    }
};

// Builds the three-element list the frame topic expects: the page class name, the item wrapped in
// a QVariant, and the scheme converted with ObjectToVariant, which is null by default.
QVariant Request(const QString& name, const std::shared_ptr<IDataItem>& item, TxmlNode* scheme = nullptr) {
    return QVariantList{name, QVariant::fromValue(item), ObjectToVariant(scheme)};
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultPlacement_data();
    void defaultPlacement();
    void tabColours_data();
    void tabColours();
    void tabHSL_data();
    void tabHSL();
    void openFrameAddsThenReactivates();
    void openFrameAfterReloadOpensSecondPage();
    void openFrameRejects_data();
    void openFrameRejects();
    void failedOpenClosesThePage();
    void activePageIsTold();
    void closingLastTabShowsEmptyPicture();
    void tabPainting();
    void treeWidthKeptInWindow_data();
    void treeWidthKeptInWindow();

private:
    void StartWindow();
    std::shared_ptr<IDataItem> Server(int index);
    std::shared_ptr<IDataItem> Table(int serverIndex, const QString& name);
    // Publish is called directly, so a rejected request reaches the calling test as an exception.
    void Publish(const QVariant& data) { ProjectMessageBus->Publish("request.frame", data); }
    QString SchemeFolder() const {
        // Resolves the XML scheme folder from this source file's path, so it does not depend on
        // the working directory.
        return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../resources/XML";
    }

    // Held in optionals so init can build them anew for each test and cleanup can destroy them in
    // a chosen order.
    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    QStringList FReported;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
    std::unique_ptr<cmProducer::TDataList> FServers;
};

// The scopes are created before the registrations below, so those registrations land in this
// test's registries. Reported errors are collected in FReported instead of being shown.
void TestMainWindow::init() {
    FConfig.emplace();
    FClasses.emplace();
    FViews.emplace();
    FReported.clear();
    FErrors.emplace([this](const QString& message) { FReported << message; });
    RegisterProducers();
    RegisterSQLiteServer();
    RegisterDataViews();
    RegisterClass<TFrameClasses, TestPage>("TestPage");
    RegisterClass<TFrameClasses, OtherPage>("OtherPage");
    RegisterClass<TFrameClasses, FailingPage>("FailingPage");
    TestPage::Log.clear();
    ProductName = "Tamberlouvian";
    FProject = TProjectData::Create<TSQLiteProjectData>(SchemeFolder());
}

// Runs in reverse of construction: the server items and the window go before the project, and the
// registries and temporary config go last.
void TestMainWindow::cleanup() {
    FServers.reset();
    FWindow.reset();
    FProject.reset();
    FErrors.reset();
    FViews.reset();
    FClasses.reset();
    FConfig.reset();
}

// Two databases, each holding tables t1 and t2, give server indices 0 and 1. The servers are built
// only after both databases are added.
void TestMainWindow::StartWindow() {
    for (const char* name : {"a.db3", "b.db3"})
        FProject->AddDatabase(MakeSqliteFile(FConfig->path() + "/" + name, R"sql(
            create table t1 (id integer primary key);
            create table t2 (x text);
        )sql"));
    FServers = TServerProducer(nullptr).Build();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    // A failing QVERIFY here returns only from this helper; the failure is recorded, but the
    // calling test carries on.
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

std::shared_ptr<IDataItem> TestMainWindow::Server(int index) {
    return FServers->GetItem(index);
}

std::shared_ptr<IDataItem> TestMainWindow::Table(int serverIndex, const QString& name) {
    // Builds the server's tables through the registered "table" producer and returns the first
    // whose caption matches, or null if none does.
    const auto tables = CreateObject<TProducerClasses>("table", Server(serverIndex))->Build();
    for (const auto& table : *tables)
        if (table->Caption() == name) return table;
    return nullptr;
}

void TestMainWindow::defaultPlacement_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("bounds");
    // clang-format off
    QTest::newRow("1366x768: width rounds half away") << QSize(1366, 768) << QRect(170, 96, 1025, 576);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(240, 135, 1440, 810);
    // For 1023x767 the size is 767x575 and the offsets are 127 and 95; every fraction is dropped.
    QTest::newRow("odd sizes round down the offsets") << QSize(1023, 767) << QRect(127, 95, 767, 575);
    // clang-format on
}

void TestMainWindow::defaultPlacement() {
    QFETCH(QSize, screen);
    QFETCH(QRect, bounds);
    QCOMPARE(RectToQRect([&] {
                 TRect r = TMainForm::DefaultPlacement(screen);
                 // DefaultPlacement's Right and Bottom hold width and height, so they are added to
                 // Left and Top to give the far corner.
                 return TRect{r.Left, r.Top, r.Left + r.Right, r.Top + r.Bottom};
             }()),
             bounds);
}

void TestMainWindow::tabColours_data() {
    QTest::addColumn<int>("firstHue");
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<int>("secondHue");
    QTest::addColumn<int>("drawn");
    // clang-format off
    QTest::newRow("far enough at once") << 100 << QList<int>{250} << 250 << 1;
    // 178 lies 79.4 from 98.6 and 20 lies 78.6 from it, so both are drawn again. 17 lies 81.6 away
    // and is kept, which makes three draws.
    QTest::newRow("near hues drawn again") << 100 << QList<int>{178, 20, 17} << 17 << 3; // 100 reads back as 98.6
    // Hues are not compared around the circle: 350 and 10 count as 340 apart.
    QTest::newRow("no wrap-around: 350 and 10 differ") << 350 << QList<int>{10} << 10 << 1;
    // 300 is 60 from 360 and 285 is 75, so both are drawn again; 270 is 90 away and is kept.
    QTest::newRow("hue 0 reads back as 360") << 0 << QList<int>{300, 285, 270} << 270 << 3;
    // clang-format on
}

// The second tab's hue is drawn again until it lies more than 80 from the first tab's hue as read back
// from its top colour.
void TestMainWindow::tabColours() {
    QFETCH(int, firstHue);
    QFETCH(QList<int>, script);
    QFETCH(int, secondHue);
    QFETCH(int, drawn);
    QList<int> hues = QList<int>{firstHue} + script;
    int calls = 0;
    // Every draw comes from this script, and an empty script yields 0. The first draw goes to the
    // first tab and the rest to the second, so the count is 1 plus drawn.
    TabHues::Replace source([&] {
        ++calls;
        return hues.isEmpty() ? 0 : hues.takeFirst();
    });
    TPageControl tabs;
    tabs.addTab(new TPageItem(&tabs), "first");
    // The colours are already drawn by the time the constructor returns, as the call count checked
    // next shows.
    const auto second = std::make_unique<TPageItem>(&tabs);
    QCOMPARE(calls, 1 + drawn);
    // Top and bottom share the hue and saturation 0.9 and differ only in lightness, 0.97 against
    // 0.77.
    QCOMPARE(second->FColorTop, TabHSLToColor(secondHue / 360.0, 0.9, 0.97));
    QCOMPARE(second->FColorBottom, TabHSLToColor(secondHue / 360.0, 0.9, 0.77));
}

void TestMainWindow::tabHSL_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("red") << 0.0 << 1.0 << 0.5 << QColor(255, 0, 0);
    // Hue wraps around: 1.0 gives the same red as 0.
    QTest::newRow("red at a full turn") << 1.0 << 1.0 << 0.5 << QColor(255, 0, 0);
    QTest::newRow("green") << 1.0 / 3 << 1.0 << 0.5 << QColor(0, 255, 0);
    // -1/3 wraps to 2/3, which is blue.
    QTest::newRow("blue, hue a turn below") << 2.0 / 3 - 1 << 1.0 << 0.5 << QColor(0, 0, 255);
    // With no saturation the hue is ignored: a lightness of 0.2 gives 0.2 times 255, which is 51,
    // on every channel.
    QTest::newRow("grey without saturation") << 0.3 << 0.0 << 0.2 << QColor(51, 51, 51);
    // A lightness above 1 is clamped, which gives white.
    QTest::newRow("lightness clamped") << 0.5 << 0.5 << 1.7 << QColor(255, 255, 255);
    QTest::newRow("pale tab top") << 0.5 << 0.9 << 0.97 << QColor(240, 254, 254);
    // clang-format on
}

void TestMainWindow::tabHSL() {
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(double, lightness);
    QFETCH(QColor, colour);
    QCOMPARE(ColorToQColor(TabHSLToColor(hue, saturation, lightness)), colour);
}

// A page that accepts the item is shown again; another item, or the same item for another page class,
// opens a new tab. The page shows the item's picture and caption and works on its server's connection.
void TestMainWindow::openFrameAddsThenReactivates() {
    StartWindow();
    const auto t1 = Table(0, "t1");
    const auto t2 = Table(0, "t2");
    Publish(Request("TestPage", t1));
    QCOMPARE(FWindow->pgMain->count(), 1);
    // The static_cast holds because the request named TestPage.
    auto* page = static_cast<TestPage*>(FWindow->pgMain->Item(0)->Frame.data());
    QCOMPARE(page->Caption(), QString("t1"));
    QCOMPARE(FWindow->pgMain->tabText(0), QString("t1"));
    QCOMPARE(page->ImageName(), QString("table"));
    QVERIFY(!FWindow->pgMain->tabIcon(0).isNull());
    // The page works on the same connection properties as server 0.
    QCOMPARE(page->Properties(), ItemAs<IServerDataItem>(Server(0))->GetConnect());

    Publish(Request("TestPage", t2));
    // The same t1 under OtherPage opens a third tab; the newest tab becomes current.
    Publish(Request("OtherPage", t1));
    QCOMPARE(FWindow->pgMain->count(), 3);
    QCOMPARE(FWindow->pgMain->currentIndex(), 2);

    // The lowercase name still finds the first tab, so it is reused and made current instead of
    // adding a fourth.
    Publish(Request("testpage", t1));
    QCOMPARE(FWindow->pgMain->count(), 3);
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);
    // Nothing was reported through the replaced error handler.
    QVERIFY(FReported.isEmpty());
}

// After a reload the server items and their connections are new: an open page keeps its own connection
// alive, and asking for the same object opens a second page on the new connection.
void TestMainWindow::openFrameAfterReloadOpensSecondPage() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    auto* first = FWindow->pgMain->Item(0)->Frame.data();
    // A weak_ptr watches the old connection without keeping it alive, so expired() shows whether
    // anything else still holds it.
    const std::weak_ptr<TDBConnectProperties> oldConnect = first->Properties();

    // Rebuilding replaces and releases the old server items, so only the open page can still keep
    // the old connection.
    FServers = TServerProducer(nullptr).Build();
    QVERIFY(!oldConnect.expired());
    Publish(Request("TestPage", Table(0, "t1")));
    QCOMPARE(FWindow->pgMain->count(), 2);
    QVERIFY(first->Properties() == oldConnect.lock());
    QVERIFY(FWindow->pgMain->Item(1)->Frame->Properties() != first->Properties());
}

void TestMainWindow::openFrameRejects_data() {
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("message");
    // The name rows fail before the item matters, so a null item is enough for them.
    const QVariant item = QVariant::fromValue(std::shared_ptr<IDataItem>());
    // clang-format off
    QTest::newRow("not an array") << QVariant("TestPage") << "Data must be array";
    QTest::newRow("no data") << QVariant() << "Data must be array";
    QTest::newRow("unknown name") << QVariant(QVariantList{"Nope", item, QVariant()}) << "Frame not found: Nope";
    QTest::newRow("a producer is no page") << QVariant(QVariantList{"table", item, QVariant()}) << "Frame not found: table";
    QTest::newRow("a server kind is no page") << QVariant(QVariantList{"SQLite", item, QVariant()}) << "Frame not found: SQLite";
    QTest::newRow("a view list is no page") << QVariant(QVariantList{"DescriptionView", item, QVariant()}) << "Frame not found: DescriptionView";
    // A shared_ptr<int> is no IDataItem, so the name resolves but the item is rejected.
    QTest::newRow("an item of another kind") << QVariant(QVariantList{"TestPage", QVariant::fromValue(std::make_shared<int>(1)), QVariant()}) << "Interface not supported";
    // clang-format on
}

// A request that names no page, or carries no array, adds no tab and fails with its message.
void TestMainWindow::openFrameRejects() {
    QFETCH(QVariant, data);
    QFETCH(QString, message);
    StartWindow();
    // Publish must throw; reaching QFAIL means the bad request went through.
    try {
        Publish(data);
        QFAIL("no failure");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    QCOMPARE(FWindow->pgMain->count(), 0);
}

// A page whose Open fails does not stay as a tab without its item: it is closed and the error raised.
void TestMainWindow::failedOpenClosesThePage() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    // The new tab must go away and the first tab must become current again.
    QVERIFY_THROWS_EXCEPTION(Exception, Publish(Request("FailingPage", Table(0, "t2"))));
    QCOMPARE(FWindow->pgMain->count(), 1);
    QCOMPARE(FWindow->pgMain->tabText(0), QString("t1"));
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);
}

// Active holds for the page of the active tab only; switching tabs tells the page left and the page shown.
void TestMainWindow::activePageIsTold() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    Publish(Request("TestPage", Table(1, "t2")));
    auto* first = FWindow->pgMain->Item(0)->Frame.data();
    auto* second = FWindow->pgMain->Item(1)->Frame.data();
    // Each new tab becomes current, so only the second page is active.
    QVERIFY(!first->Active());
    QVERIFY(second->Active());
    TestPage::Log.clear();
    FWindow->pgMain->setCurrentIndex(0);
    QCOMPARE(TestPage::Log, (QStringList{"t2:off", "t1:on"}));
    QVERIFY(first->Active());
    QVERIFY(!second->Active());

    // A closing page is not told anything more; the page that takes over is.
    TestPage::Log.clear();
    // Only the page that takes over logs anything; the page being closed logs nothing.
    FWindow->ClosePage(0);
    QCOMPARE(TestPage::Log, QStringList{"t2:on"});
}

// The empty picture comes back once the close has been handled by the event loop.
void TestMainWindow::closingLastTabShowsEmptyPicture() {
    StartWindow();
    QVERIFY(FWindow->EmptyImage());
    Publish(Request("TestPage", Table(0, "t1")));
    QVERIFY(!FWindow->EmptyImage());
    QVERIFY(FWindow->pgMain->isVisible());
    FWindow->ClosePage(0);
    QCOMPARE(FWindow->pgMain->count(), 0);
    // Right after the close the empty picture is not there yet. QTRY_VERIFY runs the event loop
    // until it appears or the default timeout ends.
    QVERIFY(!FWindow->EmptyImage());
    QTRY_VERIFY(FWindow->EmptyImage());
    QVERIFY(FWindow->EmptyImage()->isVisible());
    QVERIFY(!FWindow->pgMain->isVisible());
}

// The active tab carries the gold line along its top; every tab is outlined in light blue.
void TestMainWindow::tabPainting() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    Publish(Request("TestPage", Table(0, "t2")));
    QTabBar* bar = FWindow->pgMain->tabBar();
    const QImage image = bar->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // Grabbed images are in device pixels, so logical points are scaled by the ratio before a
    // pixel is read.
    const auto pixel = [&](QPoint p) { return QColor(image.pixel(QPointF(QPointF(p) * ratio).toPoint())); };
    const QRect active = bar->tabRect(1);
    const QRect inactive = bar->tabRect(0);
    // One pixel below the top edge, at mid-width, the active tab shows gold and the inactive one
    // shows the light-blue outline. The outline is also checked on the inactive tab's left side.
    QCOMPARE(pixel(active.topLeft() + QPoint(active.width() / 2, 1)), QColor(0xE4, 0xAF, 0x0F));
    QCOMPARE(pixel(inactive.topLeft() + QPoint(inactive.width() / 2, 1)), QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(pixel(inactive.topLeft() + QPoint(1, inactive.height() / 2)), QColor(0xA6, 0xCA, 0xF0));
}

void TestMainWindow::treeWidthKeptInWindow_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected"); // -1: clamped, whatever the window's width
    // clang-format off
    QTest::newRow("as stored") << "300" << 300;
    QTest::newRow("negative") << "-500" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("huge") << "100000" << -1;
    // "wide" is not a number, so the default width of 249 stays.
    QTest::newRow("not a number keeps the default") << "wide" << 249;
    // clang-format on
}

void TestMainWindow::treeWidthKeptInWindow() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // Both settings are written before StartWindow so the window reads them when it is created: a
    // 700x500 rect and the stored tree width.
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", "[10,10,700,500]");
    ini.OpenKey("Desktop\\MainWindow", true);
    ini.WriteString("tree", stored);
    StartWindow();
    QCOMPARE(FWindow->size(), QSize(700, 500));
    const int tree = FWindow->pnTree->width();
    if (expected >= 0) QCOMPARE(tree, expected);
    // Whatever was stored, the tree and view panes each keep at least 30 pixels; the clamped rows
    // check only these bounds.
    QVERIFY2(tree >= 30, qPrintable(QString::number(tree)));
    QVERIFY2(FWindow->pnView->width() >= 30, qPrintable(QString::number(FWindow->pnView->width())));
    // TreeWidth reports the pane's actual width, not the stored string.
    QCOMPARE(FWindow->TreeWidth(), tree);
}

// QTEST_MAIN creates the application and runs the private slots, with init and cleanup around each
// test. The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
