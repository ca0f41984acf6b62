/*
 * Maps the program's picture names to resource paths and draws SVGs into transparent pixmaps.
 * Render and RenderRecoloured both end in Draw; RenderRecoloured first rewrites the stop colours
 * of one gradient in the SVG's text and then parses the result.
 */
#include "platform/Pictures.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace Pictures {

QString ResourceOf(const QString& name) {
    if (name.compare(QLatin1String("DBTREEIMAGE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/images/dbtree.svg");
    if (name.compare(QLatin1String("EMPTYIMAGE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/images/empty.svg");
    return QString();
}

namespace {

QPixmap Draw(QSvgRenderer& renderer, const QSize& size, qreal devicePixelRatio) {
    // An invalid SVG or an empty size gives a null pixmap.
    if (!renderer.isValid() || size.isEmpty()) return QPixmap();
    // The pixmap has physical pixels: 16x16 at ratio 1.5 becomes 24x24, painted in 16x16 logical
    // coordinates.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

QPixmap Render(const QString& resourcePath, const QSize& size, qreal devicePixelRatio) {
    QSvgRenderer renderer(resourcePath);
    return Draw(renderer, size, devicePixelRatio);
}

QPixmap RenderRecoloured(const QString& resourcePath, const QSize& size, qreal devicePixelRatio,
                         const QString& gradientId, const std::function<QColor(const QColor&)>& recolour) {
    QFile file(resourcePath);
    // A file that cannot be opened gives a null pixmap.
    if (!file.open(QIODevice::ReadOnly)) return QPixmap();
    QString svg = QString::fromUtf8(file.readAll());
    // Matches the element with that id, escaped, up to the closing tag of the same kind (\1 is
    // linear or radial); the lazy .*? stops at the first such tag.
    const QRegularExpression gradient(
        QStringLiteral(R"(<(linear|radial)Gradient\b[^>]*\bid="%1".*?</\1Gradient>)")
            .arg(QRegularExpression::escape(gradientId)),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression stop(QStringLiteral(R"re(stop-color="(#[0-9A-Fa-f]{6})")re"));
    // Without a match captured(0) is empty, no stops are found, and the SVG is drawn unchanged.
    const QRegularExpressionMatch found = gradient.match(svg);
    for (const QRegularExpressionMatch& colour : stop.globalMatch(found.captured(0)))
        // "#rrggbb" in place of "#RRGGBB": the places of the stops after it stay where they were.
        svg.replace(found.capturedStart(0) + colour.capturedStart(1), colour.capturedLength(1),
                    recolour(QColor(colour.captured(1))).name());
    QSvgRenderer renderer(svg.toUtf8());
    return Draw(renderer, size, devicePixelRatio);
}

} // namespace Pictures
