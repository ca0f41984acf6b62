/*
 * Folds keys by the case rules of the hash tables and holds the out-of-line members of the text
 * map and the extension set. NormalizeKey maps each UTF-16 unit to one unit, so a folded key keeps
 * the key's length, and the tables index entries by that form.
 */
#include "foundation/xHash.h"

#include "foundation/TextKit.h"

namespace {

// The letters a to z and 0xE0 to 0xFE (but not 0xF7) move down by 0x20, so 0xE9 gives 0xC9. ÿ, š,
// œ and ž map to their listed capitals.
char16_t UpperWindows1252(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
    switch (c) {
    case 0xFF: // ÿ
        return 0x178;
    case 0x161: // š
        return 0x160;
    case 0x153: // œ
        return 0x152;
    case 0x17E: // ž
        return 0x17D;
    default:
        return c;
    }
}

// Surrogate halves are left as they are, so characters outside the Basic Multilingual Plane
// compare exactly.
char16_t SimpleFold(char16_t c) {
    if (QChar::isSurrogate(c)) return c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

} // namespace

QString NormalizeKey(const QString& Key, TKeyCaseRule Rule) {
    if (Rule == TKeyCaseRule::CaseSensitive) return Key;
    // The result is written unit by unit into a buffer of the key's length.
    QString result(Key.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < Key.size(); ++i) {
        char16_t c = Key.at(i).unicode();
        out[i] = Rule == TKeyCaseRule::SimpleCaseFold ? SimpleFold(c) : UpperWindows1252(c);
    }
    return result;
}

void RaiseItemDeleted() {
    throw EListError(QStringLiteral("Item is deleted"));
}

QString TStringStringHash::Get(const QString& Key) const {
    qsizetype slot = FHash.Find(Key);
    return slot < 0 ? QString() : FHash.GetValue(slot);
}

void TStringStringHash::SetValue(const QString& Key, const QString& Value) {
    // A present key keeps its slot number; only its value is replaced.
    qsizetype slot = FHash.Find(Key);
    if (slot < 0)
        FHash.Insert(Key, Value);
    else
        FHash.Value(slot) = Value;
}

void TWideStringHash::LoadFileMask(const QString& FileMask) {
    for (const QString& part : TextKit::SplitDelimitedText(FileMask, u';'))
        Add(u'.' + part);
}

bool TWideStringHash::MatchesFile(const QString& FileName) const {
    // Only the text from the last dot counts, so "archive.tar.gz" tests ".gz".
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return Exists(dot < 0 ? QString() : FileName.mid(dot));
}

void TWideStringHash::LoadStrings(const QStringList& SL) {
    for (const QString& line : SL)
        Add(line);
}
