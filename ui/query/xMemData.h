#pragma once

#include "foundation/Exceptions.h"
#include "platform/MemTable.h"
#include "platform/SqliteDataSet.h"

#include <QString>
#include <functional>

// Called after each row the copy has posted, with the number of rows posted so far (from 1). Setting Cancel
// (false on entry) stops the copy there; the rows posted so far stay.
using TCopyProgressEvent =
    std::function<void(MemTable& Ds, SqliteDataSet& Src, qsizetype RecNo, bool& Cancel)>;

// Stops a copy at the caller's request ("Progress cancel"); the copy raises it and catches it itself.
class EProgressCancel : public EAbort {
public:
    EProgressCancel();
};

// The most characters a copied text value keeps; a longer text is held cut to its first ones.
constexpr int MaxTextFieldSize = 1024;

// Fills Ds with the fields of Src and its rows from the current one to the end, in order, keeping each
// value's storage class; texts are cut to MaxTextFieldSize characters (and marked as cut, MemTable::IsCut),
// and a blob is held as its storage class alone.
// Nothing happens without a source; a source that is not open or has no fields leaves Ds as it was.
// A failure of the source (other than a stop asked for through ProgressEvent) reaches the caller.
void CopyDataSet(MemTable& Ds, SqliteDataSet* Src, const TCopyProgressEvent& ProgressEvent = {});
