#include "database/DBProducer.h"
#include "database/SQLiteData.h"
#include "database/dmSQLite.h"
#include "foundation/AppErrors.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/ProductName.h"
#include "foundation/TextKit.h"
#include "foundation/UrlOpener.h"
#include "foundation/XMLIniIntf.h"
#include "foundation/xFileUtil.h"
#include "foundation/xForm.h"
#include "foundation/xXML.h"
#include "platform/ModalRunner.h"
#include "platform/Skins.h"
#include "support/TempConfig.h"
#include "support/TestFiles.h"
#include "support/TextRecorder.h"
#include "support/ToolTips.h"
#include "support/WidgetPicture.h"
#include "ui/files/frFiles.h"
#include "ui/query/frSQLEdit.h"
#include "ui/tree/DataView.h"
#include "ui/tree/frTree.h"
#include "ui/window/FileMain.h"
#include "ui/window/cmFrame.h"
#include "ui/window/dmHelp2.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QTreeView>
#include <QWindow>
#include <optional>
#include <unistd.h>

namespace {

// A page that shows one item and logs what it is told.
class TestPage : public TCommonFrame {
public:
    using TCommonFrame::TCommonFrame;
    bool Accept(const std::shared_ptr<IDataItem>& item, TxmlNode*) override { return item == FItem; }
    void Open(const std::shared_ptr<IDataItem>& item, TxmlNode* scheme) override {
        TCommonFrame::Open(item, scheme);
        FItem = item;
        SetCaption(item->Caption());
    }
    void SetActive(bool value) override { Log << Caption() + (value ? ":on" : ":off"); }

    std::shared_ptr<IDataItem> FItem;
    static inline QStringList Log;
};

// The same behaviour under another class: never mistaken for a TestPage.
class OtherPage : public TestPage {
public:
    using TestPage::TestPage;
};

// The SQL editor page the window opens when a server connects.
class EditorPage : public TestPage {
public:
    using TestPage::TestPage;
};

// A page whose Open fails after the base has taken the connection.
class FailingPage : public TestPage {
public:
    using TestPage::TestPage;
    void Open(const std::shared_ptr<IDataItem>& item, TxmlNode* scheme) override {
        TCommonFrame::Open(item, scheme);
        throw Exception("Open failed");
    }
};

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The texts of a menu's visible items.
QStringList VisibleItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator()) items << action->text();
    return items;
}

// An item that belongs to no server.
class LooseItem : public TDataItem {
public:
    LooseItem() : TDataItem(nullptr) {}
    QString Caption() const override { return "loose"; }
    QString ImageName() const override { return "view"; }
};

// Stands in for a window manager, which frames a window only when it shows it: until the window is shown on
// the screen its frame is the window system's own, then a title bar is added to it.
class LateTitleBar {
public:
    static QMargins Own() {
        QWidget probe;
        probe.winId();
        return probe.windowHandle()->frameMargins();
    }
    static QMargins Framed() { return Own() + QMargins(0, 20, 0, 3); }

private:
    WindowFrame::Replace FSource{[own = Own(), framed = Framed()](const QWidget* window) {
        const QWindow* handle = window->windowHandle();
        return handle && handle->isExposed() ? framed : own;
    }};
};

QVariant Request(const QString& name, const std::shared_ptr<IDataItem>& item, TxmlNode* scheme = nullptr) {
    return QVariantList{name, QVariant::fromValue(item), ObjectToVariant(scheme)};
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultPlacement_data();
    void defaultPlacement();
    void tabColours_data();
    void tabColours();
    void tabHSL_data();
    void tabHSL();
    void pageOffItsSheet();
    void openFrameAddsThenReactivates();
    void openFrameAfterReload();
    void openFrameRejects_data();
    void openFrameRejects();
    void failedOpenClosesThePage();
    void activePageIsTold();
    void closingLastTabShowsEmptyPicture();
    void tabPainting();
    void tabCaptions_data();
    void tabCaptions();
    void tabsReorderByDragging();
    void longTabCaptionsAreCut();
    void captionOfANameBeyondAPathShowsItsCut_data();
    void captionOfANameBeyondAPathShowsItsCut();
    void captionOfSeveralLinesKeepsItsTab_data();
    void captionOfSeveralLinesKeepsItsTab();
    void toolTipBreaksBetweenGraphemes_data();
    void toolTipBreaksBetweenGraphemes();
    void pathBytesThatAreNotUtf8ShowAsInTheTree();
    void captionsShowAsWritten();
    void markupCaptionsToolTipKeepsItsSpaces_data();
    void markupCaptionsToolTipKeepsItsSpaces();
    void treeWidthKeptInWindow_data();
    void treeWidthKeptInWindow();
    void narrowWindowSharesItsWidth();
    void treeWidthSavedAsReadUntilDragged_data();
    void treeWidthSavedAsReadUntilDragged();
    void closeKeepsDesktopAndAsksOnce();
    void windowSavedOnLargerScreenFits_data();
    void windowSavedOnLargerScreenFits();
    void titleBarOnScreenOnceFramed_data();
    void titleBarOnScreenOnceFramed();
    void lowerCaseDesktopElement();
    void feedbackAnswers_data();
    void feedbackAnswers();
    void failedSaveIsShownAndCloseCompletes_data();
    void failedSaveIsShownAndCloseCompletes();
    void unreadableDesktopIsToldOnceAndKept_data();
    void unreadableDesktopIsToldOnceAndKept();
    void serverListProblemIsToldOnce_data();
    void serverListProblemIsToldOnce();
    void boxesShowFileNamesAsWritten();
    void refusedDesktopSaveIsTold();
    void menus();
    void helpItemFollowsHelpFile_data();
    void helpItemFollowsHelpFile();

private:
    // Answers every modal box: the feedback question with FFeedbackAnswer, anything else with OK; each
    // box's object name and text are logged.
    void AnswerBoxes();
    void CloseWindow();
    QByteArray WrittenDesktop();
    QString DesktopFile() const { return FProject->DataPath() + "desktop.xml"; }

    void StartWindow();
    void BuildItems();
    std::shared_ptr<IDataItem> Server(int index);
    std::shared_ptr<IDataItem> Table(int serverIndex, const QString& name);
    void Publish(const QVariant& data) { ProjectMessageBus->Publish("request.frame", data); }

    std::optional<TempConfig> FConfig;
    std::optional<TClassManagerScope> FClasses;
    std::optional<TViewManagerScope> FViews;
    std::optional<AppErrors::Replace> FErrors;
    QStringList FReported;
    std::unique_ptr<TSQLiteProjectData> FProject;
    std::unique_ptr<TFileMainForm> FWindow;
    std::unique_ptr<cmProducer::TDataList> FServers;
    std::vector<std::unique_ptr<cmProducer::TDataList>> FTables;
    std::optional<ModalRunner::Replace> FBoxes;
    std::optional<UrlOpener::Replace> FOpener;
    QStringList FBoxLog;
    QStringList FOpened;
    int FFeedbackAnswer = QMessageBox::Ok;
    bool FLinkOpens = true;
};

void TestMainWindow::initTestCase() {
    QGuiApplication::setApplicationDisplayName("VorTundrel Tamberlouvian");
}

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
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    AnswerBoxes();
}

