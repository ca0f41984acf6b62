#include "platform/MemTable.h"

#include "foundation/Exceptions.h"

#include <cstring>
#include <iterator>
#include <limits>

namespace {

const char* const UnitName = "MemTable";

using Length = std::uint32_t;

} // namespace

// The bytes of texts and blobs, each behind its length, in blocks that never move: a slot keeps the address
// of its value for the table's whole life.
class MemTable::Arena {
public:
    const char* Add(std::string_view bytes) {
        Assert(bytes.size() <= std::numeric_limits<Length>::max(), QStringLiteral("Value too large"),
               UnitName);
        const std::size_t need = sizeof(Length) + bytes.size();
        char* target;
        if (need > BlockSize / 4) {
            // A large value gets a block of its own, so the current block's free space is not lost.
            target = NewBlock(need);
        } else {
            if (need > FLeft) {
                FNext = NewBlock(BlockSize);
                FLeft = BlockSize;
            }
            target = FNext;
            FNext += need;
            FLeft -= need;
        }
        const auto length = static_cast<Length>(bytes.size());
        std::memcpy(target, &length, sizeof length);
        if (!bytes.empty()) std::memcpy(target + sizeof length, bytes.data(), bytes.size());
        return target;
    }

    std::size_t Allocated() const noexcept { return FAllocated; }

private:
    static constexpr std::size_t BlockSize = 256 * 1024;

    char* NewBlock(std::size_t size) {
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

// The decimal text of an integer; as QString::number gives it, without its locale machinery, which costs
// more than the rest of reading a cell.
QString IntegerText(qint64 value) {
    char16_t digits[20]; // 19 digits and a sign
    char16_t* const end = digits + std::size(digits);
    char16_t* first = end;
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = u'-';
    return QString(reinterpret_cast<const QChar*>(first), end - first);
}

std::string_view ViewOf(const char* stored) noexcept {
    Length length;
    std::memcpy(&length, stored, sizeof length);
    return std::string_view(stored + sizeof length, length);
}

} // namespace

MemTable::MemTable() : FArena(std::make_unique<Arena>()) {}

MemTable::~MemTable() = default;

void MemTable::Open(std::vector<MemField> fields) {
    Close();
    FFields = std::move(fields);
    FActive = true;
}

void MemTable::Close() noexcept {
    FFields.clear();
    FSlots = {};
    FTags = {};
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

void MemTable::Append(StorageClass storage, Slot slot) {
    FSlots.push_back(slot);
    FTags.push_back(static_cast<std::uint8_t>(storage));
}

void MemTable::AppendBytes(StorageClass storage, std::string_view bytes) {
    Slot slot;
    slot.Bytes = FArena->Add(bytes);
    Append(storage, slot);
}

void MemTable::AppendNull() {
    Append(StorageClass::Null, Slot{0});
}

void MemTable::AppendInteger(qint64 value) {
    Append(StorageClass::Integer, Slot{value});
}

void MemTable::AppendFloat(double value) {
    Slot slot;
    slot.Float = value;
    Append(StorageClass::Float, slot);
}

void MemTable::AppendText(std::string_view utf8) {
    AppendBytes(StorageClass::Text, utf8);
}

void MemTable::AppendBlob(std::string_view bytes) {
    AppendBytes(StorageClass::Blob, bytes);
}

void MemTable::Post() {
    const std::size_t posted = Cell(FRecordCount, 0);
    Assert(FActive && FSlots.size() == posted + FFields.size(), QStringLiteral("Row is incomplete"),
           UnitName);
    ++FRecordCount;
}

qint64 MemTable::AsInteger(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    switch (static_cast<StorageClass>(FTags[cell])) {
    case StorageClass::Integer:
        return FSlots[cell].Integer;
    default:
        return 0;
    }
}

double MemTable::AsFloat(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    switch (static_cast<StorageClass>(FTags[cell])) {
    case StorageClass::Float:
        return FSlots[cell].Float;
    default:
        return 0.0;
    }
}

std::string_view MemTable::Bytes(qsizetype row, int field) const noexcept {
    const std::size_t cell = Cell(row, field);
    switch (static_cast<StorageClass>(FTags[cell])) {
    case StorageClass::Text:
    case StorageClass::Blob:
        return ViewOf(FSlots[cell].Bytes);
    default:
        return {};
    }
}

QString MemTable::DisplayText(qsizetype row, int field) const {
    const std::size_t cell = Cell(row, field);
    switch (static_cast<StorageClass>(FTags[cell])) {
    case StorageClass::Integer:
        return IntegerText(FSlots[cell].Integer);
    case StorageClass::Float:
        return SqliteRealText(FSlots[cell].Float);
    case StorageClass::Text: {
        const std::string_view text = ViewOf(FSlots[cell].Bytes);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case StorageClass::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return {};
    }
}

std::size_t MemTable::AllocatedBytes() const noexcept {
    return FSlots.capacity() * sizeof(Slot) + FTags.capacity() + FArena->Allocated();
}
