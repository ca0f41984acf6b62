/*
 * Out-of-range indexes of TDataList and TFileList all end here.
 */
#include "foundation/DataList.h"

void RaiseListIndexError(qsizetype Index) {
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}
