#pragma once

#include <QModelIndex>

class QAbstractItemModel;
class QAbstractItemView;
class QString;

// What a left double click on the item delivers, as a user gives it: the item scrolled into view, a click,
// then the double click and its release.
void DoubleClick(QAbstractItemView* view, const QModelIndex& index);

// The first child of Parent in the model's first column that shows Caption; invalid when none does.
QModelIndex ChildWithCaption(const QAbstractItemModel& Model, const QModelIndex& Parent,
                             const QString& Caption);
