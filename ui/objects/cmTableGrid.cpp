/*
 * Implements the schema-page grid and the frame around it. TDataGrid wraps a TTableGridModel and
 * adds the "NN" row-number column first. It gives Boolean columns a check-box delegate and keeps
 * the focus out of "NN". It fits column widths after each load and caps them again on each resize.
 * TCommonTableGridFrame builds the grid with a model whose cell callback calls the page's
 * GetCellText; its pages add columns, then clear and show rows around each reload.
 */
#include "ui/objects/cmTableGrid.h"

#include "platform/Skins.h"
#include "ui/tree/WholeTextCopy.h"
#include "ui/tree/vtSpTBX.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The check box of a Boolean cell.
constexpr int CheckBoxSize = 16;

// Paints a Boolean cell: its background (in the focused row the focused cell in the skin's selected look
// and the others in the focused-row colour), then a check box in the current skin, centred, checked for
// "1" and hot while the pointer is over the cell. The text itself is not drawn.
class BooleanCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        // The check state is read before the text is cleared, by comparison with BoolText(true),
        // so any text other than "1" draws unchecked.
        const bool checked = cell.text == BoolText(true);

        cell.text.clear();
        // The selection and focus flags are removed so the style draws a plain item background;
        // the focused row and cell are painted over it by hand below.
        cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (current.isValid() && current.row() == index.row()) {
            if (current.column() == index.column())
                Skins::PaintLook(*painter, option.rect, Skins::Current().Look(Skins::SkinPart::ItemSelected));
            else
                painter->fillRect(option.rect, QColor(FocusedRowColour));
        }

        QStyleOptionButton box;
        box.initFrom(widget);
        const QPoint centre = option.rect.center();
        box.rect =
            QRect(centre.x() - CheckBoxSize / 2, centre.y() - CheckBoxSize / 2, CheckBoxSize, CheckBoxSize);
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        if (option.state & QStyle::State_MouseOver) box.state |= QStyle::State_MouseOver;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

} // namespace

// --- TDataGrid --------------------------------------------------------------------------------------------

TDataGrid::TDataGrid(TTableGridModel* Model, QWidget* Parent) : VerticalGridView(Parent), FModel(Model) {
    // The grid becomes the model's parent, so the model is freed with the grid.
    FModel->setParent(this);
    setModel(FModel);
    setWordWrap(false);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    // Without hover on the viewport the delegate's option never carries State_MouseOver, and the
    // check box would not get its hot look.
    viewport()->setAttribute(Qt::WA_Hover);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    // FSizing separates the grid's own width changes from the user's: only a user resize marks the
    // column -1, and CapFittedColumns then leaves it alone.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Column, int, int) {
        // The user's width stays as set.
        if (!FSizing && Column < int(FFittedWidths.size())) FFittedWidths[size_t(Column)] = -1;
    });
    // Added in the constructor, so "NN" is column 0 before any page column.
    AddColumn(ctInteger, QStringLiteral("NN"));
}

TDataColumn& TDataGrid::AddColumn(TColumnType ColumnType, const QString& Caption) {
    TDataColumn& column = FModel->AddColumn(ColumnType, Caption);
    const int index = FModel->columnCount() - 1;
    // "NN" keeps its width; the page's columns are the user's to resize.
    horizontalHeader()->setSectionResizeMode(index,
                                             index == 0 ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (ColumnType == ctBoolean) setItemDelegateForColumn(index, new BooleanCellDelegate(this));
    return column;
}

void TDataGrid::FitColumns() {
    {
        // The rollback restores FSizing when the block ends, so resizes made while fitting do not
        // count as the user's.
        const QScopedValueRollback<bool> sizing(FSizing, true);
        AutoFitColumns(this);
    }
    FFittedWidths.clear();
    for (int column = 0; column < FModel->columnCount(); ++column)
        FFittedWidths.push_back(columnWidth(column));
    CapFittedColumns();
}

void TDataGrid::CapFittedColumns() {
    // A 600-pixel grid caps at 300: a column fitted to 800 gets 300 unless the header's minimum
    // for it is larger, and one fitted to 120 keeps 120.
    const int widest = width() / 2;
    // A grid not yet laid out has no width; capping then would shrink every column to its minimum,
    // so the resize event does it later.
    if (widest <= 0) return;
    const QScopedValueRollback<bool> sizing(FSizing, true);
    // Starts at 1 because "NN" keeps its fixed width.
    for (int column = 1; column < int(FFittedWidths.size()); ++column) {
        const int fitted = FFittedWidths[size_t(column)];
        if (fitted < 0) continue;
        const int shown = std::min(fitted, std::max(widest, MinimumColumnWidth(horizontalHeader(), column)));
        if (columnWidth(column) != shown) setColumnWidth(column, shown);
    }
}

void TDataGrid::resizeEvent(QResizeEvent* Event) {
    VerticalGridView::resizeEvent(Event);
    CapFittedColumns();
}

void TDataGrid::keyPressEvent(QKeyEvent* Event) {
    // CopyWholeText sees the key first; only keys it does not take go on to the grid's own
    // handling.
    if (!CopyWholeText(*this, Event)) VerticalGridView::keyPressEvent(Event);
}

QModelIndex TDataGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex next = QTableView::moveCursor(Action, Modifiers);
    // "NN" takes no focus: moving into it stays on the first data cell.
    if (next.isValid() && next.column() == 0 && FModel->columnCount() > 1) return next.siblingAtColumn(1);
    return next;
}

void TDataGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    if (Current.isValid() && Current.column() == 0 && FModel->columnCount() > 1) {
        // A click into "NN" focuses the first data cell of the row instead.
        selectionModel()->setCurrentIndex(Current.siblingAtColumn(1), QItemSelectionModel::NoUpdate);
        return;
    }
    QTableView::currentChanged(Current, Previous);
}

// --- TCommonTableGridFrame --------------------------------------------------------------------------------

TCommonTableGridFrame::TCommonTableGridFrame(QWidget* AOwner)
    : TCommonTableFrame(AOwner),
      View(new TDataGrid(
          new TTableGridModel([this](int Row, int Column) { return GetCellText(Row, Column); }), this)) {
    View->setObjectName(QStringLiteral("View"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(View);
}

TCommonTableGridFrame::~TCommonTableGridFrame() = default;

TDataColumn& TCommonTableGridFrame::AddColumn(TColumnType ColumnType, const QString& Caption) {
    return View->AddColumn(ColumnType, Caption);
}

void TCommonTableGridFrame::ClearRows() {
    // The row count drops to zero before the page frees its list, so the view asks no cell text of
    // records that are gone.
    View->Model()->SetRowCount(0);
}

void TCommonTableGridFrame::ShowRows(int Count, bool FocusFirst) {
    View->Model()->SetRowCount(Count);
    View->FitColumns();
    // Column 1, not 0, because "NN" never takes the focus.
    if (FocusFirst && Count > 0) View->setCurrentIndex(View->Model()->index(0, 1));
}
