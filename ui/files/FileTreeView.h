#pragma once

#include <QTreeView>

// The folder tree of the file browser: reports a double click with the left button on an item. When the
// focused item stops being listed, nothing is focused after it: the focus never passes to an item nobody
// chose.
class FileTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

    void setModel(QAbstractItemModel* model) override;

signals:
    void leftDoubleClicked();
    // The focused item went away within a layout change, which the selection model does not report.
    void focusLost();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    QMetaObject::Connection FLayoutAboutToChange;
    QMetaObject::Connection FLayoutChanged;
    bool FFocusBeforeLayout = false;
};
