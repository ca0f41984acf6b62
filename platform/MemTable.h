#pragma once

#include "platform/SqliteDataSet.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One column of an in-memory table.
struct MemField {
    QString Name;
    QString DeclaredType;
    FieldKind Kind = FieldKind::Text;

    bool IsBlob() const noexcept { return Kind == FieldKind::Blob; }
};

// An in-memory table of rows, filled once by appending and then read by row and column. Values keep
// SQLite's storage classes (NULL, 64-bit integer, real, text, blob); a blob is held as its storage class
// alone, since nothing shows or copies it. A text may be held cut short of its value, and the table knows
// which.
//
// Storage is compact: each cell is one 8-byte slot (the integer, the real or the address of a text's
// bytes) and one tag byte (its storage class and whether a text was cut), row after row in blocks of
// a fixed number of cells, so the table grows without moving what it holds; the bytes of texts sit in an
// arena of large blocks, each text behind its 4-byte length. No cell is an object of its own.
class MemTable {
public:
    MemTable();
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // Gives the table its fields and opens it without rows; rows held before are dropped.
    void Open(std::vector<MemField> fields);
    // Drops the fields and the rows.
    void Close() noexcept;
    bool Active() const noexcept { return FActive; }

    int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
    // The field at a position from 0; raises for a position outside the fields.
    const MemField& Fields(int index) const;
    // The position of the field of that name, without regard to letter case; -1 when there is none.
    int FindField(const QString& name) const noexcept;

    // Rows posted so far.
    qsizetype RecordCount() const noexcept { return FRecordCount; }

    // Appending a row: one value per field in field order, then Post. Only posted rows count.
    void AppendNull() { Append(StorageClass::Null, Slot{0}); }
    void AppendInteger(qint64 value) { Append(StorageClass::Integer, Slot{value}); }
    void AppendFloat(double value) {
        Slot slot;
        slot.Float = value;
        Append(StorageClass::Float, slot);
    }
    // Cut: the text is the start of a longer value.
    void AppendText(std::string_view utf8, bool cut = false);
    // A blob: the grid shows that a cell holds one and copies nothing of it, so neither its bytes nor its
    // size are kept.
    void AppendBlob() { Append(StorageClass::Blob, Slot{0}); }
    // Makes the appended values a row; raises when the row does not hold exactly one value per field.
    void Post();

    // Readers of a posted row (from 0) and a field (from 0); both must lie within the table.
    StorageClass Storage(qsizetype row, int field) const noexcept {
        return static_cast<StorageClass>(TagAt(Cell(row, field)));
    }
    // True for a text appended as cut: its value was longer than the text held.
    bool IsCut(qsizetype row, int field) const noexcept;
    bool IsNull(qsizetype row, int field) const noexcept { return Storage(row, field) == StorageClass::Null; }
    // The integer or real as stored; 0 for any other storage class.
    qint64 AsInteger(qsizetype row, int field) const noexcept;
    double AsFloat(qsizetype row, int field) const noexcept;
    // The stored bytes of a text (UTF-8); empty for any other storage class.
    std::string_view Bytes(qsizetype row, int field) const noexcept;
    // The value as text: integers in decimal, reals as SQLite writes them, text decoded from UTF-8, a NULL as
    // empty text, and "(BLOB)" for a blob.
    QString DisplayText(qsizetype row, int field) const;
    // The same text in UTF-8, where it lies or written into the buffer, with no QString made.
    std::string_view DisplayBytes(qsizetype row, int field, NumberChars& buffer) const;

    // Every byte the table has taken from the heap for its values (slots, tags and the arena).
    std::size_t AllocatedBytes() const noexcept;

private:
    union Slot {
        qint64 Integer;
        double Float;
        const char* Bytes; // the 4-byte length, then the bytes
    };
    static constexpr std::size_t BlockBits = 12;
    static constexpr std::size_t BlockCells = std::size_t(1) << BlockBits;
    struct Block {
        Slot Slots[BlockCells];
        std::uint8_t Tags[BlockCells];
    };
    class Arena;

    std::size_t Cell(qsizetype row, int field) const noexcept {
        return static_cast<std::size_t>(row) * FFields.size() + static_cast<std::size_t>(field);
    }
    const Slot& SlotAt(std::size_t cell) const noexcept {
        return FBlocks[cell >> BlockBits]->Slots[cell & (BlockCells - 1)];
    }
    // A tag byte: the storage class in its low bits, CutFlag set for a text held cut.
    static constexpr std::uint8_t CutFlag = 0x80;
    std::uint8_t RawTagAt(std::size_t cell) const noexcept {
        return FBlocks[cell >> BlockBits]->Tags[cell & (BlockCells - 1)];
    }
    // The storage class of a cell, as a number.
    std::uint8_t TagAt(std::size_t cell) const noexcept {
        return static_cast<std::uint8_t>(RawTagAt(cell) & ~CutFlag);
    }
    void Append(StorageClass storage, Slot slot, std::uint8_t flags = 0) {
        if (FFree == 0) AddBlock();
        Block& block = *FBlocks.back();
        const std::size_t at = BlockCells - FFree--;
        block.Slots[at] = slot;
        block.Tags[at] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(storage) | flags);
    }
    void AddBlock();

    std::vector<MemField> FFields;
    std::vector<std::unique_ptr<Block>> FBlocks;
    std::size_t FFree = 0; // cells left in the last block
    std::unique_ptr<Arena> FArena;
    qsizetype FRecordCount = 0;
    bool FActive = false;
};
