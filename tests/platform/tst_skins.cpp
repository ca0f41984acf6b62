/*
 * Checks the skin registry and its painter against real Qt widgets: the list of skins, switching
 * the application's style and palette, change subscriptions, the painting of a SkinLook, and
 * whether buttons, tabs, toolbars, status bars and dock captions show the current skin's colours
 * with readable text. init resets the default skin before every test, so a test that switches
 * skins or edits a look cannot leak into the next one. Checks either read pixels from grabbed
 * widgets and compare them with a look's colours, or record the colours in which texts are drawn.
 * Readability checks ask for a contrast ratio of at least 4.5 between text and ground.
 */
#include "foundation/AppErrors.h"
#include "platform/Skins.h"
#include "support/Contrast.h"
#include "support/Readability.h"
#include "support/TextRecorder.h"
#include "support/WidgetPicture.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using Skins::SkinLook;
using Skins::SkinPart;

// Lets SkinLook travel as a column of QTest's data tables, as paintLook_data uses it.
Q_DECLARE_METATYPE(Skins::SkinLook)

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    void init();
    void list();
    void defaultBeforeAnyChoice();
    void choosingAppliesStyleAndPalette();
    void unknownNameChangesNothing();
    void subscriptions();
    void paintLook_data();
    void paintLook();
    void buttonsInTheSkin_data();
    void buttonsInTheSkin();
    void tabsInTheSkin();
    void tabCaptionsStandOut_data();
    void tabCaptionsStandOut();
    void textsStandOut_data();
    void textsStandOut();
    void chromeInTheSkinsColours();
};

namespace {

// Lets the data tables be written as 0xRRGGBB literals; QColor::fromRgb ignores the literal's
// alpha byte, which is zero here, so the colour comes out opaque.
QColor Rgb(QRgb rgb) {
    return QColor::fromRgb(rgb);
}

// Compares red, green and blue each within tolerance and ignores alpha, because antialiasing and
// gradient rounding seldom land on the exact colour; e.g. (100,100,100) and (105,94,100) are near
// at the default 6 but not at 5.
bool Near(const QColor& a, const QColor& b, int tolerance = 6) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Per-channel integer mean of a look's top and bottom body colours, the shade expected half way
// down a vertical gradient; for 0xFFFDF0 and 0xFFF9D2 it gives (255, 251, 225).
QColor Middle(const SkinLook& look) {
    return QColor((look.BodyTop.red() + look.BodyBottom.red()) / 2,
                  (look.BodyTop.green() + look.BodyBottom.green()) / 2,
                  (look.BodyTop.blue() + look.BodyBottom.blue()) / 2);
}

// Grabs the widget afresh on each call, so a pixel read after a state change such as setDown shows
// the new state.
QColor PixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

// The colours of the texts the widget draws, in the order drawn.
QList<QColor> TextColours(QWidget* widget) {
    // render paints the widget and its children into the recorder, which keeps each drawn text
    // together with its colour.
    TextRecorder recorder(widget->size());
    widget->render(&recorder);
    QList<QColor> colours;
    for (const RecordedText& text : recorder.Texts())
        colours << text.Colour;
    return colours;
}

} // namespace

// Runs before every test function, so each starts on the default skin whatever the previous test
// chose; a false return fails the test at once.
void TestSkins::init() {
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

void TestSkins::list() {
    const QStringList names = Skins::Names();
    QVERIFY(names.size() >= 3);
    QCOMPARE(names.first(), QStringLiteral("Office 2007 Blue"));
    QCOMPARE(Skins::DefaultName(), QStringLiteral("Office 2007 Blue"));
    // A set drops duplicates, so equal sizes mean no name is listed twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QStringList styles = QStyleFactory::keys();
    for (const QString& name : names) {
        const Skins::Skin* skin = Skins::Find(name);
        QVERIFY(skin);
        QCOMPARE(skin->Name, name);
        // Every skin's base style must be one this Qt build can create, matched without regard to
        // case; the failing skin's name is printed.
        QVERIFY2(styles.contains(skin->StyleName, Qt::CaseInsensitive), qPrintable(name));
        // Text on the selected look is the tree's black text.
        QCOMPARE(skin->Look(SkinPart::ItemSelected).Text, QColor(Qt::black));
    }
    // Lookup is case-sensitive: the default name in lower case finds nothing.
    QVERIFY(!Skins::Find("office 2007 blue"));
}

// Relies on init having chosen the default, and compares addresses, so Current must return the
// very entry that Find returns.
void TestSkins::defaultBeforeAnyChoice() {
    QCOMPARE(Skins::CurrentName(), QStringLiteral("Office 2007 Blue"));
    QCOMPARE(&Skins::Current(), Skins::Find("Office 2007 Blue"));
}

// For each skin, SetCurrent must install the skin's palette as the application palette and a proxy
// style over the skin's base style.
void TestSkins::choosingAppliesStyleAndPalette() {
    for (const QString& name : Skins::Names()) {
        QVERIFY(Skins::SetCurrent(name));
        QCOMPARE(Skins::CurrentName(), name);
        const Skins::Skin& skin = Skins::Current();
        QCOMPARE(QApplication::palette().color(QPalette::Window), skin.Palette.color(QPalette::Window));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), skin.Palette.color(QPalette::Highlight));
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        // The proxy wraps a base style made from StyleName, and that style's name must equal
        // StyleName in lower case.
        QCOMPARE(style->baseStyle()->name(), skin.StyleName.toLower());
        // A widget made now takes the skin's colours.
        QWidget widget;
        QCOMPARE(widget.palette().color(QPalette::Button), skin.Palette.color(QPalette::Button));
    }
}

