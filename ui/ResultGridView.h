#pragma once

#include "ui/GridLook.h"

#include <functional>

// The result grid's view. Its first column ("NN") is shown by a second view laid over it, which stays in
// place when the others scroll sideways; both views share the model and the selection. The other columns
// can be dragged into another order.
class ResultGridView : public VerticalGridView {
    Q_OBJECT
public:
    // FitRows: fitting a column to its contents reads at most this many rows at each end of the grid.
    ResultGridView(QWidget* Parent, int FitRows);

    // The view laid over the first column.
    QTableView* Fixed() const { return FFixed; }
    // Runs on the copy key in place of the view's own copy, which would take the shown text.
    std::function<void()> OnCopy;

    void setModel(QAbstractItemModel* Model) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    int sizeHintForColumn(int Column) const override;
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void updateGeometries() override;

private:
    int FixedWidth() const;
    void ShowFixedColumnOnly();
    void UpdateFixedGeometry();

    VerticalGridView* FFixed;
    int FFitRows;
};
