#pragma once

#include <QRgb>

// The look the result grid and the schema grids share.

// The light blue band of a grid's row-number column ("NN").
inline constexpr QRgb RowNumberColour = qRgb(224, 236, 254);
