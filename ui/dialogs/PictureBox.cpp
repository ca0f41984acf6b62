/*
 * Shows a picture file through Pictures::Render, drawn at the size of the widget's area inside its
 * margins and rendered again for each paint.
 */
#include "ui/dialogs/PictureBox.h"

#include "platform/Pictures.h"

#include <QPainter>

TPictureBox::TPictureBox(const QString& FileName, const QMargins& Margins, QWidget* parent)
    : QWidget(parent), FFileName(FileName), FMargins(Margins),
      FHasPicture(!Pictures::Render(FileName, QSize(1, 1)).isNull()) {}

TPictureBox::~TPictureBox() = default;

void TPictureBox::paintEvent(QPaintEvent*) {
    if (!FHasPicture) return;
    const QRect area = rect().marginsRemoved(FMargins);
    // Rendered at the widget's device pixel ratio, so it stays sharp on high-density screens.
    const QPixmap picture = Pictures::Render(FFileName, area.size(), devicePixelRatioF());
    if (picture.isNull()) return;
    QPainter(this).drawPixmap(area.topLeft(), picture);
}
