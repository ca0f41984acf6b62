/*
 * Drives item views as a user would, and finds a model's child by the caption it shows.
 */
#include "support/ViewInput.h"

#include <QAbstractItemView>
#include <QTest>

void DoubleClick(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    const QPoint centre = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre);
}

QModelIndex ChildWithCaption(const QAbstractItemModel& Model, const QModelIndex& Parent,
                             const QString& Caption) {
    // Captions are compared with ==, so they must match exactly, case included. Only column 0 is
    // searched, and the first match wins.
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        const QModelIndex index = Model.index(row, 0, Parent);
        if (index.data().toString() == Caption) return index;
    }
    return QModelIndex();
}
