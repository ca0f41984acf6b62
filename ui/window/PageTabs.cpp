#include "ui/window/PageTabs.h"

#include "foundation/CellText.h"
#include "ui/dialogs/PlainToolTip.h"
#include "ui/window/cmFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOptionTab>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace TabHues {
namespace {
Source current;
} // namespace

int Next() {
    const int hue = current ? current() : int(QRandomGenerator::global()->bounded(360));
    return ((hue % 360) + 360) % 360;
}

Replace::Replace(Source source) : ScopedReplacement(current, std::move(source)) {}

} // namespace TabHues

namespace {

// Brings a fraction of the colour circle into 0..1 by one turn at most.
double Wrap(double t) {
    if (t < 0) return t + 1;
    if (t > 1) return t - 1;
    return t;
}

int ToByte(double channel) {
    return std::clamp(int(std::nearbyint(channel * 255)), 0, 255);
}

const QColor OutlineColor(0xA6, 0xCA, 0xF0);
const QColor ActiveLineColor(0xE4, 0xAF, 0x0F);
const QColor InactiveCaptionColor(50, 50, 50);
constexpr double TabDarkening = 0.9;
// A tool tip holds a long caption in lines of at most this many characters (graphemes: what a reader counts
// as one character, a letter with its marks or an emoji sequence), so all of it fits on the screen.
constexpr int ToolTipLineChars = 80;

// Text with a line break put in wherever a line would grow past Width graphemes, so no grapheme is split;
// its own line breaks stay.
QString BrokenIntoLines(const QString& Text, int Width) {
    QString lines;
    lines.reserve(Text.size() + Text.size() / Width);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, Text);
    int column = 0;
    for (qsizetype start = 0, end = graphemes.toNextBoundary(); end > 0;
         start = end, end = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(Text).sliced(start, end - start);
        const bool lineBreak = grapheme.endsWith(u'\n');
        if (column >= Width && !lineBreak) {
            lines += u'\n';
            column = 0;
        }
        lines += grapheme;
        column = lineBreak ? 0 : column + 1;
    }
    return lines;
}

} // namespace

QString TabTextOf(const QString& Caption) {
    return QString(Caption).replace(u'&', QLatin1String("&&"));
}

QString CaptionOf(const QString& TabText) {
    return QString(TabText).replace(QLatin1String("&&"), QLatin1String("&"));
}

QString TabCaptionOf(const QString& Caption) {
    if (Caption.size() <= MaxWholeCaptionChars) return Caption;
    return CutWithMark(Caption, MaxDisplayChars);
}

TColor TabHSLToColor(double Hue, double Saturation, double Lightness) {
    const double h = Wrap(Hue);
    const double s = std::clamp(Saturation, 0.0, 1.0);
    const double l = std::clamp(Lightness, 0.0, 1.0);
    if (s == 0) return RGB(ToByte(l), ToByte(l), ToByte(l));
    const double q = l > 0.5 ? l + s - l * s : l * (1 + s);
    const double p = 2 * l - q;
    const auto f = [p, q](double t) {
        t = Wrap(t);
        if (6 * t < 1) return p + (q - p) * 6 * t;
        if (2 * t < 1) return q;
        if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return RGB(ToByte(f(h + 1.0 / 3)), ToByte(f(h)), ToByte(f(h - 1.0 / 3)));
}

// --- TPageItem --------------------------------------------------------------------------------------------

TPageItem::TPageItem(QTabWidget* AOwner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PickTabColors(AOwner);
}

TPageItem::~TPageItem() = default;

void TPageItem::SetFrame(TCommonFrame* AFrame) {
    Frame = AFrame;
    AFrame->setParent(this);
    layout()->addWidget(AFrame);
}

// A hue far from the last tab's, so neighbouring new tabs never look alike. The difference is plain: 350
// and 10 are 340 apart.
void TPageItem::PickTabColors(QTabWidget* AOwner) {
    const TPageItem* previous = AOwner && AOwner->count() > 0
                                    ? qobject_cast<TPageItem*>(AOwner->widget(AOwner->count() - 1))
                                    : nullptr;
    double previousHue = 0;
    if (previous) {
        double saturation, lightness;
        RGBToHSL(previous->FColorTop, previousHue, saturation, lightness);
        previousHue *= 360;
    }
    int hue = TabHues::Next();
    while (previous && !(std::abs(hue - previousHue) > 80))
        hue = TabHues::Next();
    FColorTop = TabHSLToColor(hue / 360.0, 0.9, 0.97);
    FColorBottom = TabHSLToColor(hue / 360.0, 0.9, 0.97 - 0.2);
}

// --- TPageTabBar ------------------------------------------------------------------------------------------

TPageTabBar::TPageTabBar(QWidget* parent) : QTabBar(parent) {
    setMouseTracking(true);
    setDrawBase(false);
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (FPressedIndex == from) FPressedIndex = to;
    });
}

QFont TPageTabBar::CaptionFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