void TestMainWindow::AnswerBoxes() {
    FBoxLog.clear();
    FOpened.clear();
    FFeedbackAnswer = QMessageBox::Ok;
    FLinkOpens = true;
    FBoxes.emplace([this](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        FBoxLog << dialog.objectName() + ": " + (box ? box->text() : QString());
        return dialog.objectName() == "FeedbackQuestion" ? FFeedbackAnswer : int(QMessageBox::Ok);
    });
    FOpener.emplace([this](const QUrl& url) {
        FOpened << url.toString();
        return FLinkOpens;
    });
}

void TestMainWindow::CloseWindow() {
    QVERIFY(FWindow->close());
    QVERIFY(!FWindow->isVisible());
}

// The desktop file as the program writes it at close; the window is gone afterwards.
QByteArray TestMainWindow::WrittenDesktop() {
    StartWindow();
    CloseWindow();
    FTables.clear();
    FServers.reset();
    FWindow.reset();
    FBoxLog.clear();
    return ReadTestFile(DesktopFile());
}

void TestMainWindow::cleanup() {
    FOpener.reset();
    FBoxes.reset();
    FTables.clear();
    FServers.reset();
    FWindow.reset();
    FProject.reset();
    FErrors.reset();
    FViews.reset();
    FClasses.reset();
    FConfig.reset();
}

