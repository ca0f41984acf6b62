#pragma once

#include "foundation/DataList.h"
#include "foundation/TextKit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// String-keyed maps and sets with a fixed case rule.
//
// Entries sit in numbered slots 0, 1, 2, ...: Add fills the most recently vacated slot, else a new one at
// the end; Delete vacates a slot and keeps every other slot number, so a walk from Count() - 1 down to 0
// may delete the entry it stands on. Count() is the number of slots, deleted ones included.

// How two keys compare.
enum class TKeyCaseRule {
    CaseSensitive,  // equal when their UTF-16 units are equal
    SimpleCaseFold, // each UTF-16 unit folded one to one by Unicode simple case folding (locale-free)
    Windows1252Upper // the letters of Windows-1252 upper-cased (a-z, à-þ except ÷, ÿ, š, œ, ž); others exact
};

// The form of Key under which keys equal by Rule are identical.
QString NormalizeKey(const QString& Key, TKeyCaseRule Rule);

// Raises EListError "Item is deleted".
[[noreturn]] void RaiseItemDeleted();

// The slot table behind every map and set of this unit.
template <class TValue> class THashTable {
public:
    explicit THashTable(TKeyCaseRule Rule) : FRule(Rule) {}

    TKeyCaseRule CaseRule() const { return FRule; }

    // Stores Key -> Value and returns true; returns false and changes nothing when Key is present.
    bool Insert(const QString& Key, TValue Value) {
        QString normal = NormalizeKey(Key, FRule);
        if (FIndex.contains(normal)) return false;
        qsizetype slot;
        if (!FVacated.empty()) {
            slot = FVacated.back();
            FSlots[size_t(slot)] = TSlot{Key, std::move(Value), false};
            FVacated.pop_back();
        } else {
            FSlots.push_back(TSlot{Key, std::move(Value), false});
            slot = qsizetype(FSlots.size()) - 1;
        }
        FIndex.insert(normal, slot);
        return true;
    }

    // The slot of Key, or -1 when absent.
    qsizetype Find(const QString& Key) const { return FIndex.value(NormalizeKey(Key, FRule), -1); }
    bool Exists(const QString& Key) const { return Find(Key) >= 0; }

    // Vacates the slot of Key and hands its value back; false when absent.
    bool Remove(const QString& Key, TValue* Removed = nullptr) {
        auto it = FIndex.find(NormalizeKey(Key, FRule));
        if (it == FIndex.end()) return false;
        TSlot& slot = FSlots[size_t(it.value())];
        if (Removed) *Removed = std::move(slot.Value);
        slot = TSlot{QString(), TValue(), true};
        FVacated.push_back(it.value());
        FIndex.erase(it);
        return true;
    }

    // Empties every slot and hands the values of the entries back, in slot order.
    std::vector<TValue> Clear() {
        std::vector<TValue> values;
        for (TSlot& slot : FSlots)
            if (!slot.Deleted) values.push_back(std::move(slot.Value));
        FSlots.clear();
        FVacated.clear();
        FIndex.clear();
        return values;
    }

    qsizetype Count() const { return qsizetype(FSlots.size()); }

    bool IsDeleted(qsizetype Index) const { return SlotAt(Index).Deleted; }

    const QString& GetKey(qsizetype Index) const { return LiveSlot(Index).Key; }
    const TValue& GetValue(qsizetype Index) const { return LiveSlot(Index).Value; }
    TValue& Value(qsizetype Index) { return const_cast<TSlot&>(LiveSlot(Index)).Value; }

private:
    struct TSlot {
        QString Key;
        TValue Value;
        bool Deleted = false;
    };

    const TSlot& SlotAt(qsizetype Index) const {
        if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
        return FSlots[size_t(Index)];
    }
    const TSlot& LiveSlot(qsizetype Index) const {
        const TSlot& slot = SlotAt(Index);
        if (slot.Deleted) RaiseItemDeleted();
        return slot;
    }

    TKeyCaseRule FRule;
    std::vector<TSlot> FSlots;
    std::vector<qsizetype> FVacated; // most recently vacated last
    QHash<QString, qsizetype> FIndex;
};

// Frees the objects an owning map lets go of, after the table no longer lists them.
template <class T> void FreeObjects(std::vector<T*>&& Objects) {
    for (T* object : Objects)
        delete object;
}

