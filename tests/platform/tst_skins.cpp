#include "foundation/AppErrors.h"
#include "platform/Skins.h"
#include "support/WidgetPicture.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <stdexcept>

using Skins::SkinLook;
using Skins::SkinPart;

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
};

namespace {

QColor Rgb(QRgb rgb) {
    return QColor::fromRgb(rgb);
}

bool Near(const QColor& a, const QColor& b, int tolerance = 6) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QColor Middle(const SkinLook& look) {
    return QColor((look.BodyTop.red() + look.BodyBottom.red()) / 2,
                  (look.BodyTop.green() + look.BodyBottom.green()) / 2,
                  (look.BodyTop.blue() + look.BodyBottom.blue()) / 2);
}

QColor PixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

void TestSkins::init() {
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
}

void TestSkins::list() {
    const QStringList names = Skins::Names();
    QVERIFY(names.size() >= 3);
    QCOMPARE(names.first(), QStringLiteral("Office 2007 Blue"));
    QCOMPARE(Skins::DefaultName(), QStringLiteral("Office 2007 Blue"));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QStringList styles = QStyleFactory::keys();
    for (const QString& name : names) {
        const Skins::Skin* skin = Skins::Find(name);
        QVERIFY(skin);
        QCOMPARE(skin->Name, name);
        QVERIFY2(styles.contains(skin->StyleName, Qt::CaseInsensitive), qPrintable(name));
        // Text on the selected look is the tree's black text.
        QCOMPARE(skin->Look(SkinPart::ItemSelected).Text, QColor(Qt::black));
    }
    QVERIFY(!Skins::Find("office 2007 blue"));
}

void TestSkins::defaultBeforeAnyChoice() {
    QCOMPARE(Skins::CurrentName(), QStringLiteral("Office 2007 Blue"));
    QCOMPARE(&Skins::Current(), Skins::Find("Office 2007 Blue"));
}

void TestSkins::choosingAppliesStyleAndPalette() {
    for (const QString& name : Skins::Names()) {
        QVERIFY(Skins::SetCurrent(name));
        QCOMPARE(Skins::CurrentName(), name);
        const Skins::Skin& skin = Skins::Current();
        QCOMPARE(QApplication::palette().color(QPalette::Window), skin.Palette.color(QPalette::Window));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), skin.Palette.color(QPalette::Highlight));
        auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name(), skin.StyleName.toLower());
        // A widget made now takes the skin's colours.
        QWidget widget;
        QCOMPARE(widget.palette().color(QPalette::Button), skin.Palette.color(QPalette::Button));
    }
}

void TestSkins::unknownNameChangesNothing() {
    QVERIFY(Skins::SetCurrent("Aluminum"));
    int calls = 0;
    const Skins::Subscription subscription = Skins::OnChange([&] { ++calls; });
    QStyle* style = QApplication::style();
    QVERIFY(!Skins::SetCurrent("No such skin"));
    QCOMPARE(Skins::CurrentName(), QStringLiteral("Aluminum"));
    QCOMPARE(QApplication::style(), style);
    QCOMPARE(calls, 0);
}

void TestSkins::subscriptions() {
    QStringList seen;
    QStringList errors;
    AppErrors::Replace handler([&](const QString& message) { errors << message; });
    Skins::Subscription first = Skins::OnChange([&] { seen << "first:" + Skins::CurrentName(); });
    Skins::Subscription failing = Skins::OnChange([] { throw std::runtime_error("menu gone"); });
    {
        const Skins::Subscription second = Skins::OnChange([&] { seen << "second"; });
        QVERIFY(Skins::SetCurrent("Human"));
    }
    // The failing callback is reported and the others still ran, in the order of subscription.
    QCOMPARE(seen, QStringList({"first:Human", "second"}));
    QCOMPARE(errors, QStringList{"menu gone"});

    // A destroyed or released subscription is not called again.
    seen.clear();
    failing = Skins::Subscription();
    QVERIFY(Skins::SetCurrent("Office 2007 Silver"));
    QCOMPARE(seen, QStringList{"first:Office 2007 Silver"});
    QCOMPARE(errors.size(), 1);

    // Moving a subscription keeps it alive once.
    seen.clear();
    Skins::Subscription moved = std::move(first);
    QVERIFY(Skins::SetCurrent(Skins::DefaultName()));
    QCOMPARE(seen.size(), 1);
}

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
    noBody.BodyTop = QColor();
    SkinLook noInner = full;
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
    QTest::newRow("gradient top")       << gradient << QPoint(10, 2) << Rgb(0x474747);
    QTest::newRow("gradient bottom")    << gradient << QPoint(10, 7) << Rgb(0xD4D4D4);
    // clang-format on
}

void TestSkins::paintLook() {
    QFETCH(SkinLook, look);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        Skins::PaintLook(painter, image.rect(), look);
    }
    const QColor actual = image.pixelColor(point);
    QCOMPARE(actual.alpha(), expected.alpha());
    QVERIFY2(Near(actual, expected, 20), qPrintable(actual.name()));
}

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
    const QPoint middle(40, 20);
    QVERIFY(Near(PixelAt(&button, middle), Middle(Skins::Current().Look(SkinPart::ButtonNormal))));
    button.setDown(true);
    QVERIFY(Near(PixelAt(&button, middle), Middle(Skins::Current().Look(SkinPart::ButtonPressed))));
    QCOMPARE(PixelAt(&button, QPoint(0, 20)),
             Skins::Current().Look(SkinPart::ButtonPressed).BorderOuterTopLeft);
}

void TestSkins::tabsInTheSkin() {
    // The main window's adjustment of the checked tab: a body of two colours and a four-colour border.
    const SkinLook adjusted{Rgb(0xFFFDF0), Rgb(0xFFF9D2), QColor(128, 128, 128),
                            Rgb(0xFFFDF0), Rgb(0xDFD4B0), QColor(128, 128, 128),
                            Qt::black};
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
    const QPoint offset = tabs.tabBar()->mapTo(&tabs, QPoint(0, 0));
    QCOMPARE(PixelAt(&tabs, offset + checked.topLeft()), QColor(128, 128, 128));
    QVERIFY(Near(PixelAt(&tabs, offset + QPoint(checked.left() + 3, checked.center().y())), Middle(adjusted),
                 12));
    QVERIFY(Near(PixelAt(&tabs, offset + QPoint(other.left() + 3, other.center().y())),
                 Middle(Skins::Current().Look(SkinPart::TabNormal)), 12));
    Skins::SetLook(Skins::DefaultName(), SkinPart::TabChecked, before);
    QCOMPARE(Skins::Current().Look(SkinPart::TabChecked).BodyTop, before.BodyTop);
}

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
