#pragma once

#include "ui/query/VerticalGridView.h"

#include <functional>

// The result grid's view. Its first column ("NN") is shown by a second view laid over it, which stays in
// place when the others scroll sideways; both views share the model and the selection. The other columns
// can be dragged into another order.
class ResultGridView : public VerticalGridView {
    Q_OBJECT
public:
    explicit ResultGridView(QWidget* parent);

    // The view laid over the first column.
    QTableView* Fixed() const { return FFixed; }
    // Runs on the copy key in place of the view's own copy, which would take the shown text.
    std::function<void()> OnCopy;

    void setModel(QAbstractItemModel* model) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    int FixedWidth() const;
    void ShowFixedColumnOnly();
    void UpdateFixedGeometry();

    VerticalGridView* FFixed;
};