void TestMainWindow::StartWindow() {
    for (const char* name : {"a.db3", "b.db3"})
        FProject->AddDatabase(MakeSqliteFile(FConfig->path() + "/" + name, R"sql(
            create table t1 (id integer primary key);
            create table t2 (x text);
        )sql"));
    BuildItems();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

std::shared_ptr<IDataItem> TestMainWindow::Server(int index) {
    return FServers->GetItem(index);
}

// The servers and their tables, built before the window exists: building the tables connects, which
// would ask the window for an SQL editor page.
void TestMainWindow::BuildItems() {
    FServers = TServerProducer(nullptr).Build();
    FTables.clear();
    for (const auto& server : *FServers)
        FTables.push_back(CreateObject<TProducerClasses>("table", server)->Build());
}

std::shared_ptr<IDataItem> TestMainWindow::Table(int serverIndex, const QString& name) {
    for (const auto& table : *FTables.at(serverIndex))
        if (table->Caption() == name) return table;
    return nullptr;
}

void TestMainWindow::defaultPlacement_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("bounds");
    // clang-format off
    QTest::newRow("1366x768: width rounds half away") << QSize(1366, 768) << QRect(170, 96, 1025, 576);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(240, 135, 1440, 810);
    QTest::newRow("odd sizes round down the offsets") << QSize(1023, 767) << QRect(127, 95, 767, 575);
    // clang-format on
}

void TestMainWindow::defaultPlacement() {
    QFETCH(QSize, screen);
    QFETCH(QRect, bounds);
    QCOMPARE(RectToQRect([&] {
                 TRect r = TMainForm::DefaultPlacement(screen);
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
    QTest::newRow("near hues drawn again") << 100 << QList<int>{178, 20, 17} << 17 << 3; // 100 reads back as 98.6
    QTest::newRow("no wrap-around: 350 and 10 differ") << 350 << QList<int>{10} << 10 << 1;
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
    TabHues::Replace source([&] {
        ++calls;
        return hues.isEmpty() ? 0 : hues.takeFirst();
    });
    TPageControl tabs;
    tabs.addTab(new TPageItem(&tabs), "first");
    const auto second = std::make_unique<TPageItem>(&tabs);
    QCOMPARE(calls, 1 + drawn);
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
    QTest::newRow("red at a full turn") << 1.0 << 1.0 << 0.5 << QColor(255, 0, 0);
    QTest::newRow("green") << 1.0 / 3 << 1.0 << 0.5 << QColor(0, 255, 0);
    QTest::newRow("blue, hue a turn below") << 2.0 / 3 - 1 << 1.0 << 0.5 << QColor(0, 0, 255);
    QTest::newRow("grey without saturation") << 0.3 << 0.0 << 0.2 << QColor(51, 51, 51);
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

// A page not on a tab's sheet has no caption and is not active; an item of no server fails Open with the
// interface error, leaving the picture set and no connection.
void TestMainWindow::pageOffItsSheet() {
    TestPage page(nullptr);
    page.SetCaption("ignored");
    QCOMPARE(page.Caption(), QString());
    QVERIFY(!page.Active());
    QVERIFY_THROWS_EXCEPTION(EIntfCastError, page.Open(std::make_shared<LooseItem>(), nullptr));
    QCOMPARE(page.ImageName(), QString("view"));
    QVERIFY(!page.Properties());
}

// A page that accepts the item is shown again; another item, or the same item for another page class,
// opens a new tab. The page shows the item's picture and caption and works on its server's connection.
void TestMainWindow::openFrameAddsThenReactivates() {
    StartWindow();
    const auto t1 = Table(0, "t1");
    const auto t2 = Table(0, "t2");
    Publish(Request("TestPage", t1));
    QCOMPARE(FWindow->pgMain->count(), 1);
    auto* page = static_cast<TestPage*>(FWindow->pgMain->Item(0)->Frame.data());
    QCOMPARE(page->Caption(), QString("t1"));
    QCOMPARE(FWindow->pgMain->tabText(0), QString("t1"));
    QCOMPARE(page->ImageName(), QString("table"));
    QVERIFY(!FWindow->pgMain->tabIcon(0).isNull());
    QCOMPARE(page->Properties(), ItemAs<IServerDataItem>(Server(0))->GetConnect());

    Publish(Request("TestPage", t2));
    Publish(Request("OtherPage", t1));
    QCOMPARE(FWindow->pgMain->count(), 3);
    QCOMPARE(FWindow->pgMain->currentIndex(), 2);

    Publish(Request("testpage", t1));
    QCOMPARE(FWindow->pgMain->count(), 3);
    QCOMPARE(FWindow->pgMain->currentIndex(), 0);
    QVERIFY(FReported.isEmpty());
}

// After a reload the server items are new and their connections the same: asking for an object again
// re-activates a page that accepts it, while a page that accepts only the old item gets a sibling on the
// same connection.
void TestMainWindow::openFrameAfterReload() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    auto* first = FWindow->pgMain->Item(0)->Frame.data();
    const std::shared_ptr<IDataItem> oldServer = Server(0);

    BuildItems();
    QVERIFY(Server(0) != oldServer);
    QCOMPARE(ItemAs<IServerDataItem>(Server(0))->GetConnect(), first->Properties());
    Publish(Request("TestPage", Table(0, "t1")));
    QCOMPARE(FWindow->pgMain->count(), 2); // TestPage accepts its own item only
    auto* second = FWindow->pgMain->Item(1)->Frame.data();
    QCOMPARE(second->Properties(), first->Properties());
    Publish(Request("TestPage", Table(0, "t1")));
    QCOMPARE(FWindow->pgMain->count(), 2);
    QCOMPARE(FWindow->pgMain->currentIndex(), 1);
}

void TestMainWindow::openFrameRejects_data() {
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("message");
    const QVariant item = QVariant::fromValue(std::shared_ptr<IDataItem>());
    // clang-format off
    QTest::newRow("not an array") << QVariant("TestPage") << "Data must be array";
    QTest::newRow("no data") << QVariant() << "Data must be array";
    QTest::newRow("unknown name") << QVariant(QVariantList{"Nope", item, QVariant()}) << "Frame not found: Nope";
    QTest::newRow("a producer is no page") << QVariant(QVariantList{"table", item, QVariant()}) << "Frame not found: table";
    QTest::newRow("a server kind is no page") << QVariant(QVariantList{"SQLite", item, QVariant()}) << "Frame not found: SQLite";
    QTest::newRow("a view list is no page") << QVariant(QVariantList{"DescriptionView", item, QVariant()}) << "Frame not found: DescriptionView";
    QTest::newRow("an item of another kind") << QVariant(QVariantList{"TestPage", QVariant::fromValue(std::make_shared<int>(1)), QVariant()}) << "Interface not supported";
    // clang-format on
}

// A request that names no page, or carries no array, adds no tab and fails with its message.
void TestMainWindow::openFrameRejects() {
    QFETCH(QVariant, data);
    QFETCH(QString, message);
    StartWindow();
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
    QVERIFY(!first->Active());
    QVERIFY(second->Active());
    TestPage::Log.clear();
    FWindow->pgMain->setCurrentIndex(0);
    QCOMPARE(TestPage::Log, (QStringList{"t2:off", "t1:on"}));
    QVERIFY(first->Active());
    QVERIFY(!second->Active());

    // A closing page is not told anything more; the page that takes over is.
    TestPage::Log.clear();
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
    QVERIFY(FWindow->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow-tabs.png"));
    const QImage image = bar->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto pixel = [&](QPoint p) { return QColor(image.pixel(QPointF(QPointF(p) * ratio).toPoint())); };
    const QRect active = bar->tabRect(1);
    const QRect inactive = bar->tabRect(0);
    QCOMPARE(pixel(active.topLeft() + QPoint(active.width() / 2, 1)), QColor(0xE4, 0xAF, 0x0F));
    QCOMPARE(pixel(inactive.topLeft() + QPoint(inactive.width() / 2, 1)), QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(pixel(inactive.topLeft() + QPoint(1, inactive.height() / 2)), QColor(0xA6, 0xCA, 0xF0));
}

void TestMainWindow::tabCaptions_data() {
    QTest::addColumn<QString>("skin");
    for (const QString& name : Skins::Names())
        QTest::newRow(qPrintable(name)) << name;
}

// Whatever the skin, the active tab's caption is bold and black, the others' normal and dark grey, the
// tab under the mouse included.
void TestMainWindow::tabCaptions() {
    QFETCH(QString, skin);
    StartWindow();
    QVERIFY(Skins::SetCurrent(skin));
    QCoreApplication::sendPostedEvents();
    Publish(Request("TestPage", Table(0, "t1")));
    Publish(Request("TestPage", Table(0, "t2")));
    Publish(Request("TestPage", Table(1, "t1")));
    FWindow->pgMain->setCurrentIndex(1);
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    QTest::mouseMove(bar, bar->tabRect(2).center());
    QTest::mouseMove(bar, bar->tabRect(0).center());
    QCOMPARE(bar->HotIndex(), 0);
    SaveWidgetPicture(bar, "mainwindow_tabs_" + skin.toLower().replace(' ', '_'));

    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    QStringList captions;
    for (const RecordedText& text : recorder.Texts()) {
        const bool active = bar->tabAt(text.Box.center().toPoint()) == 1;
        captions << text.Text;
        QCOMPARE(text.Font.bold(), active);
        QCOMPARE(text.Colour, active ? QColor(Qt::black) : QColor(50, 50, 50));
    }
    QCOMPARE(captions, QStringList({"t1", "t2", "t1"}));
}

// Dragging a tab past its neighbour moves it with its page and colours; the pages still find their tabs.
void TestMainWindow::tabsReorderByDragging() {
    StartWindow();
    Publish(Request("TestPage", Table(0, "t1")));
    Publish(Request("TestPage", Table(0, "t2")));
    const TPageItem* first = FWindow->pgMain->Item(0);
    const TColor firstTop = first->FColorTop;
    QTabBar* bar = FWindow->pgMain->tabBar();
    const QPoint from = bar->tabRect(0).center();
    const QPoint to = bar->tabRect(1).center() + QPoint(bar->tabRect(1).width() / 2, 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(bar, from + (to - from) * step / 10);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    QCOMPARE(FWindow->pgMain->tabText(1), QString("t1"));
    QCOMPARE(FWindow->pgMain->Item(1), first);
    QCOMPARE(FWindow->pgMain->Item(1)->FColorTop, firstTop);
    QCOMPARE(FWindow->pgMain->Item(1)->Frame->Caption(), QString("t1"));
    QCOMPARE(FWindow->pgMain->Item(0)->Frame->Caption(), QString("t2"));
}

// A caption too long for a tab is cut in its middle, so its start and its end (the file or table name) show,
// and the whole caption is the tab's tool tip, in lines of at most 80 characters; the page keeps its whole
// caption, and every tab stays in sight. A caption of several lines shows on one line, breaks marked. A
// caption that fits shows whole, without a tool tip.
void TestMainWindow::longTabCaptionsAreCut() {
    const QString table = QString(994, 'n') + "_table";
    const QString folder = FConfig->path() + "/" + QString("a_folder_deep_down/").repeated(12);
    QVERIFY(QDir().mkpath(folder));
    const QByteArray sql = "create table \"" + table.toUtf8() +
                           "\" (x); create table \"line\ntwo\" (y); create table \"my table\" (z);";
    const QString path = MakeSqliteFile(folder + "sample.db3", sql.constData());
    FProject->AddDatabase(path);
    BuildItems();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->resize(1200, 600);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    Publish(Request("TestPage", Table(0, table)));
    Publish(Request("TestPage", Server(0)));
    Publish(Request("TestPage", Table(0, "line\ntwo")));
    Publish(Request("TestPage", Table(0, "my table")));
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    SaveWidgetPicture(FWindow.get(), "mainwindow_long_captions");

    const QStringList whole{table, path, "line\ntwo", "my table"};
    QStringList shown;
    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    for (const RecordedText& text : recorder.Texts())
        shown << text.Text;
    QCOMPARE(shown.size(), 4);
    const QString ellipsis(QChar(u'\u2026'));
    QVERIFY2(shown[0].startsWith("nnn") && shown[0].endsWith("_table") && shown[0].contains(ellipsis),
             qPrintable(shown[0]));
    QVERIFY2(shown[1].startsWith(path.left(4)) && shown[1].endsWith("/sample.db3") &&
                 shown[1].contains(ellipsis),
             qPrintable(shown[1]));
    QCOMPARE(shown[2], "line" + QString(QChar(u'\u21B5')) + "two");
    QCOMPARE(shown[3], QString("my table"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(FWindow->pgMain->Item(i)->Frame->Caption(), whole[i]);
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(QString::number(i)));
        const QPoint on = bar->tabRect(i).center();
        QHelpEvent help(QEvent::ToolTip, on, bar->mapToGlobal(on));
        QCoreApplication::sendEvent(bar, &help);
        if (i < 3) {
            // All of it, in lines short enough for the screen.
            QTRY_VERIFY(!QToolTip::text().isEmpty());
            const QString tip = QToolTip::text();
            QCOMPARE(QString(tip).remove('\n'), QString(whole[i]).remove('\n'));
            for (const QString& line : tip.split('\n'))
                QVERIFY2(line.size() <= 80, qPrintable(line));
        } else {
            QTRY_VERIFY(QToolTip::text().isEmpty());
        }
        QToolTip::hideText();
    }
}

void TestMainWindow::captionOfANameBeyondAPathShowsItsCut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("held"); // what the tab holds: what shows, its lines kept
    const QString cut(QChar(u'\u2026'));
    const QString longest = QString(8191, u'p') + "e";
    const QString mega(1 << 20, u'm');
    const QString lines = "first\n" + QString(9000, u's');
    // clang-format off
    QTest::newRow("as long as a path's caption may be") << longest          << longest;
    QTest::newRow("one character longer")               << longest + "r"    << longest.left(255) + cut;
    QTest::newRow("a name of a megabyte")               << mega             << mega.left(255) + cut;
    QTest::newRow("a long name of two lines")           << lines            << lines.left(255) + cut;
    // clang-format on
}

// A caption longer than any path's (a table's name of megabytes) costs what its shown part costs: the tab
// holds its first 255 characters and the cut mark, as a name shows, which the bar measures, shows cut in
// the middle and shows as the tool tip, in lines of at most 80 characters, its own line breaks kept. The
// page keeps the whole caption.
void TestMainWindow::captionOfANameBeyondAPathShowsItsCut() {
    QFETCH(QString, name);
    QFETCH(QString, held);
    const QByteArray sql = "create table \"" + name.toUtf8() + "\" (x);";
    FProject->AddDatabase(MakeSqliteFile(FConfig->path() + "/long.db3", sql.constData()));
    BuildItems();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    Publish(Request("TestPage", Table(0, name)));
    QCOMPARE(FWindow->pgMain->count(), 1);
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    QCOMPARE(FWindow->pgMain->tabText(0), held);
    QCOMPARE(FWindow->pgMain->Item(0)->Frame->Caption(), name);

    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    QCOMPARE(recorder.Texts().size(), 1);
    const QString painted = recorder.Texts()[0].Text;
    QVERIFY2(painted.startsWith(name.left(3)) && painted.endsWith(held.right(3)) && painted.size() < 60,
             qPrintable(painted));
    QVERIFY(QRectF(bar->tabRect(0)).contains(recorder.Texts()[0].Box));

    QVERIFY(ShowToolTip(bar, bar->tabRect(0).center()));
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    QCOMPARE(QString(tip).remove('\n'), QString(held).remove('\n'));
    const QStringList tipLines = tip.split('\n');
    for (const QString& line : tipLines)
        QVERIFY2(line.size() <= 80, qPrintable(line));
    QCOMPARE(tipLines[0], held.section('\n', 0, 0).left(80));
}

void TestMainWindow::captionOfSeveralLinesKeepsItsTab_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("two lines") << 2;
    QTest::newRow("three lines") << 3;
    QTest::newRow("six lines") << 6;
}

// A caption of several lines gets a tab as tall as a one-line caption's, alone or beside others, with its
// caption and close button inside it.
void TestMainWindow::captionOfSeveralLinesKeepsItsTab() {
    QFETCH(int, lines);
    QStringList parts;
    for (int i = 1; i <= lines; ++i)
        parts << "line" + QString::number(i);
    const QString table = parts.join('\n');
    const QByteArray sql = "create table \"" + table.toUtf8() + "\" (x); create table one (y);";
    FProject->AddDatabase(MakeSqliteFile(FConfig->path() + "/lines.db3", sql.constData()));
    StartWindow();
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    Publish(Request("TestPage", Table(0, "one")));
    const int oneLine = bar->tabRect(0).height();
    QVERIFY2(oneLine > bar->fontMetrics().height(), qPrintable(QString::number(oneLine)));
    FWindow->ClosePage(0);

    Publish(Request("TestPage", Table(0, table)));
    QCOMPARE(bar->count(), 1);
    SaveWidgetPicture(FWindow.get(), QString("mainwindow_tab_of_%1_lines").arg(lines));
    const QRect tab = bar->tabRect(0);
    QCOMPARE(tab.height(), oneLine);
    QVERIFY(bar->rect().contains(tab));
    const QWidget* close = bar->tabButton(0, QTabBar::RightSide);
    QVERIFY(close && close->isVisible());
    QVERIFY2(tab.contains(close->geometry()), qPrintable(QString("%1 %2").arg(close->y()).arg(tab.height())));
    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    QCOMPARE(recorder.Texts().size(), 1);
    QCOMPARE(recorder.Texts()[0].Text, parts.join(QChar(u'\u21B5')));
    QVERIFY(QRectF(tab).contains(recorder.Texts()[0].Box));

    Publish(Request("TestPage", Table(0, "one")));
    QCOMPARE(bar->tabRect(0).height(), oneLine);
    QCOMPARE(bar->tabRect(1).height(), oneLine);
}

void TestMainWindow::toolTipBreaksBetweenGraphemes_data() {
    QTest::addColumn<QString>("caption");
    const QString acute = QString::fromUtf8("e\u0301");
    const QString smile = QString::fromUtf8("\U0001F600");
    const QString thumb = QString::fromUtf8("\U0001F44D\U0001F3FD"); // with a skin tone
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    const QString family = QString::fromUtf8("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    // clang-format off
    QTest::newRow("letters with combining marks") << "x" + acute.repeated(100);
    QTest::newRow("marks right after a line break") << "ab\n" + acute.repeated(170);
    QTest::newRow("emoji, pairs of surrogates") << "x" + smile.repeated(100);
    QTest::newRow("emoji with a skin tone") << "xy" + thumb.repeated(100);
    QTest::newRow("flags") << "xy" + flag.repeated(100);
    QTest::newRow("joined emoji") << "xyz" + family.repeated(100);
    QTest::newRow("plain ASCII") << QString(200, 'a');
    // clang-format on
}

// The tool tip of a cut caption breaks its lines between graphemes, never inside one (a letter and its
// marks, a pair of surrogates, an emoji sequence), and counts a line's length in graphemes: a line is broken
// only once it holds 80 of them.
void TestMainWindow::toolTipBreaksBetweenGraphemes() {
    QFETCH(QString, caption);
    TPageControl tabs;
    tabs.addTab(new TPageItem(&tabs), caption);
    tabs.resize(700, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    TPageTabBar* bar = tabs.PageTabBar();
    QVERIFY(bar->ShownCaption(0) != caption);
    QVERIFY(ShowToolTip(bar, bar->tabRect(0).center()));
    const QStringList tip = QToolTip::text().split('\n');
    QToolTip::hideText();

    const QStringList captionLines = caption.split('\n');
    QCOMPARE(tip.join(QString()), captionLines.join(QString()));
    const auto graphemes = [](const QString& text) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        while (finder.toNextBoundary() > 0)
            ++count;
        return count;
    };
    int line = 0;
    for (const QString& own : captionLines) {
        // Each line of the caption shows in full lines of 80 graphemes and a last one of the rest.
        QString rest = own;
        do {
            QVERIFY2(line < tip.size(), qPrintable(QString::number(line)));
            const QString& shown = tip[line++];
            QVERIFY2(rest.startsWith(shown), qPrintable(QString::number(line)));
            rest = rest.mid(shown.size());
            const int length = graphemes(shown);
            QVERIFY2(rest.isEmpty() || graphemes(shown + rest) == length + graphemes(rest),
                     qPrintable(QString("line %1 ends inside a grapheme").arg(line)));
            QVERIFY2(length == 80 || (rest.isEmpty() && length <= 80),
                     qPrintable(QString("line %1: %2 graphemes").arg(line).arg(length)));
        } while (!rest.isEmpty());
    }
    QCOMPARE(line, tip.size());
}

// A database file whose name holds a byte that is not UTF-8 shows it as "\xE9" in the SQL editor page's
// caption, painted and in its tool tip, as the tree shows it: never as a replacement character.
void TestMainWindow::pathBytesThatAreNotUtf8ShowAsInTheTree() {
    RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
    const QString folder = FConfig->path() + "/" + QString("a_folder_deep_down/").repeated(4);
    QVERIFY(QDir().mkpath(folder));
    const QString made = MakeSqliteFile(folder + "made.db3", "create table t (x);");
    const QByteArray name = QFile::encodeName(folder) + "lat\xE9in.db3";
    QCOMPARE(::rename(QFile::encodeName(made).constData(), name.constData()), 0);
    FProject->AddDatabase(TextKit::DecodeKeepingBytes(name));
    BuildItems();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    const QString shownPath = folder + "lat\\xE9in.db3";
    QCOMPARE(FWindow->TreeFrame->Tree()->model()->index(0, 0).data().toString(), shownPath);

    Publish(Request("SQLEditor", Server(0)));
    QCOMPARE(FWindow->pgMain->count(), 1);
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    SaveWidgetPicture(bar, "mainwindow_tab_of_a_path_not_utf8");
    const QString caption = "SQL Editor: " + shownPath;
    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    QCOMPARE(recorder.Texts().size(), 1);
    const QString painted = recorder.Texts()[0].Text;
    QVERIFY2(painted.startsWith("SQL Editor: ") && painted.endsWith("/lat\\xE9in.db3"), qPrintable(painted));

    const QPoint on = bar->tabRect(0).center();
    QHelpEvent help(QEvent::ToolTip, on, bar->mapToGlobal(on));
    QCoreApplication::sendEvent(bar, &help);
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    QCOMPARE(QToolTip::text().remove('\n'), caption);
    QToolTip::hideText();
    // The tab holds the caption as shown, so the copy of the tab that a drag moves shows it so too.
    QCOMPARE(FWindow->pgMain->tabText(0), caption);
}

// A caption is a name, shown as it is written: an "&" is no mark of a shortcut (the tab shows it, and the
// key after it neither switches to the tab nor is taken from the menus), and a tool tip of text that looks
// like markup shows that text.
void TestMainWindow::captionsShowAsWritten() {
    const QString markup = "<b>" + QString(300, 'x') + "</b>";
    const QString path =
        MakeSqliteFile(FConfig->path() + "/names.db3", "create table \"R&D\" (x); create table \"Q&Z\" (y); "
                                                       "create table \"<b>" +
                                                           QString(300, 'x').toLatin1() + "</b>\" (z);");
    FProject->AddDatabase(path);
    BuildItems();
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->resize(1200, 600);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    const QStringList names{"R&D", "Q&Z", markup};
    for (const QString& name : names)
        Publish(Request("TestPage", Table(0, name)));
    TPageTabBar* bar = FWindow->pgMain->PageTabBar();
    SaveWidgetPicture(bar, "mainwindow_tab_captions_as_written");

    TextRecorder recorder(bar->size());
    bar->render(&recorder);
    QCOMPARE(recorder.Texts().size(), 3);
    QCOMPARE(recorder.Texts()[0].Text, QString("R&D"));
    QCOMPARE(recorder.Texts()[1].Text, QString("Q&Z"));
    QVERIFY2(recorder.Texts()[2].Text.startsWith("<b>xxx"), qPrintable(recorder.Texts()[2].Text));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(FWindow->pgMain->Item(i)->Frame->Caption(), names[i]);

    QTest::keyClick(FWindow.get(), Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(FWindow->pgMain->currentIndex(), 2);

    const QPoint on = bar->tabRect(2).center();
    QHelpEvent help(QEvent::ToolTip, on, bar->mapToGlobal(on));
    QCoreApplication::sendEvent(bar, &help);
    QTRY_VERIFY(!QToolTip::text().isEmpty());
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
    QVERIFY(tip);
    TextRecorder tipText(tip->size());
    tip->render(&tipText);
    QString shown;
    for (const RecordedText& text : tipText.Texts())
        shown += text.Text;
    QCOMPARE(shown, markup);
    QToolTip::hideText();
}

void TestMainWindow::markupCaptionsToolTipKeepsItsSpaces_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown"); // each text the tool tip draws, after the number of its line
    const QString x77(77, 'x');
    // clang-format off
    QTest::newRow("runs of spaces")       << "<b>wide   gaps    between     words</b> and a tail"   << QStringList{"1: <b>wide   gaps    between     words</b> and a tail"};
    QTest::newRow("leading spaces")       << "    <i>indented</i> and long enough to be cut short" << QStringList{"1:     <i>indented</i> and long enough to be cut short"};
    QTest::newRow("spaces after a break") << "<i>" + x77 + "    then four spaces"                  << QStringList{"1: <i>" + x77, "2:     then four spaces"};
    QTest::newRow("an indented line")     << "<i>a first line long enough</i>\n      and more"    << QStringList{"1: <i>a first line long enough</i>", "2:       and more"};
    QTest::newRow("tabs")                 << "<i>name\twith\t\ttabs</i> and long enough to be cut" << QStringList{"1: <i>name", "1: with", "1: tabs</i> and long enough to be cut"};
    // clang-format on
}

// The tool tip of a cut caption that looks like markup shows the caption's spaces as written: runs of them,
// at the start of a line or not, and its tabs, which stand between texts on one line.
void TestMainWindow::markupCaptionsToolTipKeepsItsSpaces() {
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    TPageControl tabs;
    // Whether a caption is cut depends on its width in the font: the tabs take the one the main window gives
    // them where Tahoma is missing.
    tabs.setFont(QFont("DejaVu Sans", 8));
    tabs.addTab(new TPageItem(&tabs), caption);
    tabs.resize(700, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    TPageTabBar* bar = tabs.PageTabBar();
    QCOMPARE(QFontInfo(bar->font()).family(), QString("DejaVu Sans"));
    QVERIFY(bar->ShownCaption(0) != caption);
    QWidget* tip = ShowToolTip(bar, bar->tabRect(0).center());
    QVERIFY(tip);
    SaveWidgetPicture(tip, "mainwindow_tool_tip_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    TextRecorder recorder(tip->size());
    tip->render(&recorder);
    QToolTip::hideText();
    QList<qreal> lineTops;
    QStringList texts;
    for (const RecordedText& text : recorder.Texts()) {
        if (!lineTops.contains(text.Box.top())) lineTops << text.Box.top();
        texts << QString::number(lineTops.size()) + ": " + text.Text;
    }
    QCOMPARE(texts, shown);
}

void TestMainWindow::treeWidthKeptInWindow_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected"); // -1: clamped, whatever the window's width
    // clang-format off
    QTest::newRow("as stored") << "300" << 300;
    QTest::newRow("negative") << "-500" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("huge") << "100000" << -1;
    QTest::newRow("not a number keeps the default") << "wide" << 249;
    // clang-format on
}

void TestMainWindow::treeWidthKeptInWindow() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", "[10,10,700,500]");
    ini.OpenKey("Desktop\\MainWindow", true);
    ini.WriteString("tree", stored);
    StartWindow();
    QCOMPARE(FWindow->size(), QSize(700, 500));
    const int tree = FWindow->pnTree->width();
    if (expected >= 0) QCOMPARE(tree, expected);
    QVERIFY2(tree >= 30, qPrintable(QString::number(tree)));
    QVERIFY2(FWindow->pnView->width() >= 30, qPrintable(QString::number(FWindow->pnView->width())));
    QCOMPARE(FWindow->TreeWidth(), tree);
}

// A window made narrow shares its width: the page area keeps at least half of it, the tree the rest. Grown
// again, the window gives the tree back the width it had.
void TestMainWindow::narrowWindowSharesItsWidth() {
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", "[10,10,1000,600]");
    ini.OpenKey("Desktop\\MainWindow", true);
    ini.WriteInteger("tree", 448);
    StartWindow();
    QCOMPARE(FWindow->pnTree->width(), 448);
    for (const QSize size : {QSize(500, 350), QSize(250, 180), QSize(1000, 600)}) {
        FWindow->resize(size);
        QCOMPARE(FWindow->width(), size.width()); // the height stops at the window's minimum
        const int tree = FWindow->pnTree->width();
        const int pages = FWindow->pnView->width();
        const QString widths = QString("%1: tree %2, pages %3").arg(size.width()).arg(tree).arg(pages);
        QVERIFY2(tree >= 30, qPrintable(widths));
        if (size.width() < 1000)
            QVERIFY2(pages >= tree, qPrintable(widths));
        else
            QCOMPARE(tree, 448);
        QCOMPARE(FWindow->TreeWidth(), tree);
    }

    // Dragged as far right as it goes, the tree stops where the pages keep their share, and keeps that width.
    QSplitterHandle* handle = FWindow->spTree->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(500, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(500, 0));
    const int dragged = FWindow->pnTree->width();
    QVERIFY2(dragged > 448, qPrintable(QString::number(dragged)));
    QVERIFY2(FWindow->pnView->width() >= 320, qPrintable(QString::number(FWindow->pnView->width())));
    FWindow->resize(1400, 600);
    QCOMPARE(FWindow->pnTree->width(), dragged);
}

void TestMainWindow::treeWidthSavedAsReadUntilDragged_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("left alone") << "";
    QTest::newRow("window sized") << "size";
    QTest::newRow("splitter dragged") << "drag";
}

// A tree wider than the window leaves it is shown narrower, and saved as it was read until the user drags
// the splitter: it comes back as wide as it was on a larger screen.
void TestMainWindow::treeWidthSavedAsReadUntilDragged() {
    QFETCH(QString, change);
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", "[10,10,700,500]");
    ini.OpenKey("Desktop\\MainWindow", true);
    ini.WriteInteger("tree", 1500);
    StartWindow();
    QVERIFY2(FWindow->pnTree->width() < 700, qPrintable(QString::number(FWindow->pnTree->width())));
    QByteArray saved = "1500";
    if (change == "size") FWindow->resize(760, 520);
    if (change == "drag") {
        QSplitterHandle* handle = FWindow->spTree->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(100, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(100, 0));
        saved = QByteArray::number(FWindow->pnTree->width());
    }
    CloseWindow();
    const QByteArray file = ReadTestFile(DesktopFile());
    QVERIFY2(file.contains("tree=\"" + saved + "\""), file);
}

// The first close asks the feedback question and writes placement, tree width and "ShowQuest"; a new
// window over the same data folder comes back as it was left and does not ask again.
void TestMainWindow::closeKeepsDesktopAndAsksOnce() {
    StartWindow();
    QCOMPARE(FWindow->windowTitle(), QString("VorTundrel Tamberlouvian"));
    FWindow->setGeometry(40, 50, 720, 480);
    FWindow->SetTreeWidth(222);
    CloseWindow();
    QCOMPARE(FBoxLog, QStringList{"FeedbackQuestion: Do you feel Tamberlouvian is the converter you need?\n"
                                  "Answer few short questions and we will know\nwhat to improve!"});
    QCOMPARE(FOpened, QStringList{"http://www.marquellion.com/Form.php?Product=Tamberlouvian"});
    const QByteArray saved = ReadTestFile(DesktopFile());
    QVERIFY2(saved.contains("<Desktop ShowQuest=\"True\""), saved);
    QVERIFY2(saved.contains("<FileMainForm Maximize=\"False\" Rect=\"[40,50,720,480]\""), saved);
    QVERIFY2(saved.contains("<mainwindow tree=\"222\""), saved);

    FWindow.reset();
    FTables.clear();
    FServers.reset();
    FProject.reset();
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    QCOMPARE(FWindow->geometry(), QRect(40, 50, 720, 480));
    QCOMPARE(FWindow->TreeWidth(), 222);
    QVERIFY(FWindow->bShowQuest);
    CloseWindow();
    QCOMPARE(FBoxLog.size(), 1);
}

void TestMainWindow::windowSavedOnLargerScreenFits_data() {
    QTest::addColumn<bool>("sized");
    QTest::newRow("left alone") << false;
    QTest::newRow("sized by the user") << true;
}

// A window saved on a larger screen comes up whole on this one, the file browser and the right of the pages
// in sight. Left alone, it saves the placement it read, so it comes back as it was on the larger screen;
// sized by the user, it saves its new bounds.
void TestMainWindow::windowSavedOnLargerScreenFits() {
    QFETCH(bool, sized);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString rect = QString("[%1,%2,%3,%4]")
                             .arg(screen.left() + 100)
                             .arg(screen.top() + 50)
                             .arg(screen.width() + 800)
                             .arg(screen.height() + 380);
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", rect);
    StartWindow();
    SaveWidgetPicture(FWindow.get(), "mainwindow_saved_on_a_larger_screen");
    QVERIFY(screen.contains(FWindow->frameGeometry()));
    for (const QWidget* part : {static_cast<QWidget*>(FWindow->FilesFrame), FWindow->pnView}) {
        const QRect shown(part->mapToGlobal(QPoint(0, 0)), part->size());
        QVERIFY2(screen.contains(shown), qPrintable(part->objectName()));
    }
    QString saved = rect;
    if (sized) {
        FWindow->resize(600, 500);
        saved = QString("[%1,%2,600,500]").arg(FWindow->geometry().x()).arg(FWindow->geometry().y());
    }
    FWindow->bShowQuest = true;
    CloseWindow();
    const QByteArray file = ReadTestFile(DesktopFile());
    QVERIFY2(file.contains("<FileMainForm Rect=\"" + saved.toLatin1() + "\" Maximize=\"False\""), file);
}

void TestMainWindow::titleBarOnScreenOnceFramed_data() {
    QTest::addColumn<QRect>("stored");
    const QRect A = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins own = LateTitleBar::Own();
    QTest::newRow("saved on a larger screen")
        << QRect(A.left() + 100, A.top() + 50, A.width() + 800, A.height() + 380);
    QTest::newRow("in the corner") << QRect(A.left() + own.left(), A.top() + own.top(), 600, 450);
}

// Under a window manager, which tells the window's frame only once it shows the window, the window is fitted
// again with its title bar: all of it is on the screen, and the placement read is still saved as read.
void TestMainWindow::titleBarOnScreenOnceFramed() {
    QFETCH(QRect, stored);
    const QString rect = QString("[%1,%2,%3,%4]")
                             .arg(stored.left())
                             .arg(stored.top())
                             .arg(stored.width())
                             .arg(stored.height());
    IXMLIni& ini = *FProject->DesktopIni();
    ini.OpenKey("Desktop\\FileMainForm", true);
    ini.WriteString("Rect", rect);
    LateTitleBar windowManager;
    StartWindow();
    QCoreApplication::sendPostedEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect framed = FWindow->geometry().marginsAdded(LateTitleBar::Framed());
    QCOMPARE(framed.intersected(screen), framed);
    for (const QWidget* part : {static_cast<QWidget*>(FWindow->FilesFrame), FWindow->pnView}) {
        const QRect shown(part->mapToGlobal(QPoint(0, 0)), part->size());
        QVERIFY2(screen.contains(shown), qPrintable(part->objectName()));
    }
    FWindow->bShowQuest = true;
    CloseWindow();
    const QByteArray file = ReadTestFile(DesktopFile());
    QVERIFY2(file.contains("Rect=\"" + rect.toLatin1() + "\""), file);
}

// Element names of the desktop file compare without regard to case: a "desktop" element is read and
// written as it is.
void TestMainWindow::lowerCaseDesktopElement() {
    FProject.reset();
    WriteTestFile(FConfig->path() + "/Marquellion/Tamberlouvian/desktop.xml",
                  "<?xml version=\"1.0\"?>\r\n<desktop ShowQuest=\"True\">\r\n"
                  "  <FileMainForm Rect=\"[30,40,640,400]\" Maximize=\"False\"/>\r\n"
                  "  <mainwindow tree=\"180\"/>\r\n</desktop>\r\n");
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    StartWindow();
    QCOMPARE(FWindow->geometry(), QRect(30, 40, 640, 400));
    QCOMPARE(FWindow->TreeWidth(), 180);
    CloseWindow();
    QVERIFY(FBoxLog.isEmpty());
    const QByteArray saved = ReadTestFile(DesktopFile());
    QVERIFY2(saved.contains("<desktop ShowQuest=\"True\""), saved);
    QVERIFY2(!saved.contains("<Desktop"), saved);
}

void TestMainWindow::feedbackAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("linkOpens");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QStringList>("reported");
    // clang-format off
    QTest::newRow("OK opens the form") << int(QMessageBox::Ok) << true << 1 << QStringList();
    QTest::newRow("Cancel opens nothing") << int(QMessageBox::Cancel) << true << 0 << QStringList();
    QTest::newRow("a link that fails is reported") << int(QMessageBox::Ok) << false << 1
        << QStringList{"Can not open \"http://www.marquellion.com/Form.php?Product=Tamberlouvian\"."};
    // clang-format on
}

// Whatever the answer, and even when the link cannot be opened, the question counts as asked, the
// settings are saved and the window closes.
void TestMainWindow::feedbackAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, linkOpens);
    QFETCH(int, opened);
    QFETCH(QStringList, reported);
    StartWindow();
    FFeedbackAnswer = answer;
    FLinkOpens = linkOpens;
    CloseWindow();
    QCOMPARE(FOpened.size(), opened);
    QCOMPARE(FReported, reported);
    QVERIFY(ReadTestFile(DesktopFile()).contains("ShowQuest=\"True\""));
}

void TestMainWindow::failedSaveIsShownAndCloseCompletes_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("a folder where the file should be") << false;
    QTest::newRow("a read-only data folder") << true;
}

// A desktop file that cannot be written is shown with its message in a plain box; the window closes all
// the same.
void TestMainWindow::failedSaveIsShownAndCloseCompletes() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && RunningAsRoot()) QSKIP("root writes into read-only folders");
    StartWindow();
    const QString folder = FProject->DataPath();
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else
        QVERIFY(QDir().mkpath(DesktopFile()));
    FWindow->bShowQuest = true;
    CloseWindow();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The message names the file and gives the system's reason.
    const QString head =
        "CloseError: The desktop settings could not be written to \"" + DesktopFile() + "\". ";
    QCOMPARE(FBoxLog.size(), 1);
    QVERIFY2(FBoxLog[0].startsWith(head) && FBoxLog[0].size() > head.size() + 3, qPrintable(FBoxLog[0]));
}

