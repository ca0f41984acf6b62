/*
 * Holds the out-of-line constructors and destructors of the item and producer bases, and
 * TDataList's checked index access.
 */
#include "database/cmProducer.h"

#include "foundation/DataList.h"

TDataItem::TDataItem(std::shared_ptr<IDataItem> AParent) : FParent(std::move(AParent)) {}
TDataItem::~TDataItem() = default;

const std::shared_ptr<IDataItem>& cmProducer::TDataList::GetItem(int Index) const {
    // Index Count() itself, such as 3 among 3 items, goes to RaiseListIndexError.
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return FItems[size_t(Index)];
}

TDataProducer::TDataProducer(std::shared_ptr<IDataItem> AParent) : FParent(std::move(AParent)) {}
TDataProducer::~TDataProducer() = default;
