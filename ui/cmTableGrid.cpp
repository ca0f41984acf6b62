/*
 * Builds the read-only schema grids. TTableGridModel holds only the column list and a row count,
 * and asks the page for each cell's text through a callback while painting. TDataGrid shows the
 * model with its row-number column "NN", draws Boolean cells through BooleanCellDelegate, and
 * keeps the focus off "NN". TCommonTableGridFrame puts one grid in a margin-free layout and routes
 * the model's callback to the page's GetCellText. ClearRows and ShowRows bracket each reload.
 */
#include "ui/cmTableGrid.h"

#include "platform/Skins.h"
#include "ui/CellText.h"
#include "ui/vtSpTBX.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The light blue band of the row numbers.
const QColor RowNumberColour(224, 236, 254);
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
        // initStyleOption fills in the cell's text and state from the model; the text is read
        // first to decide the check mark and then cleared.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        const QModelIndex current = view ? view->currentIndex() : QModelIndex();
        const bool checked = cell.text == BoolText(true);

        cell.text.clear();
        // Selected and focus states are removed, so the style draws only the plain background; the
        // focused row's look is painted over it below.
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
        // Centres a 16×16 box; e.g. a cell at (0,0) of 100×20 has its centre at (49,9), so the box
        // starts at (41,1).
        box.rect =
            QRect(centre.x() - CheckBoxSize / 2, centre.y() - CheckBoxSize / 2, CheckBoxSize, CheckBoxSize);
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        if (option.state & QStyle::State_MouseOver) box.state |= QStyle::State_MouseOver;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

} // namespace

QString BoolText(bool Value) {
    // Boolean cells are compared against this text, so the delegate checks a box only for exactly
    // "1".
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

// --- TTableGridModel --------------------------------------------------------------------------------------

TTableGridModel::TTableGridModel(TCellText CellText, QObject* Parent)
    : QAbstractTableModel(Parent), FCellText(std::move(CellText)) {}

TTableGridModel::~TTableGridModel() = default;

TDataColumn& TTableGridModel::AddColumn(TColumnType ColumnType, const QString& Caption) {
    const int index = int(FColumns.size());
    // The insert notification lets an attached view add the header section before the column is
    // used.
    beginInsertColumns(QModelIndex(), index, index);
    FColumns.push_back(TDataColumn{Caption, ColumnType, 0});
    endInsertColumns();
    // The reference points into the vector, so it is valid only until the next AddColumn.
    return FColumns.back();
}

void TTableGridModel::SetRowCount(int Count) {
    // A reset, not row inserts: views drop their current index and selection, and every cell is
    // asked again.
    beginResetModel();
    FRowCount = Count;
    endResetModel();
}

int TTableGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : FRowCount;
}

int TTableGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TTableGridModel::data(const QModelIndex& Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TDataColumn& column = Column(Index.column());
    switch (Role) {
    case Qt::DisplayRole:
        // Column 0 shows the row number counted from 1; other columns go through OneLineText, so a
        // multi-line value stays on one grid line.
        return Index.column() == 0 ? QString::number(Index.row() + 1)
                                   : OneLineText(FCellText(Index.row(), Index.column()));
    case Qt::TextAlignmentRole:
        // "NN" is ctInteger, so row numbers are also right-aligned.
        return column.ColumnType == ctInteger ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        return Index.column() == 0 ? QVariant(RowNumberColour) : QVariant();
    default:
        return {};
    }
}

QVariant TTableGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // Only horizontal captions exist; the vertical header is hidden by TDataGrid.
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= int(FColumns.size())) return {};
    if (Role == Qt::DisplayRole) return Column(Section).Caption;
    return {};
}

Qt::ItemFlags TTableGridModel::flags(const QModelIndex& Index) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // Cells are never editable; selection is allowed so that whole rows can be highlighted.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// --- TDataGrid --------------------------------------------------------------------------------------------

TDataGrid::TDataGrid(TTableGridModel* Model, QWidget* Parent) : QTableView(Parent), FModel(Model) {
    // The grid becomes the model's parent and so deletes it.
    FModel->setParent(this);
    setModel(FModel);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Added in the constructor, so "NN" is always column 0 and every page column starts at 1.
    AddColumn(ctInteger, QStringLiteral("NN"));
}

TDataColumn& TDataGrid::AddColumn(TColumnType ColumnType, const QString& Caption) {
    TDataColumn& column = FModel->AddColumn(ColumnType, Caption);
    const int index = FModel->columnCount() - 1;
    // "NN" keeps its width; the page's columns are the user's to resize.
    horizontalHeader()->setSectionResizeMode(index,
                                             index == 0 ? QHeaderView::Fixed : QHeaderView::Interactive);
    // The delegate is parented to the grid, which deletes it.
    if (ColumnType == ctBoolean) setItemDelegateForColumn(index, new BooleanCellDelegate(this));
    return column;
}

void TDataGrid::paintEvent(QPaintEvent* Event) {
    QTableView::paintEvent(Event);
    // Vertical grid lines only, down to the last row.
    const int rows = FModel->rowCount();
    if (rows == 0) return;
    // The lines stop at the last row's bottom edge; e.g. three rows of 20 pixels from the top end
    // at 59, leaving empty space below unlined.
    const int bottom = rowViewportPosition(rows - 1) + rowHeight(rows - 1) - 1;
    QPainter painter(viewport());
    painter.setPen(QColor::fromRgb(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this))));
    for (int column = 0; column < FModel->columnCount(); ++column) {
        // Each line is drawn on the column's rightmost pixel.
        const int right = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(right, 0, right, bottom);
    }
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
    // The lambda captures this and calls the virtual GetCellText only when the grid asks for cell
    // text, which first happens once the page has rows.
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
    View->Model()->SetRowCount(0);
}

void TCommonTableGridFrame::ShowRows(int Count, bool FocusFirst) {
    // The fit runs after the rows are set, so it measures the new texts.
    View->Model()->SetRowCount(Count);
    AutoFitColumns(View);
    // Focuses column 1, the first data cell, because "NN" takes no focus.
    if (FocusFirst && Count > 0) View->setCurrentIndex(View->Model()->index(0, 1));
}
