#pragma once

class QAbstractItemView;
class QModelIndex;

// What a left double click on the item delivers, as a user gives it: the item scrolled into view, a click,
// then the double click and its release.
void DoubleClick(QAbstractItemView* view, const QModelIndex& index);
