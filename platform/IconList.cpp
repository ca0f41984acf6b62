/*
 * Keeps each list's named entries in insertion order, each pointing into one process-wide cache of
 * renderings keyed by file and size. Add fills that cache through Rendered and Render, and every
 * reader reaches an entry through At, which checks the index first. Icon builds its QIcon inside
 * the shared rendering, so every list that added the file hands out the same icon.
 */
#include "platform/IconList.h"

#include "foundation/DataList.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <map>
#include <utility>

// One file at one list size.
struct IconList::Rendering {
    QImage Normal;
    QImage Double;
    QIcon Icon; // made on first use
};

IconList::IconList(int Size) : FSize(Size) {}

void IconList::Add(const QString& Name, const QString& FileName) {
    // If the file cannot be read, Rendered throws before push_back, so the list is left unchanged;
    // the stored pointer lasts because map nodes never move.
    FItems.push_back(Item{Name, &Rendered(FileName, FSize)});
}

IconList::Rendering& IconList::Rendered(const QString& FileName, int Size) {
    // The entries stay where they are while others are added.
    static std::map<std::pair<QString, int>, Rendering> renderings;
    // Size is part of the key: one file used by a 16-pixel list and a 24-pixel list gets two
    // renderings.
    const auto key = std::make_pair(FileName, Size);
    auto found = renderings.find(key);
    // Both images are rendered before emplace, so a throw leaves the map untouched; for Size 16
    // they are 16x16 and 32x32.
    if (found == renderings.end())
        found =
            renderings.emplace(key, Rendering{Render(FileName, Size), Render(FileName, 2 * Size), QIcon()})
                .first;
    return found->second;
}

QImage IconList::Render(const QString& FileName, int Pixels) {
    QImage image(Pixels, Pixels, QImage::Format_ARGB32_Premultiplied);
    // Parts the picture leaves uncovered stay transparent.
    image.fill(Qt::transparent);
    if (FileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(FileName);
        if (!renderer.isValid()) throw Exception(QStringLiteral("Cannot read picture \"%1\"").arg(FileName));
        QPainter painter(&image);
        // The SVG is drawn over the whole square image.
        renderer.render(&painter);
    } else {
        QImage source(FileName);
        if (source.isNull()) throw Exception(QStringLiteral("Cannot read picture \"%1\"").arg(FileName));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source is scaled to fill the square, without keeping its proportions, and smoothed.
        painter.drawImage(image.rect(), source);
    }
    return image;
}

const IconList::Item& IconList::At(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return FItems[size_t(Index)];
}

const QString& IconList::Name(int Index) const {
    return At(Index).Name;
}

const QImage& IconList::Image(int Index) const {
    return At(Index).Picture->Normal;
}

QIcon IconList::Icon(int Index) const {
    Rendering& picture = *At(Index).Picture;
    if (picture.Icon.isNull()) {
        picture.Icon.addPixmap(QPixmap::fromImage(picture.Normal));
        QPixmap sharp = QPixmap::fromImage(picture.Double);
        // With ratio 2 the 32-pixel copy counts as 16 logical pixels, so Qt picks it on
        // high-density screens.
        sharp.setDevicePixelRatio(2.0);
        picture.Icon.addPixmap(sharp);
    }
    return picture.Icon;
}

QIcon IconList::IconOf(const QString& Name) const {
    const int index = IndexOf(Name);
    return index < 0 ? QIcon() : Icon(index);
}

int IconList::IndexOf(const QString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Name == Name) return i;
    return -1;
}
