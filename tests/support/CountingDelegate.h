#pragma once

#include <QStyledItemDelegate>

// A plain delegate that counts the cells it is asked to measure, to tell how much fitting a column costs.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++Measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int Measured = 0;
};
