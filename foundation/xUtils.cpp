/*
 * Converts between TColor, QColor and hue, saturation and lightness, and derives colours from
 * them: a lightness change, a text colour readable on a ground, and the bands of a gradient.
 * ColorToRGB turns negative scheme values into palette colours, and every routine here that reads
 * the channels of a TColor goes through it or ColorToQColor first. The file also formats run times
 * and reads rectangles from text.
 */
#include "foundation/xUtils.h"

#include "foundation/TextKit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
// The palette entry that stands for a desktop scheme colour index; black for an unknown index.
QColor SchemeColor(int index) {
    struct Entry {
        int Index;
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
    };
    // Indexes missing from the table, such as 6 or 19, give black; the application palette is read
    // on each call, so a palette change is seen at once.
    static constexpr Entry entries[] = {
        {4, QPalette::Active, QPalette::Window},       {5, QPalette::Active, QPalette::Base},
        {7, QPalette::Active, QPalette::WindowText},   {8, QPalette::Active, QPalette::Text},
        {13, QPalette::Active, QPalette::Highlight},   {14, QPalette::Active, QPalette::HighlightedText},
        {15, QPalette::Active, QPalette::Button},      {16, QPalette::Active, QPalette::Dark},
        {17, QPalette::Disabled, QPalette::Text},      {18, QPalette::Active, QPalette::ButtonText},
        {20, QPalette::Active, QPalette::Light},       {23, QPalette::Active, QPalette::ToolTipText},
        {24, QPalette::Active, QPalette::ToolTipBase},
    };
    for (const Entry& entry : entries)
        if (entry.Index == index) return QGuiApplication::palette().color(entry.Group, entry.Role);
    return Qt::black;
}

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // The product is formed in 64 bits, so two ints cannot overflow before the division.
    // Truncation is then corrected when the remainder is at least half the divisor: MulDiv(1, 255,
    // 2) has quotient 127 and remainder 1 and becomes 128; MulDiv(1, -255, 2) has -127 and -1, and
    // because the signs differ it becomes -128.
    if (2 * std::llabs(remainder) >= std::llabs(c)) quotient += (product < 0) != (c < 0) ? -1 : 1;
    return static_cast<int>(quotient);
}

// A channel value from 0 to 1 as a byte; values outside (and NaN) give the nearest byte.
int ChannelByte(double x) {
    const double scaled = x * 255 + 0.5;
    // Adding 0.5 before truncation rounds to nearest, so 0.5 gives 128; the negated test sends NaN
    // to 0 along with everything at or below zero.
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<int>(scaled);
}
} // namespace

TColor ColorToRGB(TColor color) {
    // Every negative value names a scheme colour by its low byte, so no negative value reaches a channel.
    if (color < 0) return QColorToColor(SchemeColor(color & 0xFF));
    return color;
}

QColor ColorToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

QString IntToStr2(std::int64_t value) {
    const QString text = QString::number(value);
    // A negative single digit such as -5 is already two characters long and gets no "0".
    return text.size() < 2 ? u'0' + text : text;
}

QString MSecToMinSec(std::int64_t milliseconds) {
    // 125999 ms gives 2 minutes and 5 seconds, "02:05"; 3600000 ms gives "60:00".
    return IntToStr2(milliseconds / 60000) + u':' + IntToStr2(milliseconds % 60000 / 1000);
}

