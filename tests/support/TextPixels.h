#pragma once

#include <QRect>

class QImage;

// The box of the dark text that a picture shows in a cell of a grid or a tree: the pixels much darker
// than the lightest pixel of their line within the cell. Lines are compared one by one, so the text is
// found on any light background, plain or a vertical gradient, and the same text gives the same box on
// either; not on one that changes along a line (a look behind the text alone, white beside it), where the
// faint edge of a letter counts on the darker part and not on white. The cell's outer row of pixels and its
// two outer columns at each side, where a frame or a grid line stands, are left out. An empty box when the
// cell shows no such pixel.
QRect CellTextBox(const QImage& Picture, const QRect& Cell);
