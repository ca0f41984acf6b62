#pragma once

class QColor;

// The contrast of two colours as readers of a screen see it: the ratio of their relative luminances
// (each plus 0.05), from 1 (the same) to 21 (black on white). Text wants at least 4.5, marks and
// symbols at least 3.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);
