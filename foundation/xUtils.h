#pragma once

#include "foundation/Rect.h"

#include <QColor>
#include <QString>
#include <cstdint>

class QPainter;

// Free routines for rectangles, colours and run times.

// A colour with red in the low byte, then green, then blue. A negative value (clSystemColor and the like)
// names a colour of the desktop's scheme by its index in the low byte (see ColorToRGB).
using TColor = std::int32_t;

constexpr TColor RGB(int red, int green, int blue) {
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) {
    return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
// No colour at all: whoever paints keeps its own.
constexpr TColor clNone = 0x1FFFFFFF;

// A scheme colour as the application palette has it; any other value unchanged.
TColor ColorToRGB(TColor color);
// The colour for painting with Qt (scheme colours resolved).
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

// The decimal text with a "0" in front when it is shorter than two characters.
QString IntToStr2(std::int64_t value);
// Total minutes ":" seconds, two digits each at least; milliseconds are dropped, minutes do not wrap.
QString MSecToMinSec(std::int64_t milliseconds);

// Hue is a fraction of the colour circle (red at 0 and 1, green 1/3, blue 2/3; -1 for a grey), saturation
// and lightness run from 0 to 1. Values outside give the nearest colour that exists.
TColor HSLToRGB(double hue, double saturation, double lightness);
// A chromatic colour gives a hue above 0 and at most 1 (pure red gives 1); a grey gives -1.
void RGBToHSL(TColor color, double& hue, double& saturation, double& lightness);
// The colour with its lightness multiplied by the factor (kept within 0 to 1).
TColor ChangeLightness(TColor color, double factor);
// Wanted, when its contrast on Ground (the ratio of their relative luminances, each plus 0.05) reaches
// MinContrast; else the colour of Wanted's hue and saturation,
// darker on a light ground or lighter on a dark one, nearest to Wanted that reaches it.
QColor ReadableOn(const QColor& Wanted, const QColor& Ground, double MinContrast = 4.5);

// Fills the rectangle with colour bands: direction 0 runs from colour1 at the top to colour2 at the bottom,
// 1 from colour2 at the top to colour1, 2 from colour1 at the left to colour2, 3 from colour2 at the left
// to colour1 (any other direction counts as 0). Fewer than 2 bands fill it with colour1 alone. What the bands
// leave at the far edge gets the end colour. Leaves the painter's pen solid and its composition plain.
void GradientFillRect(QPainter& canvas, const TRect& rect, TColor colour1, TColor colour2,
                      std::uint8_t direction, std::uint8_t bands);

// Reads "[l,t,r,b]" (or with "()", "{}" or no brackets); every field that is missing or not an
// integer keeps the default's value.
TRect StrToRect(const QString& text, const TRect& defaultRect);
