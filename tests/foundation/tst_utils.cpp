/*
 * Tests the xUtils helpers: TRect and colour conversions, palette-backed scheme colours, number
 * and time formatting, and HSL conversion with clamping. It also covers lightness changes, banded
 * gradient filling and StrToRect parsing. The gradient test paints into an image pre-filled with a
 * marker colour. It checks sampled pixels against worked band values, then scans the whole image.
 * That scan proves exactly the rectangle was painted.
 */
#include "foundation/xUtils.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <cmath>
#include <limits>

// Registered so TRect can be a data column.
Q_DECLARE_METATYPE(TRect)

namespace {
// A pixel the gradient test looks at and the colour it must have.
struct Probe {
    QPoint At;
    TColor Colour;
};
using Probes = QList<Probe>;

// The background is a marker colour. Any pixel still holding it after painting was left untouched,
// which the full-image scan in gradient() relies on.
constexpr TColor kBackground = RGB(1, 2, 3);
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlack = RGB(0, 0, 0);
// An odd blue level makes the midway band 101/2 = 50.5, so rounding shows in the left-to-right and
// right-to-left rows.
constexpr TColor kBlue = RGB(0, 0, 101);

// Reading pixels back as TColor lets them be compared directly with RGB() values and the probe
// colours.
TColor PixelColour(const QImage& image, int x, int y) {
    return QColorToColor(image.pixelColor(x, y));
}
} // namespace

Q_DECLARE_METATYPE(Probes)

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    void rectSize();
    void colourLayout();
    void schemeColoursComeFromPalette();
    void intToStr2_data();
    void intToStr2();
    void msecToMinSec_data();
    void msecToMinSec();
    void rgbToHsl_data();
    void rgbToHsl();
    void hslToRgb_data();
    void hslToRgb();
    void hslRoundTripKeepsEveryColour();
    void hslOutOfRangeIsClamped_data();
    void hslOutOfRangeIsClamped();
    void changeLightness_data();
    void changeLightness();
    void gradient_data();
    void gradient();
    void gradientLeavesPenSolid();
    void strToRect_data();
    void strToRect();
};

void TestUtils::rectSize() {
    // Right and Bottom are exclusive, so the width is 13 - 10 = 3 and the height is 27 - 20 = 7.
    const TRect r{10, 20, 13, 27};
    QCOMPARE(RectWidth(r), 3);
    QCOMPARE(RectHeight(r), 7);
    const QRect q = RectToQRect(r);
    QCOMPARE(q, QRect(10, 20, 3, 7));
    QCOMPARE(QRectToRect(q), r);
}

