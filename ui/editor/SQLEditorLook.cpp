#include "ui/editor/SQLEditorLook.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

int PreferredFontSize(int ScreenWidth) {
    return ScreenWidth > 1200 ? 14 : 12;
}

EditorFont ChooseEditorFont(const QStringList& Installed, int ScreenWidth, const QString& Fallback) {
    auto installed = [&](const QString& family) { return Installed.contains(family, Qt::CaseInsensitive); };
    for (const QString& family : {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono")}) {
        if (installed(family)) {
            const int size = PreferredFontSize(ScreenWidth);
            return {family, size, size - 1};
        }
    }
    const QString courier = QStringLiteral("Courier New");
    return {installed(courier) ? courier : Fallback, 10, 7};
}

QColor GutterColour(const QColor& ButtonFace) {
    auto blend = [](int channel) { return int(std::lround(0.4 * channel + 0.6 * 255)); };
    return QColor(blend(ButtonFace.red()), blend(ButtonFace.green()), blend(ButtonFace.blue()));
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
    const bool darker = ground > 0.18; // black gives the better contrast
    const QColor hsl = Wanted.toHsl();
    const int start = hsl.lightness();
    for (int step = 1; step <= 255; ++step) {
        const int lightness = darker ? start - step : start + step;
        if (lightness < 0 || lightness > 255) break;
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (readable(candidate)) return candidate;
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

FoldButtons DrawFoldButtons(const Skins::SkinLook& HotButton) {
    QPixmap picture(32, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        Skins::PaintLook(painter, QRect(QPoint(1, 1), QPoint(13, 13)), HotButton);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(5, 7, 9, 7);
        Skins::PaintLook(painter, QRect(QPoint(17, 1), QPoint(29, 13)), HotButton);
        painter.setPen(HotButton.Text.isValid() ? HotButton.Text : QColor(Qt::black));
        painter.drawText(QRect(QPoint(17, 0), QPoint(29, 13)), Qt::AlignCenter, QStringLiteral("+"));
    }
    return {picture.copy(0, 0, 16, 16), picture.copy(16, 0, 16, 16)};
}
