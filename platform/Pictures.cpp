#include "platform/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {

QString ResourceOf(const QString& name) {
    if (name.compare(QLatin1String("DBTREEIMAGE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/images/dbtree.svg");
    if (name.compare(QLatin1String("EMPTYIMAGE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/images/empty.svg");
    return QString();
}

QPixmap Render(const QString& resourcePath, const QSize& size, qreal devicePixelRatio) {
    QSvgRenderer renderer(resourcePath);
    if (!renderer.isValid() || size.isEmpty()) return QPixmap();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace Pictures