void TestUtils::colourLayout() {
    // Red sits in the low byte and blue in the third, so 12,34,56 packs as 0x563412.
    QCOMPARE(RGB(0x12, 0x34, 0x56), 0x563412);
    QCOMPARE(ColorToQColor(RGB(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
    QCOMPARE(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
    // clNone is passed through unchanged rather than resolved.
    QCOMPARE(ColorToRGB(clNone), clNone);
}

void TestUtils::schemeColoursComeFromPalette() {
    const QPalette palette = QGuiApplication::palette();
    // Scheme colours resolve through the application palette's Active group: clWindow to Base,
    // clBtnFace to Button and clWindowText to Text.
    QCOMPARE(ColorToQColor(clWindow), palette.color(QPalette::Active, QPalette::Base));
    QCOMPARE(ColorToQColor(clBtnFace), palette.color(QPalette::Active, QPalette::Button));
    QCOMPARE(ColorToRGB(clWindowText), QColorToColor(palette.color(QPalette::Active, QPalette::Text)));
    QVERIFY(ColorToRGB(clWindow) >= 0);
    // A scheme index with no palette role resolves to black.
    QCOMPARE(ColorToRGB(clSystemColor | 0xFE), kBlack);
    // Any negative value is a scheme colour, so none reaches the channels as a colour of its own.
    QCOMPARE(ColorToRGB(static_cast<TColor>(0x80000005u)), ColorToRGB(clWindow));
}

void TestUtils::intToStr2_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    // Values are padded to two digits; wider values and negatives are left as they are, so -5
    // stays "-5".
    QTest::newRow("one digit") << 5 << "05";
    QTest::newRow("zero") << 0 << "00";
    QTest::newRow("two digits") << 12 << "12";
    QTest::newRow("three digits") << 123 << "123";
    QTest::newRow("negative") << -5 << "-5";
}

void TestUtils::intToStr2() {
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(IntToStr2(value), expected);
}

void TestUtils::msecToMinSec_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "00:00";
    // Milliseconds are truncated, not rounded, so 999 shows as 00:00 and 59999 as 00:59.
    QTest::newRow("below a second") << qint64(999) << "00:00";
    QTest::newRow("three seconds") << qint64(3000) << "00:03";
    QTest::newRow("just below a minute") << qint64(59999) << "00:59";
    QTest::newRow("a minute and a second") << qint64(61000) << "01:01";
    // Minutes are not wrapped into hours: 3723456 ms is 3723 s, which is 62 min 3 s.
    QTest::newRow("over an hour") << qint64(3723456) << "62:03";
    QTest::newRow("hundred minutes") << qint64(6000000) << "100:00";
    // 400 days is 34,560,000 s, which is 576000 minutes; the product needs 64 bits.
    QTest::newRow("a long run") << qint64(1000) * 3600 * 24 * 400 << "576000:00";
}

void TestUtils::msecToMinSec() {
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(MSecToMinSec(ms), expected);
}

void TestUtils::rgbToHsl_data() {
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("lightness");
    // Hue runs on a 0 to 1 scale, and pure red gives 1 rather than 0.
    QTest::newRow("red") << kRed << 1.0 << 1.0 << 0.5;
    QTest::newRow("green") << RGB(0, 255, 0) << 1.0 / 3 << 1.0 << 0.5;
    QTest::newRow("blue") << RGB(0, 0, 255) << 2.0 / 3 << 1.0 << 0.5;
    // Greys have no hue and report -1 with saturation 0.
    QTest::newRow("white") << RGB(255, 255, 255) << -1.0 << 0.0 << 1.0;
    QTest::newRow("black") << kBlack << -1.0 << 0.0 << 0.0;
    QTest::newRow("mid grey") << RGB(128, 128, 128) << -1.0 << 0.0 << 128 / 255.0;
    // Max 255 and min 100 give lightness 355/510. Above 0.5 the saturation is 155/(510 - 355) = 1,
    // and the hue is ((200 - 100)/155)/6.
    QTest::newRow("light orange") << RGB(255, 200, 100) << (1 - 55.0 / 155) / 6 << 1.0 << 355 / 510.0;
}

void TestUtils::rgbToHsl() {
    QFETCH(TColor, colour);
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(double, lightness);
    double h = 0, s = 0, l = 0;
    RGBToHSL(colour, h, s, l);
    QCOMPARE(h, hue);
    QCOMPARE(s, saturation);
    QCOMPARE(l, lightness);
}

void TestUtils::hslToRgb_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<TColor>("expected");
    QTest::newRow("red at one") << 1.0 << 1.0 << 0.5 << kRed;
    // Hue 0 and hue 1 both give red.
    QTest::newRow("red at zero") << 0.0 << 1.0 << 0.5 << kRed;
    // Hue -1 makes grey whatever the saturation; lightness 0.5 gives 127.5, rounded to 128.
    QTest::newRow("hue -1 is grey") << -1.0 << 0.7 << 0.5 << RGB(128, 128, 128);
    QTest::newRow("no saturation is grey") << 0.4 << 0.0 << 0.25 << RGB(64, 64, 64);
    QTest::newRow("green") << 1.0 / 3 << 1.0 << 0.5 << RGB(0, 255, 0);
    QTest::newRow("blue") << 2.0 / 3 << 1.0 << 0.5 << RGB(0, 0, 255);
    QTest::newRow("white") << 0.0 << 0.0 << 1.0 << RGB(255, 255, 255);
    // q = 0.97 + 0.9 - 0.97 × 0.9 = 0.997 and p = 2 × 0.97 - q = 0.943. At hue 0.5, red is p × 255
    // = 240.5, giving 240, and green and blue are q × 255 = 254.2, giving 254.
    QTest::newRow("pale tab top") << 0.5 << 0.9 << 0.97 << RGB(240, 254, 254);
    QTest::newRow("tab bottom") << 0.5 << 0.9 << 0.77 << RGB(144, 249, 249);
}

void TestUtils::hslToRgb() {
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(double, lightness);
    QFETCH(TColor, expected);
    QCOMPARE(HSLToRGB(hue, saturation, lightness), expected);
}

// Stepping by 5 covers 52 levels per channel, 140,608 colours, and warns only for the first four
// that change.
void TestUtils::hslRoundTripKeepsEveryColour() {
    int failures = 0;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5) {
                double h, s, l;
                RGBToHSL(RGB(r, g, b), h, s, l);
                if (HSLToRGB(h, s, l) != RGB(r, g, b) && ++failures < 5)
                    qWarning("round trip changed %d,%d,%d", r, g, b);
            }
    QCOMPARE(failures, 0);
}

