/*
 * Holds a MemTable's values as tagged 8-byte slots in fixed blocks of cells, and the bytes of its
 * texts in an Arena; a text cell keeps only the arena address. Post checks that exactly one value
 * per field was appended since the previous row. Readers turn row and field into a cell number
 * with Cell, then check the tag before reading the slot's union member, so a mismatched storage
 * class gives 0, 0.0 or an empty view. Close replaces blocks and arena, freeing every text at
 * once.
 */
#include "platform/MemTable.h"

#include "foundation/Exceptions.h"

#include <cstring>
#include <limits>

namespace {

const char* const UnitName = "MemTable";

using Length = std::uint32_t;

} // namespace

// The bytes of texts, each behind its length, in blocks that never move: a slot keeps the address of its
// text for the table's whole life.
class MemTable::Arena {
public:
    const char* Add(std::string_view bytes) {
        // The length is stored in 4 bytes, so a larger text cannot be recorded.
        Assert(bytes.size() <= std::numeric_limits<Length>::max(), QStringLiteral("Value too large"),
               UnitName);
        const std::size_t need = sizeof(Length) + bytes.size();
        char* target;
        // The threshold is 65536 bytes: a 100000-byte text gets its own block of 100004 bytes.
        if (need > BlockSize / 4) {
            // A large value gets a block of its own, so the current block's free space is not lost.
            target = NewBlock(need);
        } else {
            // FLeft starts at 0, so the first small text opens a block; when a text does not fit,
            // the old block's remaining bytes are left unused.
            if (need > FLeft) {
                FNext = NewBlock(BlockSize);
                FLeft = BlockSize;
            }
            target = FNext;
            FNext += need;
            FLeft -= need;
        }
        const auto length = static_cast<Length>(bytes.size());
        // Texts are packed back to back, so target has no particular alignment; memcpy reads and
        // writes the length without needing any.
        std::memcpy(target, &length, sizeof length);
        // An empty text stores only its zero length.
        if (!bytes.empty()) std::memcpy(target + sizeof length, bytes.data(), bytes.size());
        return target;
    }

    std::size_t Allocated() const noexcept { return FAllocated; }

private:
    static constexpr std::size_t BlockSize = 256 * 1024;

    char* NewBlock(std::size_t size) {
        // The bytes start uninitialised; Add writes every byte it hands out.
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        FAllocated += size;
        return FBlocks.back().get();
    }

    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FLeft = 0;
    std::size_t FAllocated = 0;
};

namespace {

// Reads back the length that Add wrote in front of the bytes.
std::string_view ViewOf(const char* stored) noexcept {
    Length length;
    std::memcpy(&length, stored, sizeof length);
    return std::string_view(stored + sizeof length, length);
}

} // namespace

MemTable::MemTable() : FArena(std::make_unique<Arena>()) {}

MemTable::~MemTable() = default;

void MemTable::Open(std::vector<MemField> fields) {
    // Closing first drops the previous fields, rows and text bytes.
    Close();
    FFields = std::move(fields);
    FActive = true;
}

void MemTable::Close() noexcept {
    FFields.clear();
    // Assigning a fresh vector also gives back the capacity, which AllocatedBytes counts.
    FBlocks = decltype(FBlocks)();
    FFree = 0;
    FArena = std::make_unique<Arena>();
    FRecordCount = 0;
    FActive = false;
}

const MemField& MemTable::Fields(int index) const {
    Assert(index >= 0 && index < FieldCount(), QStringLiteral("Field index out of range (%1)").arg(index),
           UnitName);
    return FFields[static_cast<std::size_t>(index)];
}

int MemTable::FindField(const QString& name) const noexcept {
    for (int i = 0; i < FieldCount(); ++i)
        if (FFields[static_cast<std::size_t>(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemTable::AddBlock() {
    // The cells start uninitialised; Append writes each one before Post counts it.
    FBlocks.push_back(std::make_unique_for_overwrite<Block>());
    FFree = BlockCells;
}

void MemTable::AppendText(std::string_view utf8, bool cut) {
    Slot slot;
    slot.Bytes = FArena->Add(utf8);
    Append(StorageClass::Text, slot, cut ? CutFlag : 0);
}

void MemTable::Post() {
    // The cells appended, posted or not, fill every block but the last one's free cells.
    const std::size_t appended = FBlocks.size() * BlockCells - FFree;
    // With 3 fields and one block with 4090 free cells, appended is 6; for the second row Cell(1,
    // 0) + 3 is also 6. The check also fails while the table is not open.
    Assert(FActive && appended == Cell(FRecordCount, 0) + FFields.size(), QStringLiteral("Row is incomplete"),
           UnitName);
    ++FRecordCount;
}

bool MemTable::IsCut(qsizetype row, int field) const noexcept {
    // The flag is read from the raw tag, since TagAt masks it off.
    return RawTagAt(Cell(row, field)) & CutFlag;
}

qint64 MemTable::AsInteger(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    // The tag is checked before the union member is read, so only an integer cell yields its slot.
    return TagAt(cell) == std::uint8_t(StorageClass::Integer) ? SlotAt(cell).Integer : 0;
}

double MemTable::AsFloat(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    return TagAt(cell) == std::uint8_t(StorageClass::Float) ? SlotAt(cell).Float : 0.0;
}

std::string_view MemTable::Bytes(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    return TagAt(cell) == std::uint8_t(StorageClass::Text) ? ViewOf(SlotAt(cell).Bytes) : std::string_view();
}

std::string_view MemTable::DisplayBytes(qsizetype row, int field, NumberChars& buffer) const {
    const std::size_t cell = Cell(row, field);
    const Slot& slot = SlotAt(cell);
    // TagAt drops CutFlag, so a cut text still reaches the Text case.
    switch (static_cast<StorageClass>(TagAt(cell))) {
    case StorageClass::Integer:
        // The digits are written into buffer, so the view is valid only while buffer lives.
        return IntegerChars(slot.Integer, buffer);
    case StorageClass::Float:
        return SqliteRealChars(slot.Float, buffer);
    case StorageClass::Text:
        return ViewOf(slot.Bytes);
    case StorageClass::Blob:
        return "(BLOB)";
    default:
        // NULL, and any tag not listed, gives an empty view.
        return {};
    }
}

QString MemTable::DisplayText(qsizetype row, int field) const {
    NumberChars buffer;
    const std::string_view text = DisplayBytes(row, field, buffer);
    // The view may point into the local buffer, so it is turned into a QString before buffer goes
    // away.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t MemTable::AllocatedBytes() const noexcept {
    // Every block counts in full, even the last one, which may be only partly filled.
    return FBlocks.capacity() * sizeof(FBlocks[0]) + FBlocks.size() * sizeof(Block) + FArena->Allocated();
}