TColor HSLToRGB(double hue, double saturation, double lightness) {
    const double q =
        lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    // The grey test comes before any sector is chosen, so hue -1, which RGBToHSL gives for a grey,
    // puts the lightness on all three channels.
    if (saturation == 0 || hue == -1) {
        const int grey = ChannelByte(lightness);
        return RGB(grey, grey, grey);
    }
    const double h6 = hue * 6;
    // A hue far outside the circle (or NaN) has no sector: it takes the one that other strays take.
    int sector = -1;
    double fraction = 0;
    // Truncation toward zero picks the sector: hue 0.5 gives 3.0, sector 3 and fraction 0. Hue 1
    // gives sector 6 and a small negative hue gives sector 0, and the default case takes both. The
    // range test keeps the conversion to int defined.
    if (h6 > static_cast<double>(std::numeric_limits<int>::min()) - 1 &&
        h6 < static_cast<double>(std::numeric_limits<int>::max()) + 1) {
        sector = static_cast<int>(h6);
        fraction = h6 - sector;
    }
    const double p = 2 * lightness - q;
    const double n = p + (q - p) * fraction;
    const double k = q - (q - p) * fraction;
    double r, g, b;
    // p and q are the lowest and highest channel; across a sector n rises from p to q and k falls
    // from q to p. Hue 0.5 at saturation 1 and lightness 0.5 has q 1, p 0 and sector 3, which
    // gives (0, 255, 255).
    switch (sector) {
    case 1:
        r = k, g = q, b = p;
        break;
    case 2:
        r = p, g = q, b = n;
        break;
    case 3:
        r = p, g = k, b = q;
        break;
    case 4:
        r = n, g = p, b = q;
        break;
    case 5:
        r = q, g = p, b = k;
        break;
    default:
        r = q, g = n, b = p;
        break;
    }
    return RGB(ChannelByte(r), ChannelByte(g), ChannelByte(b));
}

void RGBToHSL(TColor color, double& hue, double& saturation, double& lightness) {
    const TColor rgb = ColorToRGB(color);
    const double r = GetRValue(rgb) / 255.0;
    const double g = GetGValue(rgb) / 255.0;
    const double b = GetBValue(rgb) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    hue = -1;
    saturation = 0;
    lightness = (max + min) / 2;
    if (max == min) return;
    const double d = max - min;
    saturation = lightness <= 0.5 ? d / (max + min) : d / (2 - max - min);
    // The hue is counted in sixths, from which channel is highest and which is lowest. Pure red
    // (1, 0, 0) has g at the minimum and gives 5 + 1 = 6, so 1 after the division. Orange (255,
    // 128, 0) gives 1 - (1 - 0.502) = 0.502, so about 0.084 after it.
    if (r == max)
        hue = g == min ? 5 + (max - b) / d : 1 - (max - g) / d;
    else if (g == max)
        hue = b == min ? 1 + (max - r) / d : 3 - (max - b) / d;
    else
        hue = r == min ? 3 + (max - g) / d : 5 - (max - r) / d;
    hue /= 6;
}

TColor ChangeLightness(TColor color, double factor) {
    double hue, saturation, lightness;
    RGBToHSL(color, hue, saturation, lightness);
    lightness *= factor;
    // The negated test also makes a NaN lightness 0. The hue -1 of a grey passes through, so a
    // grey stays grey.
    if (!(lightness > 0))
        lightness = 0;
    else if (lightness > 1)
        lightness = 1;
    return HSLToRGB(hue, saturation, lightness);
}

