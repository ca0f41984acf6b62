/*
 * Records the texts a widget draws. The device hands QPainter an engine that drops every drawing
 * except text, keeps the pen colour and transform from state updates, and turns each text item
 * into a recorded text in device coordinates. A piece that starts where the last one ended, in the
 * same font and pen colour, is joined onto it. The device owns the engine, so the list it returns
 * lives as long as the recorder.
 */
#include "TextRecorder.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>

class TextRecorder::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen) FPen = state.pen().color();
        if (state.state() & DirtyTransform) FTransform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QPointF start = FTransform.map(p);
        // The box runs from the ascent above the baseline to the descent below it, in the
        // painter's coordinates, and is then mapped to the device's.
        const QRectF box = FTransform.mapRect(
            QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        // The next piece of the last text, in another font.
        if (!Texts.isEmpty() && QLineF(FEnd, start).length() < 0.01 && Texts.last().Font == item.font() &&
            Texts.last().Colour == FPen) {
            Texts.last().Text += item.text();
            Texts.last().Box |= box;
        } else {
            Texts << RecordedText{item.text(), box, FPen, item.font()};
        }
        // The end is the baseline point one item width past the start, mapped like the start. The
        // next piece joins only when it begins within 0.01 pixels of it.
        FEnd = FTransform.map(QPointF(p.x() + item.width(), p.y()));
    }
    Type type() const override { return QPaintEngine::User; }

    QList<RecordedText> Texts;

private:
    QColor FPen;
    QTransform FTransform;
    // Where the last text ended, on its baseline.
    QPointF FEnd;
};

TextRecorder::TextRecorder(QSize size) : FSize(size), FEngine(std::make_unique<Engine>()) {}

TextRecorder::~TextRecorder() = default;

const QList<RecordedText>& TextRecorder::Texts() const {
    return FEngine->Texts;
}

QPaintEngine* TextRecorder::paintEngine() const {
    return FEngine.get();
}

// Only size, depth and a 96 dpi resolution at ratio 1 are given, so text is laid out as on a plain
// screen at that resolution.
int TextRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 1;
    }
}