// Starts from a skin other than the default, so a rejected call that fell back to the default
// could not pass unnoticed.
void TestSkins::unknownNameChangesNothing() {
    QVERIFY(Skins::SetCurrent("Aluminum"));
    int calls = 0;
    // Counts change notifications, so the test can show that a rejected name notifies nobody.
    const Skins::Subscription subscription = Skins::OnChange([&] { ++calls; });
    QStyle* style = QApplication::style();
    QVERIFY(!Skins::SetCurrent("No such skin"));
    QCOMPARE(Skins::CurrentName(), QStringLiteral("Aluminum"));
    // Compares pointers: the application's style object must not even be replaced.
    QCOMPARE(QApplication::style(), style);
    QCOMPARE(calls, 0);
}

// Subscribes first, then a throwing callback, then second inside an inner block, so a single
// change shows the order of calls, the isolation of a throwing callback and the end of a
// subscription with its scope.
void TestSkins::subscriptions() {
    QStringList seen;
    QStringList errors;
    // Collects the messages passed to AppErrors while handler lives, so the exception from the
    // failing callback can be checked by its text.
    AppErrors::Replace handler([&](const QString& message) { errors << message; });
    Skins::Subscription first = Skins::OnChange([&] { seen << "first:" + Skins::CurrentName(); });
    Skins::Subscription failing = Skins::OnChange([] { throw std::runtime_error("menu gone"); });
    {
        const Skins::Subscription second = Skins::OnChange([&] { seen << "second"; });
        // The change happens while second still exists; second is destroyed at the closing brace
        // below.
        QVERIFY(Skins::SetCurrent("Human"));
    }
    // The failing callback is reported and the others still ran, in the order of subscription.
    QCOMPARE(seen, QStringList({"first:Human", "second"}));
    QCOMPARE(errors, QStringList{"menu gone"});

    // A destroyed or released subscription is not called again.
    seen.clear();
    // Assigning an empty Subscription releases the throwing callback; errors staying at one entry
    // shows it did not run again.
    failing = Skins::Subscription();
    QVERIFY(Skins::SetCurrent("Office 2007 Silver"));
    QCOMPARE(seen, QStringList{"first:Office 2007 Silver"});
    QCOMPARE(errors.size(), 1);

    // Moving a subscription keeps it alive once.
    seen.clear();
    // After the move, the callback must fire neither twice (from both first and moved) nor not at
    // all: exactly one entry.
    Skins::Subscription moved = std::move(first);
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
    QCOMPARE(seen.size(), 1);
}

