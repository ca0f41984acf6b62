#pragma once

#include <QTableView>

// A grid of rows that are read, not edited: vertical grid lines only, drawn down to the last row; rows one
// line high, selected whole and one at a time; no row header; column headers that take no clicks.
//
// Fitted to its contents, a column is as wide as its widest cell over every row; over a model of plain text
// cells, the widths of most texts are summed from their characters', and only the others are laid out.
class VerticalGridView : public QTableView {
    Q_OBJECT
public:
    explicit VerticalGridView(QWidget* parent);

    int sizeHintForColumn(int column) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
