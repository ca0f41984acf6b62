#include "ui/tree/vtSpTBX.h"

#include "ui/dialogs/RedrawLock.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemDelegate>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <typeinfo>

namespace {

// Caption margins inside a header section.
constexpr int CaptionWidthExtra = 20;
// The narrowest a user may make a column.
constexpr int MinimumSectionSize = 10;

QHeaderView* ColumnHeader(const QAbstractItemView* tree) {
    if (auto* treeView = qobject_cast<const QTreeView*>(tree)) return treeView->header();
    if (auto* tableView = qobject_cast<const QTableView*>(tree)) return tableView->horizontalHeader();
    return nullptr;
}

bool IsTreeControl(const QWidget* widget) {
    return qobject_cast<const QTreeView*>(widget) || qobject_cast<const QTableView*>(widget);
}

bool IsFocusedRow(const QAbstractItemView* tree, const QModelIndex& index) {
    const QModelIndex current = tree->currentIndex();
    return current.isValid() && index.row() == current.row() && index.parent() == current.parent() &&
           index.model() == current.model();
}

int TextMargin(const QStyle* style, const QWidget* widget) {
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Where a cell-select tree shows the selected look: behind the cell's text and the text's margins, at the
// side the text is aligned to.
QRect TextBackground(const QStyle* style, const QWidget* widget, const QStyleOptionViewItem& cell) {
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const int width = qMin(text.width(), QFontMetrics(cell.font).horizontalAdvance(cell.text) +
                                             2 * TextMargin(style, widget));
    return QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignHorizontal_Mask,
                               QSize(width, text.height()), text);
}

// Header sections painted in the skin, and wide enough for their captions whenever they are fitted to
// their contents.
class SkinnedHeaderStyle : public QProxyStyle {
public:
    SkinnedHeaderStyle() : QProxyStyle(Skins::CreateStyle()) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_Header) {
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                TVTHelper::Instance().TreeHeaderDraw(*painter, *header);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_HeaderSection) {
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // The caption in the header's own font (Qt measures it bold) and its margins; the skinned
                // section draws no sort mark to make room for.
                const QFontMetrics metrics = widget ? widget->fontMetrics() : header->fontMetrics;
                result.setWidth(metrics.horizontalAdvance(header->text) + CaptionWidthExtra);
                result.setHeight(metrics.height() + 6);
            }
        }
        return result;
    }
};

// Paints the focused row of its view through TVTHelper; every other row as a plain delegate does.
class FocusedRowDelegate : public QStyledItemDelegate {
public:
    explicit FocusedRowDelegate(QAbstractItemView* tree) : QStyledItemDelegate(tree), FTree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        RefreshAfterFocusMove();
        if (!IsFocusedRow(FTree, index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        TVTHelper& helper = TVTHelper::Instance();
        if (IsCellSelect(FTree)) {
            // The cell's own background, without its selection; the helper paints the rest.
            const QWidget* widget = cell.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        } else {
            helper.TreeBeforeItemErase(FTree, *painter, index, cell.rect);
        }
        helper.TreeAfterCellPaint(FTree, *painter, index, cell);
    }

private:
    // Qt repaints only the cells whose focus changed; the rest of the old and the new focused row change
    // their look too, so the whole view is repainted once when the focused row has moved.
    void RefreshAfterFocusMove() const {
        const QModelIndex current = FTree->currentIndex();
        const QModelIndex row = current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
        if (row != FPaintedRow) {
            FPaintedRow = row;
            FTree->viewport()->update();
        }
    }

    QAbstractItemView* FTree;
    mutable QPersistentModelIndex FPaintedRow;
};

bool DrawsItemsItself(const QAbstractItemView* tree) {
    const QAbstractItemDelegate* delegate = tree->itemDelegate();
    if (!delegate) return false;
    // Any class of its own counts, with or without a meta-object of its own.
    const std::type_info& kind = typeid(*delegate);
    return kind != typeid(QStyledItemDelegate) && kind != typeid(QItemDelegate);
}

} // namespace

TVTHelper& TVTHelper::Instance() {
    static TVTHelper helper;
    return helper;
}

QStyle* TVTHelper::HeaderStyle() {
    if (!FHeaderStyle) {
        auto* style = new SkinnedHeaderStyle;
        // Freed with the application, after the windows that use it.
        style->setParent(QCoreApplication::instance());
        FHeaderStyle = style;
        FSkinChange = Skins::OnChange([this] {
            if (auto* proxy = qobject_cast<QProxyStyle*>(FHeaderStyle.data()))
                proxy->setBaseStyle(Skins::CreateStyle());
        });
    }
    return FHeaderStyle;
}

void TVTHelper::TreeAfterAutoFitColumns(QHeaderView* Sender) {
    const RedrawLock suspended(Sender);
    for (int column = 0; column < Sender->count(); ++column) {
        const int minimum = MinimumColumnWidth(Sender, column);
        if (Sender->sectionSize(column) < minimum) Sender->resizeSection(column, minimum);
    }
}