// Each row paints a 20 by 10 image. The border colours in full are all distinct, so the expected
// colour tells which line covers the pixel: 0xFF0000 is the outer top-left line (column 0, row 0),
// 0x00FF00 the inner top-left line (1, 1), 0x0000FF the inner bottom-right line (18, 8) and
// 0xFFFF00 the outer bottom-right line (19, 9).
void TestSkins::paintLook_data() {
    QTest::addColumn<SkinLook>("look");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("expected");
    const SkinLook full{Rgb(0x102030), Rgb(0x102030), Rgb(0xFF0000), Rgb(0x00FF00),
                        Rgb(0x0000FF), Rgb(0xFFFF00), Qt::black};
    SkinLook gradient = full;
    gradient.BodyTop = Rgb(0x000000);
    gradient.BodyBottom = Rgb(0xFFFFFF);
    SkinLook noBody = full;
    // An invalid BodyTop means no body is painted, and the row below expects the transparent fill
    // to show through.
    noBody.BodyTop = QColor();
    SkinLook noInner = full;
    // Without the inner top-left line, row 1 shows the body colour where that line would have
    // been.
    noInner.BorderInnerTopLeft = QColor();
    // clang-format off
    QTest::newRow("outer top-left")     << full << QPoint(0, 0)   << Rgb(0xFF0000);
    QTest::newRow("outer left edge")    << full << QPoint(0, 5)   << Rgb(0xFF0000);
    QTest::newRow("outer bottom-right") << full << QPoint(19, 9)  << Rgb(0xFFFF00);
    QTest::newRow("outer right edge")   << full << QPoint(19, 5)  << Rgb(0xFFFF00);
    QTest::newRow("inner top-left")     << full << QPoint(1, 1)   << Rgb(0x00FF00);
    QTest::newRow("inner bottom-right") << full << QPoint(18, 8)  << Rgb(0x0000FF);
    QTest::newRow("solid body")         << full << QPoint(10, 5)  << Rgb(0x102030);
    QTest::newRow("no body")            << noBody << QPoint(10, 5) << QColor(Qt::transparent);
    QTest::newRow("no inner line")      << noInner << QPoint(5, 1) << Rgb(0x102030);
    // A body that runs from black to white: the expected greys, 0x47 at row 2 and 0xD4 at row 7,
    // rise with the row, and each is checked within 20 per channel.
    QTest::newRow("gradient top")       << gradient << QPoint(10, 2) << Rgb(0x474747);
    QTest::newRow("gradient bottom")    << gradient << QPoint(10, 7) << Rgb(0xD4D4D4);
    // clang-format on
}

void TestSkins::paintLook() {
    QFETCH(SkinLook, look);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);
    // ARGB32 filled transparent, so unpainted pixels keep alpha 0 and the no-body row can tell
    // them apart from painted ones.
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter's destructor ends painting at the closing brace, before any pixel is read.
        QPainter painter(&image);
        Skins::PaintLook(painter, image.rect(), look);
    }
    const QColor actual = image.pixelColor(point);
    // Alpha must match exactly, while colour may differ by up to 20 per channel for gradient
    // rounding; on failure the actual colour's name is printed.
    QCOMPARE(actual.alpha(), expected.alpha());
    QVERIFY2(Near(actual, expected, 20), qPrintable(actual.name()));
}

// One row per skin, named after the skin.
void TestSkins::buttonsInTheSkin_data() {
    QTest::addColumn<QString>("skin");
    for (const QString& name : Skins::Names())
        QTest::newRow(qPrintable(name)) << name;
}

void TestSkins::buttonsInTheSkin() {
    QFETCH(QString, skin);
    QVERIFY(Skins::SetCurrent(skin));
    QPushButton button("Button");
    button.resize(80, 40);
    // Half way down, left of the caption, which stands in the middle.
    const QPoint body(6, 20);
    // In an 80 by 40 button, the body at (6, 20) must show the mean of the look's top and bottom
    // colours.
    QVERIFY(Near(PixelAt(&button, body), Middle(Skins::Current().Look(SkinPart::ButtonNormal))));
    // The caption in the colour of the look under it.
    QCOMPARE(TextColours(&button), QList<QColor>{Skins::Current().Look(SkinPart::ButtonNormal).Text});
    // setDown shows the pressed state without a mouse, and the next grab picks it up.
    button.setDown(true);
    QVERIFY(Near(PixelAt(&button, body), Middle(Skins::Current().Look(SkinPart::ButtonPressed))));
    QCOMPARE(TextColours(&button), QList<QColor>{Skins::Current().Look(SkinPart::ButtonPressed).Text});
    // Column 0 is the outer border, whose left edge takes BorderOuterTopLeft; it is compared
    // exactly, with no tolerance.
    QCOMPARE(PixelAt(&button, QPoint(0, 20)),
             Skins::Current().Look(SkinPart::ButtonPressed).BorderOuterTopLeft);
}

