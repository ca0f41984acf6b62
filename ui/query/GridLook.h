#pragma once

#include <QRgb>
#include <QTableView>

// The look the result grid and the schema grids share.

// The light blue band of a grid's row-number column ("NN").
inline constexpr QRgb RowNumberColour = qRgb(224, 236, 254);

// A grid of rows that are read, not edited: vertical grid lines only, drawn down to the last row; rows one
// line high, selected whole and one at a time; no row header; column headers that take no clicks.
class VerticalGridView : public QTableView {
    Q_OBJECT
public:
    explicit VerticalGridView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
