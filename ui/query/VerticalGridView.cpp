/*
 * Sets up a grid that selects one whole row, with no grid, no row header, rows of the font height
 * plus 4 and static column headers. paintEvent then draws only the vertical lines between the
 * shown columns, down to the last row; sizeHintForColumn measures PlainTextCells models with
 * WidestCellWidth.
 */
#include "ui/query/VerticalGridView.h"

#include "ui/tree/ColumnFit.h"

#include <QHeaderView>
#include <QPainter>

VerticalGridView::VerticalGridView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
}

int VerticalGridView::sizeHintForColumn(int column) const {
    // A model that is not PlainTextCells is measured by Qt; otherwise the widest cell text is
    // measured, plus one pixel when the grid is on.
    if (!dynamic_cast<const PlainTextCells*>(model())) return QTableView::sizeHintForColumn(column);
    if (column < 0 || column >= model()->columnCount()) return -1;
    ensurePolished();
    return WidestCellWidth(*this, column) + (showGrid() ? 1 : 0);
}

void VerticalGridView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() == 0) return;
    const int lastRow = model()->rowCount() - 1;
    // The lines stop at the last row's lower edge or the viewport's, whichever is higher: three
    // rows of 20 pixels from the top give 59.
    const int bottom = qMin(viewport()->height(), rowViewportPosition(lastRow) + rowHeight(lastRow)) - 1;
    QPainter painter(viewport());
    painter.setPen(QColor::fromRgb(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this))));
    // In the order shown: the user may have moved columns, and a hidden one has no line.
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        // The last pixel of the column; a line outside the viewport is skipped.
        const int right = columnViewportPosition(column) + columnWidth(column) - 1;
        if (right >= 0 && right < viewport()->width()) painter.drawLine(right, 0, right, bottom);
    }
}