void TestSkins::tabsInTheSkin() {
    // The main window's adjustment of the checked tab: a body of two colours and a four-colour border.
    const SkinLook adjusted{Rgb(0xFFFDF0), Rgb(0xFFF9D2), QColor(128, 128, 128),
                            Rgb(0xFFFDF0), Rgb(0xDFD4B0), QColor(128, 128, 128),
                            Qt::black};
    // Keeps a copy of the default skin's own look so the test can restore it; since init chose the
    // default skin, the edit shows in the widgets made here.
    const SkinLook before = Skins::Find(Skins::DefaultName())->Look(SkinPart::TabChecked);
    Skins::SetLook(Skins::DefaultName(), SkinPart::TabChecked, adjusted);
    QTabWidget tabs;
    tabs.addTab(new QWidget, "Data");
    tabs.addTab(new QWidget, "Columns");
    tabs.resize(300, 120);
    tabs.show();
    SaveWidgetPicture(&tabs, "skins_tabs");
    const QRect checked = tabs.tabBar()->tabRect(0);
    const QRect other = tabs.tabBar()->tabRect(1);
    // tabRect is in the tab bar's coordinates; this offset moves a point into the coordinates of
    // the tab widget that PixelAt grabs.
    const QPoint offset = tabs.tabBar()->mapTo(&tabs, QPoint(0, 0));
    // The checked tab's top-left corner pixel must be the outer border's grey.
    QCOMPARE(PixelAt(&tabs, offset + checked.topLeft()), QColor(128, 128, 128));
    // Three pixels in from the checked tab's left edge, at its vertical centre, the pixel must be
    // near (255, 251, 225), the mean of 0xFFFDF0 and 0xFFF9D2, within 12.
    QVERIFY(Near(PixelAt(&tabs, offset + QPoint(checked.left() + 3, checked.center().y())), Middle(adjusted),
                 12));
    // The tab at rest keeps the skin's TabNormal look.
    QVERIFY(Near(PixelAt(&tabs, offset + QPoint(other.left() + 3, other.center().y())),
                 Middle(Skins::Current().Look(SkinPart::TabNormal)), 12));
    // Restores the saved look so that later tests see the skin unchanged, then checks that Current
    // reflects the restore.
    Skins::SetLook(Skins::DefaultName(), SkinPart::TabChecked, before);
    QCOMPARE(Skins::Current().Look(SkinPart::TabChecked).BodyTop, before.BodyTop);
}

// Two rows per skin: tabs on top and tabs at the bottom.
void TestSkins::tabCaptionsStandOut_data() {
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QTabWidget::TabPosition>("position");
    for (const QString& name : Skins::Names()) {
        QTest::addRow("%s, on top", qPrintable(name)) << name << QTabWidget::North;
        QTest::addRow("%s, at the bottom", qPrintable(name)) << name << QTabWidget::South;
    }
}

// The object page's tab controls, tabs on top at one level and at the bottom at the next, are painted in
// the skin: every caption, on the checked tab and on those at rest, stands out from its tab.
void TestSkins::tabCaptionsStandOut() {
    QFETCH(QString, skin);
    QFETCH(QTabWidget::TabPosition, position);
    QVERIFY(Skins::SetCurrent(skin));
    QTabWidget tabs;
    tabs.setTabPosition(position);
    for (const char* caption : {"Data", "Columns", "Indexes", "Triggers"})
        tabs.addTab(new QWidget, caption);
    tabs.resize(360, 120);
    tabs.show();
    // Waits until the window is exposed, so the texts checked are those actually painted on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    // For example, Office 2007 Blue with tabs at the bottom gives the name
    // skins_tabs_office_2007_blue_bottom.
    SaveWidgetPicture(&tabs, QStringLiteral("skins_tabs_%1_%2")
                                 .arg(skin.toLower().replace(' ', '_'))
                                 .arg(position == QTabWidget::North ? "top" : "bottom"));
    // Each entry describes one text that does not stand out; on failure all of them are printed,
    // one per line.
    const QStringList faults = UnreadableTexts(&tabs);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// One row per pair of ink and ground: six palette role pairs per skin, then each look's text on
// its top body colour and, where BodyBottom is set, on its bottom colour as well.
void TestSkins::textsStandOut_data() {
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("ground");
    const std::pair<const char*, std::pair<QPalette::ColorRole, QPalette::ColorRole>> pairs[] = {
        {"window text", {QPalette::WindowText, QPalette::Window}},
        {"view text", {QPalette::Text, QPalette::Base}},
        {"view text on alternate rows", {QPalette::Text, QPalette::AlternateBase}},
        {"button text", {QPalette::ButtonText, QPalette::Button}},
        {"selected text", {QPalette::HighlightedText, QPalette::Highlight}},
        {"tool tip", {QPalette::ToolTipText, QPalette::ToolTipBase}}};
    const std::pair<const char*, SkinPart> parts[] = {
        {"button at rest", SkinPart::ButtonNormal},  {"hot button", SkinPart::ButtonHot},
        {"pressed button", SkinPart::ButtonPressed}, {"selected item", SkinPart::ItemSelected},
        {"tab at rest", SkinPart::TabNormal},        {"hot tab", SkinPart::TabHot},
        {"checked tab", SkinPart::TabChecked}};
    for (const QString& name : Skins::Names()) {
        const Skins::Skin& skin = *Skins::Find(name);
        for (const auto& [what, roles] : pairs)
            QTest::addRow("%s: %s", qPrintable(name), what)
                << skin.Palette.color(roles.first) << skin.Palette.color(roles.second);
        // Text stands on every band of a look's body, from the top to the bottom colour.
        for (const auto& [what, part] : parts) {
            const SkinLook& look = skin.Look(part);
            QTest::addRow("%s: %s, top", qPrintable(name), what) << look.Text << look.BodyTop;
            // A look with an invalid BodyBottom has a solid body and adds only the top row.
            if (look.BodyBottom.isValid())
                QTest::addRow("%s: %s, bottom", qPrintable(name), what) << look.Text << look.BodyBottom;
        }
    }
}

void TestSkins::textsStandOut() {
    QFETCH(QColor, ink);
    QFETCH(QColor, ground);
    // Passes at a ratio of 4.5 or more; on failure the two colours and the ratio are printed.
    const double contrast = ContrastRatio(ink, ground);
    QVERIFY2(contrast >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), ground.name()).arg(contrast)));
}

