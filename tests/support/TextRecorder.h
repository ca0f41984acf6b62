#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

// One text as a widget drew it: the text (an elided text keeps its ellipsis), its box (from the ascent
// to the descent of the line) in the device's coordinates, its colour and its font.
struct RecordedText {
    QString Text;
    QRectF Box;
    QColor Colour;
    QFont Font;
};

// A paint device that keeps the texts drawn on it and nothing else. Render a widget into it
// (QWidget::render) to learn what it writes, where, and in which colour and font. A text whose letters come
// from several fonts (those its font lacks from a fallback font) reaches the device in pieces, one per font,
// each starting where the one before ended: the pieces are kept as the one text they are.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size);
    ~TextRecorder() override;

    const QList<RecordedText>& Texts() const;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize FSize;
    std::unique_ptr<Engine> FEngine;
};
