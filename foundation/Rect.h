#pragma once

#include <QRect>
#include <cstdint>

// A rectangle whose Right and Bottom lie just outside it: its width is Right - Left. Kept apart from the
// colour and painting routines of xUtils, so that users of rectangles (the settings store) need no more
// than QtCore.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

inline std::int32_t RectWidth(const TRect& r) {
    return r.Right - r.Left;
}
inline std::int32_t RectHeight(const TRect& r) {
    return r.Bottom - r.Top;
}
inline QRect RectToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, RectWidth(r), RectHeight(r));
}
inline TRect QRectToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