// Toolbars, status bars and dock captions show the current skin's colours, on a page that paints itself white
// (as the SQL page and the editor do), and follow a change of skin.
void TestSkins::chromeInTheSkinsColours() {
    // The page fills itself white, so a chrome widget that did not fill its own background would
    // show white behind its text.
    QWidget page;
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.setAutoFillBackground(true);
    auto* toolbar = new QToolBar;
    // Text-only buttons make the toolbar draw captions whose colours can be recorded.
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction("Execute [F9]");
    QAction* showNull = toolbar->addAction("Show {null} values");
    // The checked action's button is drawn pressed, and its caption is checked against the
    // ButtonPressed look below.
    showNull->setCheckable(true);
    showNull->setChecked(true);
    auto* dock = new QDockWidget;
    // A custom title bar widget holding a label serves as the dock caption.
    auto* caption = new QWidget;
    auto* history = new QLabel("History");
    (new QVBoxLayout(caption))->addWidget(history);
    dock->setTitleBarWidget(caption);
    dock->setWidget(new QWidget);
    auto* status = new QStatusBar;
    // With no size grip, nothing is drawn at the status bar's right end, where its body is sampled
    // below.
    status->setSizeGripEnabled(false);
    auto* count = new QLabel("Count: ");
    status->addWidget(count);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(toolbar);
    layout->addWidget(dock);
    layout->addWidget(status);
    page.resize(400, 200);
    page.show();
    // Waits for exposure, so grabs and renders see the page already laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* atRest = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().first()));
    auto* checked = qobject_cast<QToolButton*>(toolbar->widgetForAction(showNull));

    for (const QString& name : Skins::Names()) {
        QVERIFY(Skins::SetCurrent(name));
        // Delivers posted events, so the widgets have taken the new style and palette before they
        // are read.
        QCoreApplication::sendPostedEvents();
        const QPalette& palette = Skins::Current().Palette;
        SaveWidgetPicture(&page, "skins_chrome_" + name.toLower().replace(' ', '_'));
        // Each shows the skin's colours, whatever the page's, and its texts stand out from its body.
        const std::pair<QWidget*, QPalette::ColorRole> texts[] = {
            {toolbar, QPalette::ButtonText}, {caption, QPalette::WindowText}, {status, QPalette::WindowText}};
        for (const auto& [chrome, role] : texts) {
            QVERIFY(chrome->autoFillBackground());
            QCOMPARE(chrome->palette().color(QPalette::Window), palette.color(QPalette::Window));
            QCOMPARE(chrome->palette().color(role), palette.color(role));
            // Sampled 3 pixels in from the right edge at half height, and mapped into page
            // coordinates because PixelAt grabs the whole page.
            const QPoint body = chrome->mapTo(&page, QPoint(chrome->width() - 3, chrome->height() / 2));
            QVERIFY2(ContrastRatio(PixelAt(&page, body), palette.color(role)) >= 4.5, qPrintable(name));
        }
        QCOMPARE(TextColours(history), QList<QColor>{palette.color(QPalette::WindowText)});
        QCOMPARE(TextColours(count), QList<QColor>{palette.color(QPalette::WindowText)});
        QCOMPARE(TextColours(atRest), QList<QColor>{palette.color(QPalette::ButtonText)});
        // The checked button's caption follows the pressed button look, not the palette's
        // ButtonText.
        QCOMPARE(TextColours(checked), QList<QColor>{Skins::Current().Look(SkinPart::ButtonPressed).Text});
    }
}

// Creates a QApplication, which the widgets and the installed styles require.
QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