void TestUtils::hslOutOfRangeIsClamped_data() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<TColor>("expected");
    // Lightness above 1 gives white whether or not there is a hue.
    QTest::newRow("lightness above 1, grey") << -1.0 << 0.0 << 1.5 << RGB(255, 255, 255);
    QTest::newRow("lightness above 1, colour") << 0.2 << 0.5 << 1.5 << RGB(255, 255, 255);
    QTest::newRow("lightness below 0") << 0.2 << 0.5 << -0.5 << kBlack;
    QTest::newRow("saturation above 1") << 0.0 << 2.0 << 0.5 << kRed;
    // -0.25 is not wrapped round to 0.75; it gives red at lightness 0.25, where the red channel is
    // 0.5 × 255 = 127.5, rounded to 128.
    QTest::newRow("negative hue") << -0.25 << 1.0 << 0.25 << RGB(128, 0, 0);
    // A hue too large for any integer conversion, or NaN, still comes out as red instead of
    // undefined behaviour.
    QTest::newRow("hue beyond any integer") << 1e300 << 1.0 << 0.5 << kRed;
    QTest::newRow("NaN hue") << nan << 1.0 << 0.5 << kRed;
    // NaN lightness gives black.
    QTest::newRow("NaN lightness") << 0.0 << 0.0 << nan << kBlack;
}

void TestUtils::hslOutOfRangeIsClamped() {
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(double, lightness);
    QFETCH(TColor, expected);
    QCOMPARE(HSLToRGB(hue, saturation, lightness), expected);
}

void TestUtils::changeLightness_data() {
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<double>("factor");
    QTest::addColumn<TColor>("expected");
    // The factor scales HSL lightness: 200 grey halves to 100, 0 or less gives black, and large
    // factors clamp at white.
    QTest::newRow("factor 0 gives black") << RGB(200, 100, 50) << 0.0 << kBlack;
    QTest::newRow("negative factor gives black") << RGB(200, 100, 50) << -3.0 << kBlack;
    QTest::newRow("past 1 gives white") << RGB(200, 100, 50) << 5.0 << RGB(255, 255, 255);
    QTest::newRow("factor 1 keeps the colour") << RGB(200, 100, 50) << 1.0 << RGB(200, 100, 50);
    QTest::newRow("grey stays grey") << RGB(200, 200, 200) << 0.5 << RGB(100, 100, 100);
    QTest::newRow("tab darkened") << RGB(144, 249, 249) << 0.9 << RGB(107, 247, 247);
}

void TestUtils::changeLightness() {
    QFETCH(TColor, colour);
    QFETCH(double, factor);
    QFETCH(TColor, expected);
    QCOMPARE(ChangeLightness(colour, factor), expected);
}

