#include "TextPixels.h"

#include <QColor>
#include <QImage>

namespace {

// How much darker than its line's background a pixel of text is at least: its lightness at most this part
// of the background's. Black text passes where it covers more than about half of a pixel, on any
// background; the frames of the skins' looks stay lighter than that.
constexpr double TextLightnessRatio = 0.4;

} // namespace

QRect CellTextBox(const QImage& Picture, const QRect& Cell) {
    QRect box;
    const QRect inside = Cell.adjusted(2, 1, -2, -1) & Picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int lightest = 0;
        for (int x = inside.left(); x <= inside.right(); ++x)
            lightest = qMax(lightest, Picture.pixelColor(x, y).lightness());
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Picture.pixelColor(x, y).lightness() < TextLightnessRatio * lightest)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}
