#include "platform/IconList.h"

#include "foundation/DataList.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

IconList::IconList(int Size) : FSize(Size) {}

void IconList::Add(const QString& Name, const QString& FileName) {
    Item item{Name, Render(FileName, FSize), Render(FileName, 2 * FSize), QIcon()};
    FItems.push_back(std::move(item));
}

QImage IconList::Render(const QString& FileName, int Pixels) const {
    QImage image(Pixels, Pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (FileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(FileName);
        if (!renderer.isValid()) throw Exception(QStringLiteral("Cannot read picture \"%1\"").arg(FileName));
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        QImage source(FileName);
        if (source.isNull()) throw Exception(QStringLiteral("Cannot read picture \"%1\"").arg(FileName));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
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
    return At(Index).Normal;
}

QIcon IconList::Icon(int Index) const {
    const Item& item = At(Index);
    if (item.Icon.isNull()) {
        item.Icon.addPixmap(QPixmap::fromImage(item.Normal));
        QPixmap sharp = QPixmap::fromImage(item.Double);
        sharp.setDevicePixelRatio(2.0);
        item.Icon.addPixmap(sharp);
    }
    return item.Icon;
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