void TestUtils::gradient_data() {
    QTest::addColumn<TRect>("rect");
    QTest::addColumn<TColor>("colour1");
    QTest::addColumn<TColor>("colour2");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("bands");
    QTest::addColumn<Probes>("probes"); // relative to the rectangle's top left corner

    // Twenty rows, one band each: red runs 0, 13, ... 255 (MulDiv(i, 255, 19)).
    // clang-format off
    QTest::newRow("one-pixel bands") << TRect{2, 3, 12, 23} << kBlack << kRed << 0 << 255 << Probes{{{0, 0}, kBlack}, {{9, 1}, RGB(13, 0, 0)}, {{5, 10}, RGB(134, 0, 0)}, {{0, 19}, kRed}};
    // 300 rows at 255 bands gives one row per band, so rows 0 to 254 step from black to red,
    // MulDiv(1, 255, 254) = 1 on row 1. Rows 255 to 299 are the rest strip in the end colour.
    QTest::newRow("bands and a rest strip") << TRect{1, 1, 5, 301} << kBlack << kRed << 0 << 255 << Probes{{{0, 0}, kBlack}, {{3, 1}, RGB(1, 0, 0)}, {{0, 254}, kRed}, {{0, 255}, kRed}, {{3, 299}, kRed}};
    // Direction 1 swaps the ends, so the top is colour 2.
    QTest::newRow("reversed") << TRect{2, 3, 12, 23} << kBlack << kRed << 1 << 255 << Probes{{{0, 0}, kRed}, {{0, 19}, kBlack}};
    // Seven columns in three bands of two: the middle is 101/2 rounded away from zero, the last column
    // is the rest strip in the end colour.
    QTest::newRow("left to right") << TRect{0, 0, 7, 4} << kBlack << kBlue << 2 << 3 << Probes{{{0, 0}, kBlack}, {{1, 3}, kBlack}, {{2, 0}, RGB(0, 0, 51)}, {{4, 0}, kBlue}, {{6, 3}, kBlue}};
    // Direction 3 runs right to left; here the middle band comes out at 50, not the 51 of left to
    // right.
    QTest::newRow("right to left") << TRect{0, 0, 7, 4} << kBlack << kBlue << 3 << 3 << Probes{{{0, 0}, kBlue}, {{3, 0}, RGB(0, 0, 50)}, {{5, 3}, kBlack}, {{6, 0}, kBlack}};
    // One band or no bands fills the whole rectangle with colour 1.
    QTest::newRow("one band is colour 1") << TRect{0, 0, 5, 5} << kBlue << kRed << 0 << 1 << Probes{{{0, 0}, kBlue}, {{4, 4}, kBlue}};
    QTest::newRow("zero bands is colour 1") << TRect{0, 0, 5, 5} << kBlue << kRed << 2 << 0 << Probes{{{0, 0}, kBlue}, {{4, 4}, kBlue}};
    // With only one row, that row gets the end colour, not colour 1.
    QTest::newRow("one pixel high is the end colour") << TRect{0, 0, 5, 1} << kBlack << kRed << 0 << 255 << Probes{{{0, 0}, kRed}, {{4, 0}, kRed}};
    // A rectangle with Right equal to Left, or Top below Bottom, must leave every pixel untouched.
    QTest::newRow("empty rectangle paints nothing") << TRect{3, 3, 3, 9} << kBlack << kRed << 0 << 255 << Probes{};
    QTest::newRow("upside-down rectangle paints nothing") << TRect{3, 9, 8, 3} << kBlack << kRed << 0 << 255 << Probes{};
    // Scheme colours are resolved through the palette before painting.
    QTest::newRow("scheme colour resolved") << TRect{0, 0, 2, 2} << clWindow << clWindow << 0 << 255 << Probes{{{0, 0}, ColorToRGB(clWindow)}};
    // clang-format on
}

