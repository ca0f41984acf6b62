#pragma once

#include <QString>

// A tool tip that shows Text as written. Qt takes a tool tip that looks like markup for markup, so a name
// holding "<b>" or "&amp;" would show as another text; such a text goes escaped, its runs of spaces, tabs and
// line breaks kept. Any other text goes as it is.
QString PlainToolTip(const QString& Text);
