#pragma once

class QColor;

// The contrast of two colours as readers of a screen see it: the ratio of their relative luminances
// (each plus 0.05), from 1 (the same) to 21 (black on white). Text wants at least 4.5, marks and
// symbols at least 3, and so does large text (18 points, or 14 points bold, and more).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// What a reader needs: text, marks such as the trees' expand triangles, and large text.
constexpr double TextContrast = 4.5;
constexpr double MarkContrast = 3.0;
constexpr double LargeTextContrast = 3.0;
