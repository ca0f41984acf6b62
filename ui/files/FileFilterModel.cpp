#include "ui/files/FileFilterModel.h"

#include <QFileSystemModel>

QDir::Filters ListingFilter(bool hiddenListed) {
    QDir::Filters filter = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
    if (hiddenListed) filter |= QDir::Hidden;
    return filter;
}

void SetHiddenListed(QFileSystemModel& files, bool listed) {
    files.setFilter(ListingFilter(listed));
    // Sorting applies the new filter to every listed folder now rather than at the model's next sort; the
    // rows come and go within one layout change, so open folders stay open and a filtering model over it
    // lists again too.
    files.sort(0, Qt::AscendingOrder);
}

FileFilterModel::FileFilterModel(Predicate accepts, QObject* parent)
    : QSortFilterProxyModel(parent), FAccepts(std::move(accepts)) {}

bool FileFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return FAccepts(sourceModel()->index(sourceRow, 0, sourceParent));
}
