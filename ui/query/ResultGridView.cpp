/*
 * Keeps the row-number column in place by laying a second VerticalGridView, FFixed, over the left
 * edge of this view. Both views share the model and the selection model, their vertical scroll
 * bars move each other, and the overlay hides every column but 0 at the main view's column-0 width
 * and header height. The overlay's geometry is set again after each resize, geometry update and
 * column-0 resize, and the cursor and scroll overrides keep the current cell out from under it.
 */
#include "ui/query/ResultGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

ResultGridView::ResultGridView(QWidget* parent)
    : VerticalGridView(parent), FFixed(new VerticalGridView(this)) {
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    horizontalHeader()->setSectionsMovable(true);
    // Column 0 cannot be dragged away from the left edge, where the overlay covers it.
    horizontalHeader()->setFirstSectionMovable(false);

    // The overlay takes no focus, so keys and the current cell stay with the main view.
    FFixed->setFocusPolicy(Qt::NoFocus);
    FFixed->setVerticalScrollMode(ScrollPerPixel);
    FFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FFixed->setContextMenuPolicy(Qt::NoContextMenu);
    // The viewport goes beneath the overlay so the overlay paints over column 0.
    viewport()->stackUnder(FFixed);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            FFixed->setColumnWidth(0, size);
            UpdateFixedGeometry();
        }
    });
    // The link runs both ways; setting a scroll bar to its current value emits no change, so the
    // two do not call each other without end.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, FFixed->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(FFixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void ResultGridView::setModel(QAbstractItemModel* model) {
    VerticalGridView::setModel(model);
    FFixed->setModel(model);
    // Comes after both setModel calls, since setting a model gives a view a new selection model;
    // sharing it makes a row selected in one show selected in both.
    FFixed->setSelectionModel(selectionModel());
    // A reset can change the number of columns, so the overlay's hidden columns and width are set
    // again.
    connect(model, &QAbstractItemModel::modelReset, this, &ResultGridView::ShowFixedColumnOnly);
    ShowFixedColumnOnly();
}

// Keeps a cell that the cursor moves to out from under the fixed column.
QModelIndex ResultGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = VerticalGridView::moveCursor(action, modifiers);
    if (action == MoveLeft && current.column() > 0) {
        // The pixels of the cell lying under the overlay: with FixedWidth 40 and the cell's left
        // edge at 25, the view scrolls 15 pixels left.
        const int hidden = FixedWidth() - visualRect(current).left();
        if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
    return current;
}

void ResultGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The fixed column is always in sight: only the rows scroll to it.
    const int sideways = horizontalScrollBar()->value();
    VerticalGridView::scrollTo(index, hint);
    // Restores the sideways position the base scroll changed, since column 0 is always under the
    // overlay.
    if (index.column() == 0) horizontalScrollBar()->setValue(sideways);
}

void ResultGridView::keyPressEvent(QKeyEvent* event) {
    // Without OnCopy the view's own copy runs.
    if (event->matches(QKeySequence::Copy) && OnCopy) {
        OnCopy();
        event->accept();
        return;
    }
    VerticalGridView::keyPressEvent(event);
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
    VerticalGridView::resizeEvent(event);
    UpdateFixedGeometry();
}

void ResultGridView::updateGeometries() {
    VerticalGridView::updateGeometries();
    UpdateFixedGeometry();
}

int ResultGridView::FixedWidth() const {
    // Zero with no model or no columns, so the overlay then takes no width.
    return model() && model()->columnCount() > 0 ? columnWidth(0) : 0;
}

void ResultGridView::ShowFixedColumnOnly() {
    const int columns = model()->columnCount();
    for (int column = 1; column < columns; ++column)
        FFixed->setColumnHidden(column, true);
    if (columns > 0) FFixed->setColumnWidth(0, columnWidth(0));
    FFixed->setVisible(columns > 0);
    UpdateFixedGeometry();
}

void ResultGridView::UpdateFixedGeometry() {
    FFixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    FFixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Placed inside the frame, as wide as column 0 and as tall as the viewport plus the header, as
    // the overlay draws its own header above its rows.
    FFixed->setGeometry(frameWidth(), frameWidth(), FixedWidth(),
                        viewport()->height() + horizontalHeader()->height());
    // Geometry changes can shift the main view's scroll range, so the overlay takes its vertical
    // position again.
    FFixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
}
