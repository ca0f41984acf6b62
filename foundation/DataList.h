#pragma once

#include "foundation/Exceptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Raises EListError "List index out of bounds (<index>)".
[[noreturn]] void RaiseListIndexError(qsizetype Index);

// An ordered list that owns its records, each on the heap at a fixed address for as long as it is listed.
//
// A record is a plain value type: default construction gives the empty record (texts empty, numbers zero,
// pointers null), its destructor releases what its fields own, and copying it copies those fields
// properly. The two clean-up callbacks run on a record before it is released, for records that need
// more than their destructor: OnClearData when set, else OnDestroyData.
//
//     struct TColumn { QString Name; int Size = 0; };
//     class TColumnList : public TDataList<TColumn> {};
//     TColumnList list;
//     list.Add()->Name = "id";
template <class TRecord> class TDataList {
    static_assert(std::is_default_constructible_v<TRecord>, "records start out empty");

public:
    using TClearDataEvent = std::function<void(TDataList* Sender, TRecord* Data)>;
    using TClearDataRef = std::function<void(TRecord* Data)>;
    using TCopyDataRef = std::function<void(const TRecord* Source, TRecord* Dest)>;

    TDataList() = default;
    TDataList(const TDataList&) = delete;
    TDataList& operator=(const TDataList&) = delete;
    ~TDataList() { Clear(); }

    // Appends a new, empty record and returns it; the list keeps ownership. Amortised constant time. When
    // the record cannot be made or the list cannot grow, the list is unchanged: the new record is made
    // first, and a failed push_back leaves the vector as it was and the record with this function.
    TRecord* Add() {
        auto record = std::make_unique<TRecord>();
        FLst.push_back(std::move(record));
        return FLst.back().get();
    }

    qsizetype Count() const { return qsizetype(FLst.size()); }

    TRecord* GetItem(qsizetype Index) const {
        CheckIndex(Index);
        return FLst[size_t(Index)].get();
    }

    // Takes the record out of the list, then cleans it up and releases it.
    void Delete(qsizetype Index) {
        CheckIndex(Index);
        std::unique_ptr<TRecord> record = std::move(FLst[size_t(Index)]);
        FLst.erase(FLst.begin() + Index);
        ClearRecord(record.get());
    }

    // Cleans up and releases every record, first to last. The list is empty before the first callback
    // runs, so a callback that raises leaves no released record listed; the records after it are released
    // without their callback and the exception reaches the caller.
    void Clear() {
        std::vector<std::unique_ptr<TRecord>> records;
        records.swap(FLst);
        for (auto& record : records) {
            ClearRecord(record.get());
            record.reset();
        }
    }

    // Frees the list, cleaning up every record through ClearData unless an OnClearData handler is set.
    // A null list does nothing.
    static void Release(std::unique_ptr<TDataList> List, TClearDataRef ClearData) {
        if (!List) return;
        List->FOnClearDataRef = std::move(ClearData);
        List.reset();
    }

    // Appends a copy of every record of List, in order, after the records already here. Each copy starts
    // empty and is filled by CopyData when given, else by copying the record.
    void Assign(const TDataList& List, const TCopyDataRef& CopyData = nullptr) {
        if constexpr (!std::is_copy_assignable_v<TRecord>)
            Assert(bool(CopyData), QStringLiteral("Records of this list are copied by a copy procedure"),
                   "DataList");
        const size_t count = List.FLst.size(); // fixed first: assigning a list to itself copies it once
        FLst.reserve(FLst.size() + count);
        for (size_t i = 0; i < count; ++i) {
            const TRecord* source = List.FLst[i].get();
            TRecord* copy = Add();
            if (CopyData)
                CopyData(source, copy);
            else
                CopyRecord(source, copy);
        }
    }

    const TClearDataEvent& OnClearData() const { return FOnClearData; }
    void SetOnClearData(TClearDataEvent Handler) { FOnClearData = std::move(Handler); }
    const TClearDataRef& OnDestroyData() const { return FOnClearDataRef; }
    void SetOnDestroyData(TClearDataRef Handler) { FOnClearDataRef = std::move(Handler); }

private:
    void CheckIndex(qsizetype Index) const {
        if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    }

    void ClearRecord(TRecord* Data) {
        if (FOnClearData)
            FOnClearData(this, Data);
        else if (FOnClearDataRef)
            FOnClearDataRef(Data);
    }

    static void CopyRecord(const TRecord* Source, TRecord* Dest) {
        if constexpr (std::is_copy_assignable_v<TRecord>) *Dest = *Source;
    }

    std::vector<std::unique_ptr<TRecord>> FLst;
    TClearDataEvent FOnClearData;
    TClearDataRef FOnClearDataRef;
};
