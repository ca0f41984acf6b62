#pragma once

#include <QTableView>

// A grid of rows that are read, not edited: vertical grid lines only, drawn down to the last row; rows one
// line high, selected whole and one at a time; no row header; column headers that take no clicks.
class VerticalGridView : public QTableView {
    Q_OBJECT
public:
    explicit VerticalGridView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
