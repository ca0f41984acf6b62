/*
 * Picks the SQL editor's look from the machine: the font family and sizes, the gutter colour, and
 * the two fold-button pictures drawn in the current style.
 */
#include "ui/SQLEditorLook.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

int PreferredFontSize(int ScreenWidth) {
    // Screens wider than 1200 pixels get 14; all others get 12.
    return ScreenWidth > 1200 ? 14 : 12;
}

EditorFont ChooseEditorFont(const QStringList& Installed, int ScreenWidth, const QString& Fallback) {
    auto installed = [&](const QString& family) { return Installed.contains(family, Qt::CaseInsensitive); };
    // The first of these two families that is installed wins; names match regardless of case.
    for (const QString& family : {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono")}) {
        if (installed(family)) {
            const int size = PreferredFontSize(ScreenWidth);
            // The third value is always one less than the size, e.g. 13 on a 1280-pixel-wide
            // screen.
            return {family, size, size - 1};
        }
    }
    const QString courier = QStringLiteral("Courier New");
    // With neither family installed, Courier New or the fallback is used at the fixed values 10
    // and 7.
    return {installed(courier) ? courier : Fallback, 10, 7};
}

QColor GutterColour(const QColor& ButtonFace) {
    // Mixes 40% of the channel with 60% white, so the gutter is always lighter than the button
    // face; e.g. 240 gives 96 + 153 = 249, and 0 gives 153.
    auto blend = [](int channel) { return int(std::lround(0.4 * channel + 0.6 * 255)); };
    return QColor(blend(ButtonFace.red()), blend(ButtonFace.green()), blend(ButtonFace.blue()));
}

FoldButtons DrawFoldButtons(const QStyle& Style, const QPalette& Palette) {
    QPixmap picture(32, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        QStyleOptionButton button;
        button.palette = Palette;
        button.state = QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised;
        button.rect = QRect(QPoint(1, 1), QPoint(13, 13));
        Style.drawControl(QStyle::CE_PushButtonBevel, &button, &painter);
        painter.setPen(QPen(Qt::black, 1));
        // The left button gets a drawn minus sign; the right one gets a "+" drawn as text in the
        // button text colour.
        painter.drawLine(5, 7, 9, 7);
        button.rect = QRect(QPoint(17, 1), QPoint(29, 13));
        Style.drawControl(QStyle::CE_PushButtonBevel, &button, &painter);
        Style.drawItemText(&painter, QRect(QPoint(17, 0), QPoint(29, 13)), Qt::AlignCenter, Palette, true,
                           QStringLiteral("+"), QPalette::ButtonText);
    }
    // Splits the 32-pixel strip into the minus picture (left half) and the plus picture (right
    // half).
    return {picture.copy(0, 0, 16, 16), picture.copy(16, 0, 16, 16)};
}
