/*
 * Chooses the SQL editor's look: its font, from the installed families and the screen width; its
 * gutter colour, from the button face; and two folding-button pictures painted in the skin's hot
 * look.
 */
#include "ui/editor/SQLEditorLook.h"

#include <QPainter>
#include <cmath>

int PreferredFontSize(int ScreenWidth) {
    return ScreenWidth > 1200 ? 14 : 12;
}

EditorFont ChooseEditorFont(const QStringList& Installed, int ScreenWidth, const QString& Fallback) {
    auto installed = [&](const QString& family) { return Installed.contains(family, Qt::CaseInsensitive); };
    for (const QString& family : {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono")}) {
        if (installed(family)) {
            const int size = PreferredFontSize(ScreenWidth);
            // For example, a 1920-pixel screen gives 14 points, and 13 for the line numbers.
            return {family, size, size - 1};
        }
    }
    const QString courier = QStringLiteral("Courier New");
    return {installed(courier) ? courier : Fallback, 10, 7};
}

QColor GutterColour(const QColor& ButtonFace) {
    // For example, a channel of 200 becomes 80 + 153 = 233.
    auto blend = [](int channel) { return int(std::lround(0.4 * channel + 0.6 * 255)); };
    return QColor(blend(ButtonFace.red()), blend(ButtonFace.green()), blend(ButtonFace.blue()));
}

FoldButtons DrawFoldButtons(const Skins::SkinLook& HotButton) {
    // Both buttons are painted on one transparent 32 x 16 picture, which is then cut into two 16 x
    // 16 halves.
    QPixmap picture(32, 16);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        Skins::PaintLook(painter, QRect(QPoint(1, 1), QPoint(13, 13)), HotButton);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(5, 7, 9, 7);
        Skins::PaintLook(painter, QRect(QPoint(17, 1), QPoint(29, 13)), HotButton);
        painter.setPen(HotButton.Text.isValid() ? HotButton.Text : QColor(Qt::black));
        painter.drawText(QRect(QPoint(17, 0), QPoint(29, 13)), Qt::AlignCenter, QStringLiteral("+"));
    }
    return {picture.copy(0, 0, 16, 16), picture.copy(16, 0, 16, 16)};
}