void TestMainWindow::unreadableDesktopIsToldOnceAndKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString open = "the file ends before the element \"Desktop\" is closed, as a file cut short does";
    // clang-format off
    QTest::newRow("a folder in its place") << "folder"     << "Is a directory";
    QTest::newRow("no permission")         << "permission" << "Permission denied";
    QTest::newRow("reading stops early")   << "malformed"  << "the reading stopped before the end of the file";
    QTest::newRow("cut short")             << "cut"        << "the file ends inside a tag, as a file cut short does";
    QTest::newRow("cut after an element")  << "element"    << open;
    QTest::newRow("cut after an element's line end") << "line end" << open;
    QTest::newRow("cut before the end tag") << "end tag"   << open;
    QTest::newRow("cut inside the head comment") << "head"  << "the file ends inside a comment, as a file cut short does";
    QTest::newRow("head lines alone")      << "head lines" << "the file ends after its head lines, before its first element, as a file cut short does";
    // clang-format on
}

// A desktop file that cannot be read is told once, with its name and the reason, and stays as it was:
// closing reports no false success and writes nothing over it.
void TestMainWindow::unreadableDesktopIsToldOnceAndKept() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "permission" && RunningAsRoot()) QSKIP("root reads every file");
    const QString file = FConfig->path() + "/Marquellion/Tamberlouvian/desktop.xml";
    const bool cutOfWritten =
        QStringList{"element", "line end", "end tag", "head", "head lines"}.contains(kind);
    const QByteArray written = cutOfWritten ? WrittenDesktop() : QByteArray();
    const qsizetype element = written.indexOf("/>") + 2;
    FProject.reset();
    const QByteArray content =
        kind == "element"      ? written.left(element)
        : kind == "line end"   ? written.left(element + 2)
        : kind == "end tag"    ? written.left(written.indexOf("</Desktop>"))
        : kind == "head"       ? written.left(written.indexOf("by Velmara"))
        : kind == "head lines" ? written.left(written.indexOf("  <Desktop"))
        : kind == "cut"
            ? QByteArray("<Desktop ShowQuest=\"True\">\r\n  <mainwindow tree=\"18")
            : QByteArray("<Desktop ShowQuest=\"True\"/>\r\n<!---->\r\n<mainwindow tree=\"180\"/>\r\n");
    QVERIFY(!cutOfWritten || (!content.isEmpty() && content.size() < written.size()));
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(file));
    } else {
        WriteTestFile(file, content);
        if (kind == "permission") QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    }
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    StartWindow();
    QTRY_COMPARE(FBoxLog.size(), 1);
    QCOMPARE(FBoxLog[0],
             "DesktopError: The desktop settings file \"" + file + "\" could not be read: " + reason +
                 ".\nIt is left as it is, and the window layout is not saved until it can be read.");
    FWindow->bShowQuest = true;
    CloseWindow();
    QTest::qWait(10);
    QCOMPARE(FBoxLog.size(), 1);
    if (kind == "folder") {
        QVERIFY(QFileInfo(file).isDir());
    } else {
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadTestFile(file), content);
    }
}