namespace {

// The relative luminance of a colour on screen, from 0 (black) to 1 (white).
double Luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

QColor ReadableOn(const QColor& Wanted, const QColor& Ground, double MinContrast) {
    const double ground = Luminance(Ground);
    auto readable = [&](const QColor& colour) {
        const double luminance = Luminance(colour);
        return (std::max(luminance, ground) + 0.05) / (std::min(luminance, ground) + 0.05) >= MinContrast;
    };
    if (readable(Wanted)) return Wanted;
    // At a ground of 0.18, black gives 0.23 / 0.05 = 4.6 and white gives 1.05 / 0.23, about 4.57,
    // so the two cross just below that value.
    const bool darker = ground > 0.18; // black gives the better contrast
    const QColor hsl = Wanted.toHsl();
    const int start = hsl.lightness();
    // Each step moves the lightness one unit further from Wanted's, so the first candidate that
    // passes is the nearest. When none passes before 0 or 255 is crossed, plain black or white is
    // returned.
    for (int step = 1; step <= 255; ++step) {
        const int lightness = darker ? start - step : start + step;
        if (lightness < 0 || lightness > 255) break;
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (readable(candidate)) return candidate;
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

void GradientFillRect(QPainter& canvas, const TRect& rect, TColor colour1, TColor colour2,
                      std::uint8_t direction, std::uint8_t bands) {
    if (RectWidth(rect) <= 0 || RectHeight(rect) <= 0) return;
    if (bands < 2) {
        canvas.fillRect(RectToQRect(rect), ColorToQColor(colour1));
        return;
    }
    const bool horizontal = direction == 2 || direction == 3;
    const bool reversed = direction == 1 || direction == 3;
    const TColor start = ColorToRGB(reversed ? colour2 : colour1);
    const TColor end = ColorToRGB(reversed ? colour1 : colour2);
    const int extent = horizontal ? RectWidth(rect) : RectHeight(rect);
    // For an extent of 100 with 7 bands there are 7 bands of 14 pixels, and the 2 pixels left over
    // take the end colour. An extent of 1 gives size 0, so only that remainder is filled.
    const int count = std::max(std::min(extent, static_cast<int>(bands)), 2);
    const int size = extent / count;

    QPen pen = canvas.pen();
    pen.setStyle(Qt::SolidLine);
    canvas.setPen(pen);
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // A band runs across the whole rectangle from offset `from` along the extent, `length` pixels long.
    auto fillBand = [&](int from, int length, const QColor& colour) {
        const QRect band = horizontal ? QRect(rect.Left + from, rect.Top, length, RectHeight(rect))
                                      : QRect(rect.Left, rect.Top + from, RectWidth(rect), length);
        canvas.fillRect(band, colour);
    };
    if (size > 0) {
        for (int i = 0; i < count; ++i) {
            // Band i gets the start colour plus i sixths of the difference when there are 7 bands;
            // count - 1 is at least 1, so the first band has the start colour and the last band
            // the end colour.
            const QColor colour(GetRValue(start) + MulDiv(i, GetRValue(end) - GetRValue(start), count - 1),
                                GetGValue(start) + MulDiv(i, GetGValue(end) - GetGValue(start), count - 1),
                                GetBValue(start) + MulDiv(i, GetBValue(end) - GetBValue(start), count - 1));
            fillBand(i * size, size, colour);
        }
    }
    const int rest = extent % count;
    if (rest > 0) fillBand(extent - rest, rest, ColorToQColor(end));
}

namespace {
// Blanks and control characters are trimmed; the first 10 characters are read as a decimal integer and
// must be one throughout.
std::int32_t ReadRectField(const QString& field, std::int32_t fallback) {
    int value = 0;
    // Only the first 10 characters left after trimming are parsed; a field that fails keeps the
    // fallback it was given.
    return TextKit::TryStrToIntDecimal(QStringView(TextKit::TrimControls(field)).left(10), value) ? value
                                                                                                  : fallback;
}
} // namespace

TRect StrToRect(const QString& text, const TRect& defaultRect) {
    TRect result = defaultRect;
    if (text.isEmpty()) return result;
    QString rest = text;
    // The brackets are removed only when both ends are brackets, and the two need not match:
    // "(1,2,3,4]" is read as well.
    if (QStringView(u"([{").contains(rest.front()) && QStringView(u")]}").contains(rest.back()))
        rest = rest.mid(1, rest.size() - 2);
    std::int32_t* const leading[] = {&result.Left, &result.Top, &result.Right};
    for (std::int32_t* field : leading) {
        const qsizetype comma = rest.indexOf(u',');
        // A text with three fields, such as "1,2,3", sets Left and Top and stops here at Right, so
        // Right and Bottom keep the default.
        if (comma < 0) return result;
        *field = ReadRectField(rest.left(comma), *field);
        rest.remove(0, comma + 1);
    }
    // Bottom takes everything after the third comma, so a fifth field leaves it no integer and
    // Bottom keeps the default.
    result.Bottom = ReadRectField(rest, result.Bottom);
    return result;
}
