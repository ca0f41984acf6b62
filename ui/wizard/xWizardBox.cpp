#include "ui/wizard/xWizardBox.h"

#include "foundation/AppErrors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

void PaintPanelLook(QPainter& Painter, const QRect& Rect) {
    const Skins::Skin& skin = Skins::Current();
    Skins::SkinLook look;
    look.BodyTop = skin.Palette.color(QPalette::Active, QPalette::Window);
    look.BorderOuterTopLeft = skin.Look(Skins::SkinPart::ButtonNormal).BorderOuterTopLeft;
    look.BorderOuterBottomRight = look.BorderOuterTopLeft;
    Skins::PaintLook(Painter, Rect, look);
}

void TWizardPages::Insert(int Index, const QString& Text, void* Object) {
    FEntries.insert(FEntries.begin() + Index, TEntry{Text, Object});
}

int TWizardPages::IndexOfObject(const void* Object) const {
    for (int i = 0; i < Count(); ++i)
        if (FEntries[i].Object == Object) return i;
    return -1;
}

int TWizardPages::IndexOf(const QString& Text) const {
    for (int i = 0; i < Count(); ++i)
        if (FEntries[i].Text.compare(Text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {

// The group an entry belongs to, as the prefix its pages' texts begin with: the text up to its first "\"
// followed by "\" (the whole text followed by "\" when it has none).
QString GroupPrefix(const QString& Text) {
    const qsizetype slash = Text.indexOf(u'\\');
    return (slash < 0 ? Text : Text.left(slash)) + u'\\';
}

// Copies Rect of Picture onto the same place of the canvas.
void CopyRect(QPainter& Canvas, const QPixmap& Picture, const QRect& Rect) {
    Canvas.save();
    Canvas.setClipRect(Rect);
    Canvas.drawPixmap(0, 0, Picture);
    Canvas.restore();
}

} // namespace

TxWizardBox::TxWizardBox(QWidget* Owner) : QWidget(Owner) {
    setObjectName(QStringLiteral("PageBox"));
    // The picture covers the whole control: nothing is erased before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FSkinChange = Skins::OnChange([this] { SetPageIndex(FPageIndex); });
}

TxWizardBox::~TxWizardBox() = default;

bool TxWizardBox::IsGroupRow(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FPageProp.size()) && FPageProp[Index];
}

bool TxWizardBox::StandsForNextPage(int Index) const {
    return IsGroupRow(Index) && !FPages.Objects(Index);
}

void TxWizardBox::SetPageIndex(int Value) {
    FPageIndex = Value;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (FBitmap.size() != pixels) {
        // A new size keeps what was drawn so far; the part that is new shows the panel.
        QPixmap resized(pixels);
        resized.setDevicePixelRatio(ratio);
        QPainter canvas(&resized);
        PaintPanelLook(canvas, rect());
        if (!FBitmap.isNull()) canvas.drawPixmap(0, 0, FBitmap);
        canvas.end();
        FBitmap = resized;
    }
    DrawPages();
    update();
}

void TxWizardBox::GroupPages() {
    FPageProp.clear();
    QString lastGroup;
    for (int i = 0; i < FPages.Count(); ++i) {
        FPageProp.push_back(false);
        const QString text = FPages.Strings(i);
        const qsizetype slash = text.indexOf(u'\\');
        if (slash < 0) continue;
        const QString group = text.left(slash);
        if (group == lastGroup) continue;
        lastGroup = group;
        const int found = FPages.IndexOf(group);
        if (found < 0) {
            // A row of its own for the group, in front of its first page; the page is visited next.
            FPages.Insert(i, group);
            FPageProp.back() = true;
            if (FPageIndex >= i) ++FPageIndex;
        } else if (found < i) {
            FPageProp[found] = true;
        }
    }
}

void TxWizardBox::DrawPages() {
    if (FBitmap.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    FBackground = QPixmap(FBitmap.size());
    FBackground.setDevicePixelRatio(ratio);
    QPainter background(&FBackground);
    PaintPanelLook(background, rect());
    background.end();
    if (FPageIndex < 0) return;

    GroupPages();
    if (StandsForNextPage(FPageIndex)) ++FPageIndex;
    const QString activeGroup =
        GroupPrefix(FPageIndex < FPages.Count() ? FPages.Strings(FPageIndex) : QString());

    QPainter canvas(&FBitmap);
    canvas.setFont(font());
    FIndexes.clear();
    canvas.drawPixmap(0, 0, FBackground);
    Skins::PaintLook(canvas, rect(), Skins::Current().Look(Skins::SkinPart::ButtonNormal));
    for (int i = 0; i < FPages.Count(); ++i) {
        const QString& text = FPages.Strings(i);
        if (text.contains(u'\\') && !text.startsWith(activeGroup)) continue;
        DrawRow(canvas, i, static_cast<int>(FIndexes.size()), activeGroup);
        FIndexes.append(i);
    }
}

void TxWizardBox::DrawRow(QPainter& Canvas, int Index, int Row, const QString& ActiveGroup) {
    QString text = FPages.Strings(Index);
    const bool inGroup = text.contains(u'\\');
    if (inGroup) text = text.mid(text.indexOf(u'\\') + 1);
    const int top = TopMargin + RowHeight * Row;
    const int left = TextLeft + (inGroup ? GroupIndent : 0);
    const QRect textRect(left, top, width() - 1 - left, RowHeight);

    QFont rowFont = font();
    QColor colour = FInactiveFontColor;
    if (Index == FPageIndex) {
        // The current row shows the panel, like the pages, and runs into the page area on the right.
        CopyRect(Canvas, FBackground,
                 QRect(QPoint(left - 8, top + 1), QPoint(width() - 1, top + RowHeight - 2)));
        rowFont.setBold(true);
        rowFont.setUnderline(true);
        colour = FActiveFontColor;
    } else if (IsGroupRow(Index)) {
        rowFont.setBold(true);
    }

    Canvas.save();
    Canvas.setFont(rowFont);
    Canvas.setPen(colour);
    Canvas.setClipRect(textRect);
    // No accelerator: an "&" is shown as it stands.
    Canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    Canvas.restore();

    if (!IsGroupRow(Index)) return;
    const int x = left + QFontMetrics(rowFont).horizontalAdvance(text) + 8;
    const int y = top + RowHeight / 2;
    const QPolygon triangle = text + u'\\' == ActiveGroup
                                  ? QPolygon({QPoint(x - 4, y), QPoint(x + 4, y), QPoint(x, y + 4)})
                                  : QPolygon({QPoint(x, y - 4), QPoint(x, y + 4), QPoint(x + 4, y)});
    Canvas.save();
    Canvas.setPen(colour);
    Canvas.setBrush(colour);
    Canvas.drawPolygon(triangle);
    Canvas.restore();
}

void TxWizardBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, FBitmap);
}

void TxWizardBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SetPageIndex(FPageIndex);
}

void TxWizardBox::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const int y = qRound(event->position().y());
    AppErrors::Guard([this, y] { Click(y); });
}

void TxWizardBox::Click(int Y) {
    // The margin above the first row counts as the first row: the quotient is rounded toward zero.
    const int row = (Y - TopMargin) / RowHeight;
    if (row < 0 || row >= FIndexes.size()) return;
    const int entry = FIndexes[row];
    if (entry == FPageIndex) return;
    const int newIndex = StandsForNextPage(entry) ? entry + 1 : entry;
    bool allow = true;
    if (OnChanging) OnChanging(this, FPageIndex, newIndex, allow);
    if (!allow) return;
    SetPageIndex(newIndex);
    if (OnChange) OnChange(this);
}
