#pragma once

#include "platform/Skins.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The SQL editor's font: a preferred monospace family at a size that suits the screen, else a fallback
// at the smaller sizes of the editor's layout.
struct EditorFont {
    QString Family;
    int Size;           // points
    int LineNumberSize; // points
};

// 14 points on screens wider than 1200 pixels, else 12.
int PreferredFontSize(int ScreenWidth);

// The first installed family of "Consolas" and "DejaVu Sans Mono" (names compared without regard to
// case) at PreferredFontSize, the line numbers one point smaller; else "Courier New" when installed, else
// Fallback, at 10 points with line numbers at 7.
EditorFont ChooseEditorFont(const QStringList& Installed, int ScreenWidth, const QString& Fallback);

// The gutter: 40 % of the button face and 60 % white, channel by channel, rounded.
QColor GutterColour(const QColor& ButtonFace);

// The line numbers' colour in the gutter.
inline constexpr QColor LineNumberColour(122, 182, 254);

// The two folding buttons, 16 x 16 pixels each, drawn as push buttons in the skin's hot look: a minus for
// an expanded range, a plus for a collapsed one.
struct FoldButtons {
    QPixmap Expanded;
    QPixmap Collapsed;
};
FoldButtons DrawFoldButtons(const Skins::SkinLook& HotButton);
