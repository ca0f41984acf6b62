#include "ui/files/FileTreeView.h"

#include <QMouseEvent>

void FileTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit leftDoubleClicked();
}

void FileTreeView::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    disconnect(FLayoutAboutToChange);
    disconnect(FLayoutChanged);
    QTreeView::setModel(model);
    if (!model) return;
    FLayoutAboutToChange = connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                   [this] { FFocusBeforeLayout = currentIndex().isValid(); });
    FLayoutChanged = connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!FFocusBeforeLayout || currentIndex().isValid()) return;
        FFocusBeforeLayout = false;
        selectionModel()->clearSelection();
        emit focusLost();
    });
}

void FileTreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The base view would focus a neighbour (or the folder) of a removed focused row; clearing first leaves
    // it nothing to move. A focused item below a removed row goes with it.
    for (QModelIndex item = currentIndex(); item.isValid(); item = item.parent())
        if (item.parent() == parent && item.row() >= start && item.row() <= end) {
            selectionModel()->clear();
            break;
        }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}
