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
// SQLite's storage classes (NULL, 64-bit integer, real, text, blob).
//
// Storage is compact: each cell is one 8-byte slot (the integer, the real, or the address of its bytes) and
// one tag byte (its storage class), rows one after the other; the bytes of texts and blobs sit in an arena
// of large blocks, each value behind its 4-byte length. No cell is an object of its own.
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
    void AppendNull();
    void AppendInteger(qint64 value);
    void AppendFloat(double value);
    void AppendText(std::string_view utf8);
    void AppendBlob(std::string_view bytes);
    // Makes the appended values a row; raises when the row does not hold exactly one value per field.
    void Post();

    // Readers of a posted row (from 0) and a field (from 0); both must lie within the table.
    StorageClass Storage(qsizetype row, int field) const noexcept {
        return static_cast<StorageClass>(FTags[Cell(row, field)]);
    }
    bool IsNull(qsizetype row, int field) const noexcept { return Storage(row, field) == StorageClass::Null; }
    // The integer or real as stored; 0 for any other storage class.
    qint64 AsInteger(qsizetype row, int field) const noexcept;
    double AsFloat(qsizetype row, int field) const noexcept;
    // The stored bytes of a text (UTF-8) or a blob; empty for any other storage class.
    std::string_view Bytes(qsizetype row, int field) const noexcept;
    // The value as text: integers in decimal, reals as SQLite writes them, text decoded from UTF-8, a NULL as
    // empty text, and "(BLOB)" for a blob.
    QString DisplayText(qsizetype row, int field) const;

    // Every byte the table has taken from the heap for its values (slots, tags and the arena).
    std::size_t AllocatedBytes() const noexcept;

private:
    union Slot {
        qint64 Integer;
        double Float;
        const char* Bytes; // the 4-byte length, then the bytes
    };
    class Arena;

    std::size_t Cell(qsizetype row, int field) const noexcept {
        return static_cast<std::size_t>(row) * FFields.size() + static_cast<std::size_t>(field);
    }
    void Append(StorageClass storage, Slot slot);
    void AppendBytes(StorageClass storage, std::string_view bytes);

    std::vector<MemField> FFields;
    std::vector<Slot> FSlots;
    std::vector<std::uint8_t> FTags;
    std::unique_ptr<Arena> FArena;
    qsizetype FRecordCount = 0;
    bool FActive = false;
};
