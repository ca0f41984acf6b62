#include "Readability.h"

#include "Contrast.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

// The median contrast between Ink and the pixels of a one-pixel ring around Box, drawn in by Area: what the
// text stands on. A label sized to its text has the ring on the edge of the text's own box, whose pixels
// lie between the glyphs. A ring pixel of a neighbour (a line, an icon) does not move the median.
std::optional<double> ContrastAround(const QImage& image, const QRect& box, const QRect& area,
                                     const QColor& ink, QColor& ground) {
    const QRect ring = box.adjusted(-1, -1, 1, 1).intersected(area);
    QList<std::pair<double, QColor>> samples;
    const auto sample = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        samples.append({ContrastRatio(ink, pixel), pixel});
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        sample(x, ring.top());
        sample(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        sample(ring.left(), y);
        sample(ring.right(), y);
    }
    if (samples.isEmpty()) return std::nullopt;
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& median = samples[samples.size() / 2];
    ground = median.second;
    return median.first;
}

} // namespace

QString PathOf(const QWidget* Widget, const QWidget* Top) {
    QStringList names;
    for (const QWidget* w = Widget; w && w != Top; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    return names.join(u'/');
}

QStringList UnreadableTexts(QWidget* Top, const NeededContrastOf& Needed) {
    const QImage image = Top->grab().toImage();
    QStringList faults;
    QList<QWidget*> widgets = Top->findChildren<QWidget*>();
    widgets.prepend(Top);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled() || (widget != Top && widget->isWindow())) continue;
        const QRegion visible = widget->visibleRegion();
        if (visible.isEmpty()) continue;
        TextRecorder recorder(widget->size());
        widget->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint offset = widget->mapTo(Top, QPoint(0, 0));
        const QRect area = visible.boundingRect().translated(offset);
        for (const RecordedText& text : recorder.Texts()) {
            const QRect box = text.Box.toAlignedRect();
            if (text.Text.trimmed().isEmpty() || !visible.contains(box.center())) continue;
            QColor ground;
            const std::optional<double> contrast =
                ContrastAround(image, box.translated(offset), area, text.Colour, ground);
            const double needed = Needed ? Needed(text, widget) : TextContrast;
            if (contrast && *contrast < needed)
                faults << QStringLiteral("\"%1\" in %2: %3 on %4 (%5)")
                              .arg(text.Text, PathOf(widget, Top), text.Colour.name(), ground.name())
                              .arg(*contrast, 0, 'f', 2);
        }
    }
    return faults;
}