// What the two maps from text to objects of T share. An owning map frees an object when its entry is
// deleted, on Clear and on destruction. An owning map is handed its objects as std::unique_ptr, so an
// object it does not keep stays with the caller; a map that does not own its objects takes plain pointers.
template <class T> class TObjectHash {
public:
    TObjectHash(const TObjectHash&) = delete;
    TObjectHash& operator=(const TObjectHash&) = delete;
    ~TObjectHash() { Clear(); }

    // Stores Key -> Value unless Key is present; true when stored (an owning map then owns the object).
    // When Key is present the caller keeps its object: Value comes back unmoved.
    bool Add(const QString& Key, std::unique_ptr<T>&& Value) {
        if (!FHash.Insert(Key, Value.get())) return false;
        if (FOwnObjects) Value.release();
        return true;
    }

    // Stores Key -> Value unless Key is present; true when stored. For maps that do not own their objects.
    bool Add(const QString& Key, T* Value) {
        RequireNotOwning();
        return FHash.Insert(Key, Value);
    }

    T* Get(const QString& Key) const {
        qsizetype slot = FHash.Find(Key);
        return slot < 0 ? nullptr : FHash.GetValue(slot);
    }
    bool Exists(const QString& Key) const { return FHash.Exists(Key); }

    void Clear() {
        std::vector<T*> objects = FHash.Clear();
        if (FOwnObjects) FreeObjects(std::move(objects));
    }

    // Frees every object, owned or not, and empties the map.
    void DestroyObjects() { FreeObjects(FHash.Clear()); }

    bool OwnObjects() const { return FOwnObjects; }
    qsizetype Count() const { return FHash.Count(); }
    QString GetKey(qsizetype Index) const { return FHash.GetKey(Index); }
    T* GetObject(qsizetype Index) const { return FHash.GetValue(Index); }

protected:
    TObjectHash(bool AOwnObjects, TKeyCaseRule Rule) : FHash(Rule), FOwnObjects(AOwnObjects) {}

    void RequireNotOwning() const {
        Assert(!FOwnObjects, QStringLiteral("An owning map takes its objects as std::unique_ptr"), "xHash");
    }

    THashTable<T*> FHash;
    bool FOwnObjects;
};

// A map from text to objects of T, with the case rule and the ownership chosen at creation.
template <class T> class TWideStringObjectHash : public TObjectHash<T> {
public:
    TWideStringObjectHash(bool AOwnObjects, bool ACaseSensitive)
        : TObjectHash<T>(AOwnObjects,
                         ACaseSensitive ? TKeyCaseRule::CaseSensitive : TKeyCaseRule::SimpleCaseFold) {}

    void Delete(const QString& Key) {
        T* removed = nullptr;
        if (this->FHash.Remove(Key, &removed) && this->FOwnObjects) delete removed;
    }

    bool IsDeleted(qsizetype Index) const { return this->FHash.IsDeleted(Index); }
};

// A map from text to objects of T; keys compare by the Windows-1252 letter rule. It has no deletion, so
// Count() is its number of entries.
template <class T> class TStringObjectHash : public TObjectHash<T> {
public:
    explicit TStringObjectHash(bool AOwnObjects)
        : TObjectHash<T>(AOwnObjects, TKeyCaseRule::Windows1252Upper) {}

    // Replaces the value of Key (freeing the old object when owning), or adds Key; the map takes Value
    // either way.
    void Update(const QString& Key, std::unique_ptr<T>&& Value) {
        T* old = Store(Key, Value.get());
        if (this->FOwnObjects) {
            Value.release();
            delete old;
        }
    }

    // Replaces the value of Key, or adds Key. Storing the object already stored under Key changes nothing.
    // For maps that do not own their objects.
    void Update(const QString& Key, T* Value) {
        this->RequireNotOwning();
        Store(Key, Value);
    }

private:
    // Puts Value under Key and returns the object it replaced (null for a new key or the same object).
    T* Store(const QString& Key, T* Value) {
        qsizetype slot = this->FHash.Find(Key);
        if (slot < 0) {
            this->FHash.Insert(Key, Value);
            return nullptr;
        }
        T*& stored = this->FHash.Value(slot);
        if (stored == Value) return nullptr;
        return std::exchange(stored, Value);
    }
};

// A map from text to text; keys compare by the Windows-1252 letter rule.
class TStringStringHash {
public:
    TStringStringHash() : FHash(TKeyCaseRule::Windows1252Upper) {}

    // Adds the pair; a present key keeps its value.
    void Add(const QString& Key, const QString& Value) { FHash.Insert(Key, Value); }
    // The value of Key, empty when absent.
    QString Get(const QString& Key) const;
    // Replaces the value of Key, or adds the pair.
    void SetValue(const QString& Key, const QString& Value);
    bool Exists(const QString& Key) const { return FHash.Exists(Key); }
    void Clear() { FHash.Clear(); }
    qsizetype Count() const { return FHash.Count(); }

    const THashTable<QString>& Hash() const { return FHash; }

private:
    THashTable<QString> FHash;
};

// A set of texts compared by simple case folding, in the order of addition.
class TWideStringHash {
public:
    TWideStringHash() : FHash(TKeyCaseRule::SimpleCaseFold) {}

    void Add(const QString& Key) { FHash.Insert(Key, {}); }
    bool Exists(const QString& Key) const { return FHash.Exists(Key); }
    void Clear() { FHash.Clear(); }
    qsizetype Count() const { return FHash.Count(); }
    QString GetKey(qsizetype Index) const { return FHash.GetKey(Index); }

    // Adds "." + each part of FileMask split at ";" (no trimming; an empty part gives a lone dot; a part
    // in double quotes loses them): "sqb;db3" adds .sqb and .db3.
    void LoadFileMask(const QString& FileMask);
    // Whether the extension of FileName, from its last "." on (dot included), is in the set: the test of a
    // file against a loaded file mask. A name without a dot tests the empty text.
    bool MatchesFile(const QString& FileName) const;
    // Adds every line of SL, in order.
    void LoadStrings(const QStringList& SL);

private:
    struct TNone {};
    THashTable<TNone> FHash;
};

// The splitter the file masks are read with, where its callers have always found it.
using TextKit::SplitDelimitedText;
