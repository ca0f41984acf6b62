#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

// The program's own pictures, drawn as SVG and compiled in under ":/images/".
namespace Pictures {

// The resource path of a named picture of the program: "DBTREEIMAGE" (the tree without databases) and
// "EMPTYIMAGE" (the page area without pages); empty for any other name. Letter case is ignored.
QString ResourceOf(const QString& name);

// The SVG drawn into a transparent pixmap of the given size (in device-independent pixels) for a screen
// of the given pixel ratio, as large as fits, centred and keeping its proportions; a null pixmap when the
// file is missing or not a valid SVG.
QPixmap Render(const QString& resourcePath, const QSize& size, qreal devicePixelRatio = 1.0);

// As Render, with each stop colour of the SVG's gradient of that id (written "#RRGGBB") replaced by what
// Recolour makes of it: a picture whose part must stay readable on the ground it is shown on.
QPixmap RenderRecoloured(const QString& resourcePath, const QSize& size, qreal devicePixelRatio,
                         const QString& gradientId, const std::function<QColor(const QColor&)>& recolour);

} // namespace Pictures