void TestMainWindow::serverListProblemIsToldOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // %1: the file
    QTest::newRow("a folder in its place") << "folder"
                                           << "The list of databases \"%1\" could not be read: Is a "
                                              "directory.\nThe file is left as it is, and no change "
                                              "to the list is saved until it can be read.";
    QTest::newRow("deeper than the writer writes") << "deep"
                                                   << "The list of databases \"%1\" cannot be saved as it "
                                                      "was read. The tree is too deep to be written (more "
                                                      "than 1000 levels).\nMend that in the file, or move "
                                                      "the file away; until then no database can be added "
                                                      "to the list or removed from it.";
}

// A server list that cannot be read, or cannot be saved back as it was read, is told once when the window
// shows, naming the file, what stops the save and what to do.
void TestMainWindow::serverListProblemIsToldOnce() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FProject.reset();
    const QString file = FConfig->path() + "/Marquellion/Tamberlouvian/servers.xml";
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(file));
    } else {
        QByteArray content = "<servers/><deep>";
        for (int i = 0; i < 1001; ++i)
            content += "<x>";
        content += "</deep>";
        WriteTestFile(file, content);
    }
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    QTRY_COMPARE(FBoxLog.size(), 1);
    QCOMPARE(FBoxLog[0], "ServersError: " + message.arg(file));
    FWindow->bShowQuest = true;
    CloseWindow();
    QTest::qWait(10);
    QCOMPARE(FBoxLog.size(), 1);
}

