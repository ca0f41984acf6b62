#pragma once

#include <QDir>
#include <QSortFilterProxyModel>
#include <functional>

class QFileSystemModel;

// The file system as the browser lists it: the file system model leaves hidden entries out unless told
// otherwise, and the filtering model over it leaves out the rows its rule refuses.

// The entries the file system model lists: folders and files, hidden ones only when hiddenListed.
QDir::Filters ListingFilter(bool hiddenListed);
// Lists hidden entries (dot names) or leaves them out, in every folder already listed as well as later.
void SetHiddenListed(QFileSystemModel& files, bool listed);

// The file system model as the browser shows it: rows the predicate refuses are left out. Relist applies
// a changed rule at once; open folders stay open.
class FileFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using Predicate = std::function<bool(const QModelIndex& sourceIndex)>;

    FileFilterModel(Predicate accepts, QObject* parent);

    void Relist() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Predicate FAccepts;
};