QString TPageTabBar::ShownCaption(int Index) const {
    const QFontMetrics metrics(CaptionFont());
    return metrics.elidedText(OneLineText(CaptionOf(tabText(Index))), Qt::ElideMiddle,
                              MaxCaptionChars * metrics.averageCharWidth());
}

QSize TPageTabBar::tabSizeHint(int index) const {
    // Room for the shown caption in bold, so a tab keeps its size when it becomes active; the bar measured
    // the width of the whole caption, its longest line, in the normal font. The height is the bar's own,
    // that of one line whatever the caption: the shown caption is one line.
    QSize size = QTabBar::tabSizeHint(index);
    const int shown =
        QFontMetrics(CaptionFont()).size(Qt::TextShowMnemonic, TabTextOf(ShownCaption(index))).width();
    const int measured = fontMetrics().size(Qt::TextShowMnemonic, tabText(index)).width();
    size.rwidth() += shown - measured;
    return size;
}

bool TPageTabBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A caption shown cut is the tab's tool tip, as the tab's text holds it, unless the tab has a tool
        // tip of its own.
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        const QString caption = index >= 0 ? CaptionOf(tabText(index)) : QString();
        if (index >= 0 && tabToolTip(index).isEmpty() && ShownCaption(index) != caption) {
            const QString tip = PlainToolTip(BrokenIntoLines(caption, ToolTipLineChars));
            QToolTip::showText(help->globalPos(), tip, this, tabRect(index));
            return true;
        }
    }
    return QTabBar::event(event);
}

void TPageTabBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    for (int i = 0; i < count(); ++i) {
        // The tab being dragged is shown by the bar's moving copy of it.
        if (FDragging && i == FPressedIndex) continue;
        TabDrawItem(canvas, i);
    }
}

void TPageTabBar::TabDrawItem(QPainter& Canvas, int Index) {
    const auto* control = qobject_cast<const TPageControl*>(parentWidget());
    const TPageItem* item = control ? control->Item(Index) : nullptr;
    TColor top = item ? item->FColorTop : RGB(240, 240, 240);
    TColor bottom = item ? item->FColorBottom : RGB(200, 200, 200);
    const bool checked = Index == currentIndex();
    const bool hot = Index == FHotIndex;
    if (checked) {
        top = ChangeLightness(top, TabDarkening);
        bottom = ChangeLightness(bottom, TabDarkening);
    }
    if (hot) {
        top = ChangeLightness(top, TabDarkening);
        bottom = ChangeLightness(bottom, TabDarkening);
    }
    QRect rect = tabRect(Index);
    if (!checked && !hot) rect.adjust(1, 1, -1, 0);

    Canvas.save();
    GradientFillRect(Canvas, QRectToRect(rect), top, bottom, 0, 255);
    Canvas.setPen(OutlineColor);
    Canvas.drawLine(rect.bottomLeft(), rect.topLeft());
    Canvas.drawLine(rect.topLeft(), rect.topRight());
    Canvas.drawLine(rect.topRight(), rect.bottomRight());
    if (checked) Canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 3), ActiveLineColor);

    QStyleOptionTab option;
    initStyleOption(&option, Index);
    option.state &= ~QStyle::State_HasFocus;
    option.palette.setColor(QPalette::WindowText, checked ? QColor(Qt::black) : InactiveCaptionColor);
    option.text = TabTextOf(ShownCaption(Index));
    QFont caption = font();
    caption.setBold(checked);
    Canvas.setFont(caption);
    style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &Canvas, this);
    Canvas.restore();
}

void TPageTabBar::SetHotIndex(int Index) {
    if (Index == FHotIndex) return;
    FHotIndex = Index;
    update();
}

void TPageTabBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && FPressedIndex >= 0 && isMovable() &&
        (pos - FPressPos).manhattanLength() > QApplication::startDragDistance())
        FDragging = true;
    SetHotIndex(tabAt(pos));
    QTabBar::mouseMoveEvent(event);
}

void TPageTabBar::mousePressEvent(QMouseEvent* event) {
    FPressPos = event->position().toPoint();
    FPressedIndex = event->button() == Qt::LeftButton ? tabAt(FPressPos) : -1;
    QTabBar::mousePressEvent(event);
}

void TPageTabBar::mouseReleaseEvent(QMouseEvent* event) {
    QTabBar::mouseReleaseEvent(event);
    FDragging = false;
    FPressedIndex = -1;
    update();
}

void TPageTabBar::leaveEvent(QEvent* event) {
    SetHotIndex(-1);
    QTabBar::leaveEvent(event);
}

// --- TPageControl -----------------------------------------------------------------------------------------

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TPageTabBar(this));
    setTabsClosable(true);
    setMovable(true);
    setDocumentMode(true);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    tabBar()->setExpanding(false);
}

TPageItem* TPageControl::Item(int Index) const {
    return Index >= 0 && Index < count() ? qobject_cast<TPageItem*>(widget(Index)) : nullptr;
}