// The window's plain boxes show their texts as written: a data folder whose name looks like markup is named
// as it is, both where the server list cannot be read and where the settings cannot be saved; the feedback
// question is shown as written too.
void TestMainWindow::boxesShowFileNamesAsWritten() {
    FProject.reset();
    const QString config = FConfig->path() + "/<i>R&amp;D &lt;b&gt;<img src=\"picture.png\">";
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString folder = config + "/Marquellion/Tamberlouvian/";
    QVERIFY(QDir().mkpath(folder + "servers.xml"));
    QStringList shown;
    ModalRunner::Replace seen([&shown](QDialog& dialog) {
        if (const auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << dialog.objectName() + (box->textFormat() == Qt::PlainText ? ": " : " read as markup: ") +
                         box->text();
        return int(QMessageBox::Ok);
    });
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    FWindow = TMainForm::Create<TFileMainForm>();
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(QDir().mkpath(DesktopFile()));
    CloseWindow();
    QCOMPARE(shown.size(), 3);
    QVERIFY2(
        shown[0].startsWith("ServersError: The list of databases \"" + folder + "servers.xml\" could not"),
        qPrintable(shown[0]));
    QVERIFY2(shown[1].startsWith("FeedbackQuestion: Do you feel Tamberlouvian"), qPrintable(shown[1]));
    QVERIFY2(shown[2].startsWith("CloseError: The desktop settings could not be written to \"" + folder +
                                 "desktop.xml\". "),
             qPrintable(shown[2]));
}

// A save the writer refuses (a tree deeper than it writes) is told with the writer's reason; the file stays.
void TestMainWindow::refusedDesktopSaveIsTold() {
    FProject.reset();
    const QString file = FConfig->path() + "/Marquellion/Tamberlouvian/desktop.xml";
    QByteArray content = "<Desktop ShowQuest=\"True\">";
    for (int i = 0; i < 1001; ++i)
        content += "<x>";
    content += "</Desktop>";
    WriteTestFile(file, content);
    FProject = TProjectData::Create<TSQLiteProjectData>(ShippedSchemeFolder());
    StartWindow();
    CloseWindow();
    QCOMPARE(FBoxLog.size(), 1);
    QVERIFY2(
        FBoxLog[0].startsWith("CloseError: The desktop settings could not be written to \"" + file + "\". "),
        qPrintable(FBoxLog[0]));
    QVERIFY2(FBoxLog[0].contains("more than 1000 levels"), qPrintable(FBoxLog[0]));
    QCOMPARE(ReadTestFile(file), content);
}

// The menus with their shortcuts; "View" offers every skin with the current one checked. The window's
// texts use fonts the machine has: Carlito for Calibri, DejaVu Sans for Tahoma on the tabs.
void TestMainWindow::menus() {
    StartWindow();
    QCOMPARE(QFontInfo(FWindow->font()).family(), QString("Carlito"));
    QCOMPARE(FWindow->font().family(), QString("Carlito"));
    QCOMPARE(FWindow->font().pointSize(), 11);
    QCOMPARE(QFontInfo(FWindow->pgMain->font()).family(), QString("DejaVu Sans"));
    QCOMPARE(FWindow->pgMain->font().family(), QString("DejaVu Sans"));
    QStringList menus;
    for (const QAction* menu : FWindow->menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&Database", "SQL", "View", "Help"}));
    QCOMPARE(VisibleItems(FWindow->miDatabase), (QStringList{"Connect", "Disconnect", "Exit"}));
    QCOMPARE(FWindow->miExit->shortcut(), QKeySequence("Alt+X"));
    QCOMPARE(VisibleItems(FWindow->miSQL), (QStringList{"SQL Editor", "New sql editor"}));
    QCOMPARE(FWindow->miEditor->shortcut(), QKeySequence("F4"));
    QCOMPARE(VisibleItems(FWindow->miView), Skins::Names());
    QCOMPARE(Skins::CurrentName(), QString("Office 2007 Blue"));
    QCOMPARE(FWindow->sgiSkins->checkedAction()->text(), QString("Office 2007 Blue"));
    const QString other = Skins::Names().constLast();
    FWindow->sgiSkins->actions().constLast()->trigger();
    QCOMPARE(Skins::CurrentName(), other);
    Skins::SetCurrent(Skins::DefaultName());
}

void TestMainWindow::helpItemFollowsHelpFile_data() {
    QTest::addColumn<bool>("helpFile");
    QTest::newRow("with the help file") << true;
    QTest::newRow("without") << false;
}

// The "Help" menu shows the help module's items; "Help" itself only while the help file exists.
void TestMainWindow::helpItemFollowsHelpFile() {
    QFETCH(bool, helpFile);
    ProductName = "TstMainWindowProduct"; // a help file of this test alone
    const QString file = GetExeFolder() + ProductName + ".chm";
    if (helpFile) WriteTestFile(file);
    const auto removeFile = qScopeGuard([&] { QFile::remove(file); });
    TDataModuleHelp help;
    StartWindow();
    QStringList expected{"Contact Us", "Web Site", "About"};
    if (helpFile) expected.prepend("Help");
    QCOMPARE(VisibleItems(FWindow->miHelp), expected);
    FWindow.reset();
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