void TVTHelper::TreeHeaderDraw(QPainter& HeaderCanvas, const QStyleOptionHeader& Column) {
    const bool pressed = Column.state & QStyle::State_Sunken;
    const bool hover = Column.state & QStyle::State_MouseOver;
    const Skins::SkinLook& look = Skins::Current().Look(pressed ? Skins::SkinPart::ButtonPressed
                                                        : hover ? Skins::SkinPart::ButtonHot
                                                                : Skins::SkinPart::ButtonNormal);
    Skins::PaintLook(HeaderCanvas, Column.rect, look);
    const QRect caption = Column.rect.adjusted(2 + 2, 1, -2, -1);
    HeaderCanvas.save();
    HeaderCanvas.setPen(look.Text);
    HeaderCanvas.setClipRect(caption);
    HeaderCanvas.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Column.text);
    HeaderCanvas.restore();
}

void TVTHelper::TreeBeforeItemErase(QAbstractItemView* Sender, QPainter& TargetCanvas,
                                    const QModelIndex& Node, const QRect& ItemRect) {
    if (!IsFocusedRow(Sender, Node)) return;
    const QColor colour =
        IsCellSelect(Sender) ? Sender->palette().color(QPalette::Base) : QColor(FocusedRowColour);
    TargetCanvas.fillRect(ItemRect, colour);
}

void TVTHelper::TreeAfterCellPaint(QAbstractItemView* Sender, QPainter& TargetCanvas, const QModelIndex& Node,
                                   const QStyleOptionViewItem& Cell) {
    if (!IsFocusedRow(Sender, Node)) return;
    const QWidget* widget = Cell.widget ? Cell.widget : Sender;
    const QStyle* style = widget->style();
    const Skins::SkinLook& selected = Skins::Current().Look(Skins::SkinPart::ItemSelected);
    TargetCanvas.save();
    if (IsCellSelect(Sender))
        Skins::PaintLook(TargetCanvas, TextBackground(style, widget, Cell), selected);
    else if (Node.column() == Sender->currentIndex().column())
        Skins::PaintLook(TargetCanvas, Cell.rect, selected);
    else
        TargetCanvas.fillRect(Cell.rect, QColor(FocusedRowColour));

    // The style draws the check box, the icon and the text over the new background, where it draws them on
    // every other row: a column fitted to its texts shows the focused row's whole too.
    QStyleOptionViewItem item(Cell);
    item.backgroundBrush = Qt::NoBrush;
    item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (!Node.data(Qt::ForegroundRole).isValid()) item.palette.setColor(QPalette::Text, Qt::black);
    style->drawControl(QStyle::CE_ItemViewItem, &item, &TargetCanvas, widget);
    TargetCanvas.restore();
}

bool IsCellSelect(const QAbstractItemView* Tree) {
    return Tree->selectionBehavior() != QAbstractItemView::SelectRows;
}

int MinimumColumnWidth(const QHeaderView* Header, int Column) {
    const QAbstractItemModel* model = Header->model();
    const QString caption =
        model ? model->headerData(Column, Header->orientation(), Qt::DisplayRole).toString() : QString();
    return Header->fontMetrics().horizontalAdvance(caption) + CaptionWidthExtra;
}

void AutoFitColumns(QAbstractItemView* Tree) {
    if (auto* treeView = qobject_cast<QTreeView*>(Tree)) {
        for (int column = 0; column < treeView->header()->count(); ++column)
            treeView->resizeColumnToContents(column);
    } else if (auto* tableView = qobject_cast<QTableView*>(Tree)) {
        tableView->resizeColumnsToContents();
    }
    if (QHeaderView* header = ColumnHeader(Tree)) TVTHelper::Instance().TreeAfterAutoFitColumns(header);
}

void SkinVirtualTree(QAbstractItemView* Tree) {
    TVTHelper& helper = TVTHelper::Instance();
    if (QHeaderView* header = ColumnHeader(Tree)) {
        header->setStyle(helper.HeaderStyle());
        header->setAttribute(Qt::WA_Hover);
        // A column may be as narrow as its fit makes it, not only as wide as the font's widest letter.
        header->setMinimumSectionSize(MinimumSectionSize);
    }
    if (!dynamic_cast<FocusedRowDelegate*>(Tree->itemDelegate()) && !DrawsItemsItself(Tree))
        Tree->setItemDelegate(new FocusedRowDelegate(Tree));
}

void SkinVirtualTrees(QWidget* Control) {
    for (QObject* child : Control->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        if (IsTreeControl(widget))
            SkinVirtualTree(static_cast<QAbstractItemView*>(widget));
        else
            SkinVirtualTrees(widget);
    }
}