void TestUtils::gradient() {
    QFETCH(TRect, rect);
    QFETCH(TColor, colour1);
    QFETCH(TColor, colour2);
    QFETCH(int, direction);
    QFETCH(int, bands);
    QFETCH(Probes, probes);

    // The image is big enough for every row's rectangle, with margins, so drawing outside it can
    // be seen.
    QImage image(20, 320, QImage::Format_RGB32);
    image.fill(ColorToQColor(kBackground));
    {
        QPainter painter(&image);
        GradientFillRect(painter, rect, colour1, colour2, static_cast<std::uint8_t>(direction),
                         static_cast<std::uint8_t>(bands));
    }
    for (const Probe& probe : probes)
        QCOMPARE(PixelColour(image, rect.Left + probe.At.x(), rect.Top + probe.At.y()), probe.Colour);
    // Pixels inside must all change and pixels outside must all keep the marker, which catches
    // both gaps and overdraw; empty rectangles expect no change at all.
    const QRect inside = RectWidth(rect) > 0 && RectHeight(rect) > 0 ? RectToQRect(rect) : QRect();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const TColor pixel = PixelColour(image, x, y);
            if (inside.contains(x, y))
                QVERIFY2(pixel != kBackground,
                         qPrintable(QStringLiteral("unpainted at %1,%2").arg(x).arg(y)));
            else
                QVERIFY2(pixel == kBackground, qPrintable(QStringLiteral("painted at %1,%2").arg(x).arg(y)));
        }
}

// A dash pen and Xor composition are set first so the test shows GradientFillRect leaves a solid
// pen and SourceOver behind.
void TestUtils::gradientLeavesPenSolid() {
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(Qt::DashLine);
    painter.setCompositionMode(QPainter::CompositionMode_Xor);
    GradientFillRect(painter, TRect{0, 0, 4, 4}, kBlack, kRed, 0, 255);
    QCOMPARE(painter.pen().style(), Qt::SolidLine);
    QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
}

void TestUtils::strToRect_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TRect>("expected");
    const TRect all{1, 2, 3, 4};
    QTest::newRow("square brackets") << "[1,2,3,4]" << all;
    QTest::newRow("round brackets") << "(1,2,3,4)" << all;
    QTest::newRow("braces") << "{1,2,3,4}" << all;
    QTest::newRow("no brackets") << "1,2,3,4" << all;
    QTest::newRow("mixed brackets") << "(1,2,3,4]" << all;
    QTest::newRow("blanks and tabs") << "[ 1 ,\t2, 3 ,4 ]" << all;
    // Fields that are missing keep their own default, so each field falls back on its own.
    QTest::newRow("three fields") << "[1,2,3]" << TRect{1, 2, -3, -4};
    QTest::newRow("one field") << "[1]" << TRect{-1, -2, -3, -4};
    QTest::newRow("bad left") << "[a,2,3,4]" << TRect{-1, 2, 3, 4};
    // A fifth value makes the fourth field unreadable, and only Bottom falls back.
    QTest::newRow("bad bottom") << "[1,2,3,4,5]" << TRect{1, 2, 3, -4};
    QTest::newRow("empty fields") << "[,,,]" << TRect{-1, -2, -3, -4};
    QTest::newRow("negative and signed") << "[-10,+20,30,-40]" << TRect{-10, 20, 30, -40};
    // Only the first ten characters of a field are read, so 123456789012 becomes 1234567890.
    QTest::newRow("first 10 characters only") << "[123456789012,2,3,4]" << TRect{1234567890, 2, 3, 4};
    QTest::newRow("empty") << "" << TRect{-1, -2, -3, -4};
    QTest::newRow("only brackets") << "[]" << TRect{-1, -2, -3, -4};
    QTest::newRow("one bracket") << "[" << TRect{-1, -2, -3, -4};
    // A value too large for int is refused and that field keeps its default.
    QTest::newRow("too big") << "[9999999999,2,3,4]" << TRect{-1, 2, 3, 4};
    // A blank left at the end by the ten-character cut is not trimmed away, so the field fails
    // even though blanks around a whole field are allowed.
    QTest::newRow("blank at the 10-character cut") << "[123456789 0,2,3,4]" << TRect{-1, 2, 3, 4};
    QTest::newRow("blank inside a number") << "[1 2,2,3,4]" << TRect{-1, 2, 3, 4};
    QTest::newRow("two fields") << "[1,2]" << TRect{1, -2, -3, -4};
}

void TestUtils::strToRect() {
    QFETCH(QString, text);
    QFETCH(TRect, expected);
    // Each default is distinct, so a mismatch shows which field fell back.
    QCOMPARE(StrToRect(text, TRect{-1, -2, -3, -4}), expected);
}

QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
