/*
 * Shows an SVG file scaled to fit the widget inside its margins, keeping its proportions and
 * centred.
 */
#include "ui/PictureBox.h"

#include <QPainter>
#include <QSvgRenderer>

TPictureBox::TPictureBox(const QString& FileName, const QMargins& Margins, QWidget* parent)
    : QWidget(parent), FRenderer(new QSvgRenderer(this)), FMargins(Margins) {
    // With no file name the renderer stays unloaded, so it is not valid; HasPicture is false and
    // nothing is painted.
    if (!FileName.isEmpty()) FRenderer->load(FileName);
}

TPictureBox::~TPictureBox() = default;

bool TPictureBox::HasPicture() const {
    return FRenderer->isValid();
}

void TPictureBox::paintEvent(QPaintEvent*) {
    if (!FRenderer->isValid()) return;
    const QRect area = rect().marginsRemoved(FMargins);
    QSizeF size = FRenderer->defaultSize();
    if (area.isEmpty() || size.isEmpty()) return;
    // Example: a default size of 100×50 in a 200×200 area scales to 200×100, and centring puts it
    // 50 pixels below the top of the area.
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(area).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    FRenderer->render(&painter, target);
}
