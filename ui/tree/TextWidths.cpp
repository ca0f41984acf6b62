#include "ui/tree/TextWidths.h"

#include "foundation/CellText.h"
#include "ui/tree/FontFace.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPointer>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// The fonts whose estimators are kept; the program shows its grids in one or two.
constexpr std::size_t KeptFonts = 8;
// The faces one font's texts are laid out in: its own and the fallbacks of the scripts met.
constexpr std::size_t KeptFaces = 32;
// The memory an estimator keeps for the characters and pairs it learnt, over every script, before it starts
// again from nothing.
constexpr std::size_t KeptBytes = std::size_t(4) << 20;
// The widest line a laid-out cell may take: item views lay a cell's text out at this width so that only
// line breaks start a new line.
constexpr int UnlimitedLineWidth = INT_MAX / 256;

TextWidths::Width Fixed(qreal pixels) {
    return std::llround(pixels * 64);
}

// The scripts of characters: those of the basic plane from a table read once from Qt's, as a text's every
// character is looked up.
class Scripts {
public:
    Scripts() : FBasic(Basic().data()) {}
    QChar::Script Of(char32_t c) const { return c <= 0xFFFF ? QChar::Script(FBasic[c]) : QChar::script(c); }

private:
    static const std::array<std::uint8_t, 0x10000>& Basic() {
        static_assert(QChar::ScriptCount <= 0x100);
        static const std::array<std::uint8_t, 0x10000> scripts = [] {
            std::array<std::uint8_t, 0x10000> all{};
            for (char32_t c = 0; c < 0x10000; ++c)
                all[c] = std::uint8_t(QChar::script(c));
            return all;
        }();
        return scripts;
    }

    const std::uint8_t* FBasic;
};

QChar::Script ScriptOf(char32_t c) {
    return Scripts().Of(c);
}

// A space a line may break at: the text layout counts it as white space, and a text that ends in one has no
// overhang.
bool IsBreakableSpace(char32_t c) {
    return QChar::isSpace(c) && QChar::decompositionTag(c) != QChar::NoBreak;
}

bool IsConjoiningJamo(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// Whether a character may be laid out by its glyph's advance alone, whatever its font: no mark, control,
// joiner or other character a shaper hides or attaches to its neighbours, no right-to-left character, no
// Hangul letter that joins others into a syllable. Whether its script's letters are shaped one by one, and
// whether its font does more with it, are the font face's to say (FontFace).
bool LaidOutAlone(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirB:
    case QChar::DirS:
    case QChar::DirBN:
    case QChar::DirNSM:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return false;
    default:
        break;
    }
    // Letters a shaper hides as it does joiners (the Hangul fillers); the slashes around which it makes
    // fractions of the digits; and signs it joins to the character before them, as marks (emoji modifiers,
    // regional indicators, the halfwidth kana's voicing marks), which letter spacing then leaves out.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2044 || c == 0x2215 ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0xFF9E || c == 0xFF9F)
        return false;
    return !IsConjoiningJamo(c);
}

// A character a cell shows otherwise than a text has it: a control, a line or a paragraph separator.
bool ShownOtherwise(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString TextOf(std::initializer_list<char32_t> characters) {
    QString text;
    for (char32_t c : characters)
        if (c) text += QString::fromUcs4(&c, 1);
    return text;
}

// One line of text laid out as item views lay out a cell's text.
class OneLine {
public:
    OneLine(const QString& text, const QFont& font) : FLayout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        FLayout.setTextOption(option);
        FLayout.beginLayout();
        FLine = FLayout.createLine();
        if (FLine.isValid()) FLine.setLineWidth(UnlimitedLineWidth);
        FLayout.endLayout();
    }
    qreal Width() const { return FLine.isValid() ? FLine.naturalTextWidth() : 0; }
    qreal X(int position) const { return FLine.cursorToX(position); }
    // The glyphs that show the text from position on, for length characters, if one face shows them all.
    std::optional<QGlyphRun> Glyphs(int position, int length) const {
        const QList<QGlyphRun> runs = FLine.glyphRuns(position, length);
        if (runs.size() != 1) return std::nullopt;
        return runs.front();
    }

private:
    QTextLayout FLayout;
    QTextLine FLine;
};

} // namespace

// A character as it stands in runs of one script.
struct TextWidths::CharInfo {
    std::int32_t Advance = 0;  // 1/64 px
    std::int32_t Overhang = 0; // 1/64 px that its glyph reaches past its advance, at the end of a text
    std::uint32_t Glyph = 0;
    std::uint16_t Face = 0;
    std::uint8_t Flags = 0;

    enum Flag : std::uint8_t {
        Known = 1,
        Plain = 2,      // laid out by its advance, kerning aside
        PairFirst = 4,  // its pair with the character after it is looked up
        PairSecond = 8, // its pair with the character before it is looked up
        Space = 16,     // a space a line may break at: a text that ends in one has no overhang
    };
};

// A pair's adjustment, and whether the font lays the pair out glyph by glyph.
struct TextWidths::PairInfo {
    std::int32_t Adjustment = 0;
    enum : std::uint8_t { Unknown, Plain, Shaped } Kind = Unknown;
};

// The characters and pairs learnt of runs of one script. The pairs of two ASCII characters, the most looked
// up, stand in a table of their own; the others are hashed.
struct TextWidths::ScriptChars {
    // Bytes counts up the memory the entries take, as they are made.
    explicit ScriptChars(std::size_t& bytes) : Bytes(bytes) {}

    // The character's entry, not known where it was not yet learnt.
    CharInfo& Char(char32_t c) {
        if (c > 0xFFFF) {
            const auto [entry, made] = Others.try_emplace(c);
            if (made) Bytes += 4 * sizeof(CharInfo); // a node of the map
            return entry->second;
        }
        auto& page = Pages[c >> 8];
        if (!page) [[unlikely]] {
            page = std::make_unique<std::array<CharInfo, 256>>();
            Bytes += sizeof(*page);
        }
        return (*page)[c & 0xFF];
    }

    // The character's entry where it is known, changing nothing.
    const CharInfo* Find(char32_t c) const {
        if (c > 0xFFFF) {
            const auto found = Others.find(c);
            return found != Others.end() && (found->second.Flags & CharInfo::Known) ? &found->second
                                                                                    : nullptr;
        }
        const auto& page = Pages[c >> 8];
        return page && ((*page)[c & 0xFF].Flags & CharInfo::Known) ? &(*page)[c & 0xFF] : nullptr;
    }

    // The entry of a pair of ASCII characters.
    PairInfo& AsciiPair(char32_t first, char32_t second) {
        if (!AsciiPairs) [[unlikely]] {
            AsciiPairs = std::make_unique<std::array<PairInfo, 0x80 * 0x80>>();
            Bytes += sizeof(*AsciiPairs);
        }
        return (*AsciiPairs)[first << 7 | second];
    }
    // The entry of any other pair, made unknown where it was not yet; it lasts until the next pair is looked
    // up.
    PairInfo& Pair(char32_t first, char32_t second) {
        const std::uint64_t key = std::uint64_t(first) << 32 | second;
        if (2 * (PairCount + 1) > Pairs.size()) Rehash();
        for (std::size_t slot = Slot(key);; slot = (slot + 1) & (Pairs.size() - 1)) {
            if (Pairs[slot].Key == key) return Pairs[slot].Info;
            if (Pairs[slot].Key == 0) {
                ++PairCount;
                Pairs[slot].Key = key;
                return Pairs[slot].Info;
            }
        }
    }

    // A pair's entry where it is known, changing nothing.
    const PairInfo* FindPair(char32_t first, char32_t second) const {
        const PairInfo* pair = nullptr;
        if ((first | second) < 0x80) {
            if (AsciiPairs) pair = &(*AsciiPairs)[first << 7 | second];
        } else if (!Pairs.empty()) {
            const std::uint64_t key = std::uint64_t(first) << 32 | second;
            for (std::size_t slot = Slot(key); Pairs[slot].Key; slot = (slot + 1) & (Pairs.size() - 1))
                if (Pairs[slot].Key == key) {
                    pair = &Pairs[slot].Info;
                    break;
                }
        }
        return pair && pair->Kind != PairInfo::Unknown ? pair : nullptr;
    }

private:
    struct HashedPair {
        std::uint64_t Key = 0; // no pair has 0: neither character is NUL
        PairInfo Info;
    };

    std::size_t Slot(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15u) >> 32) & (Pairs.size() - 1);
    }
    void Rehash() {
        std::vector<HashedPair> old(std::max<std::size_t>(64, 2 * Pairs.size()));
        Bytes += old.size() * sizeof(HashedPair);
        old.swap(Pairs);
        for (const HashedPair& pair : old)
            if (pair.Key) {
                std::size_t slot = Slot(pair.Key);
                while (Pairs[slot].Key)
                    slot = (slot + 1) & (Pairs.size() - 1);
                Pairs[slot] = pair;
            }
    }

    std::size_t& Bytes;
    std::array<std::unique_ptr<std::array<CharInfo, 256>>, 256> Pages; // the basic plane, by its upper byte
    std::unordered_map<char32_t, CharInfo> Others;
    std::unique_ptr<std::array<PairInfo, 0x80 * 0x80>> AsciiPairs;
    std::vector<HashedPair> Pairs; // a power of two long, at most half full
    std::size_t PairCount = 0;
};

std::optional<int> TextWidths::Decode(std::string_view utf8, Characters& characters) {
    int count = 0;
    int units = 0; // the text's length in UTF-16, as a cell counts the characters it shows
    const auto* byte = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = byte + utf8.size();
    while (byte != end) {
        const auto* start = byte;
        char32_t c = *byte++;
        if (c >= 0x80) {
            // The length of the sequence and the least its second byte may be (no overlong forms, no
            // surrogates, nothing past U+10FFFF).
            int following;
            unsigned char low = 0x80, high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                following = 1;
                c &= 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                following = 2;
                if (c == 0xE0) low = 0xA0;
                if (c == 0xED) high = 0x9F;
                c &= 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                following = 3;
                if (c == 0xF0) low = 0x90;
                if (c == 0xF4) high = 0x8F;
                c &= 0x07;
            } else {
                return std::nullopt;
            }
            for (int i = 0; i < following; ++i, ++byte) {
                if (byte == end || *byte < low || *byte > high) return std::nullopt;
                c = c << 6 | (*byte & 0x3F);
                low = 0x80;
                high = 0xBF;
            }
        }
        units += c > 0xFFFF ? 2 : 1;
        if (units > MaxDisplayChars) {
            // A cell shows what fits in its characters, and the mark of a cut, a pair of surrogates whole.
            byte = start;
            break;
        }
        if (ShownOtherwise(c)) return std::nullopt;
        characters[std::size_t(count++)] = c;
    }
    if (byte != end) characters[std::size_t(count++)] = CutMark;
    return count;
}

std::optional<int> TextWidths::Decode(QStringView text, Characters& characters) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count == MaxCharacters) return std::nullopt;
        char32_t c = text[i].unicode();
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return std::nullopt;
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        }
        if (ShownOtherwise(c)) return std::nullopt;
        characters[std::size_t(count++)] = c;
    }
    return count;
}

TextWidths::TextWidths(const QFont& font)
    : FFont(font), FPixelSize(QRawFont::fromFont(font).pixelSize()), FKerning(font.kerning()),
      // The text layout makes no ligatures in letters spaced apart, and adds word spacing to runs of spaces.
      FLigatures(font.letterSpacing() == 0), FWidestAdvance(QFontMetricsF(font).maxWidth()) {}

TextWidths::~TextWidths() = default;

qreal TextWidths::Laid(const QString& text) const {
    // As the item views' delegates give the text to lay out.
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    return OneLine(shown, FFont).Width();
}

// How the sums find what they know of characters and pairs: learning what they do not know, as many as they
// may, or only reading what is known.
class TextWidths::Learning {
public:
    Learning(TextWidths& widths, int& learnable) : FWidths(widths), FLearnable(learnable) {}

    ScriptChars* Chars(QChar::Script script) { return &FWidths.CharsOf(script); }
    const CharInfo* Char(ScriptChars& chars, QChar::Script script, char32_t c, char32_t letter) {
        CharInfo& info = chars.Char(c);
        if (!(info.Flags & CharInfo::Known)) [[unlikely]] {
            if (FLearnable-- <= 0) return nullptr;
            info = FWidths.LearnChar(script, c, letter);
        }
        return &info;
    }
    // A pair of ASCII characters has an entry whether it is looked up or not, those that need no adjustment
    // one of none: the most common pairs take no branch.
    const PairInfo* Pair(ScriptChars& chars, QChar::Script script, char32_t first, char32_t second,
                         char32_t letter, const CharInfo& firstInfo, const CharInfo& secondInfo,
                         bool looked) {
        PairInfo& pair = (first | second) < 0x80 ? chars.AsciiPair(first, second) : chars.Pair(first, second);
        if (pair.Kind == PairInfo::Unknown) [[unlikely]] {
            if (!looked) {
                pair = {0, PairInfo::Plain};
            } else {
                if (FLearnable-- <= 0) return nullptr;
                pair = FWidths.LearnPair(script, first, second, letter, firstInfo, secondInfo);
            }
        }
        return &pair;
    }

private:
    TextWidths& FWidths;
    int& FLearnable;
};

class TextWidths::Reading {
public:
    explicit Reading(const TextWidths& widths) : FWidths(widths) {}

    const ScriptChars* Chars(QChar::Script script) const {
        return FWidths.FScripts[std::size_t(script)].get();
    }
    const CharInfo* Char(const ScriptChars& chars, QChar::Script, char32_t c, char32_t) const {
        return chars.Find(c);
    }
    const PairInfo* Pair(const ScriptChars& chars, QChar::Script, char32_t first, char32_t second, char32_t,
                         const CharInfo&, const CharInfo&, bool looked) const {
        if (const PairInfo* pair = chars.FindPair(first, second)) return pair;
        // An ASCII pair not looked up has no entry until a learning sum meets it.
        static constexpr PairInfo None{0, PairInfo::Plain};
        return looked ? nullptr : &None;
    }

private:
    const TextWidths& FWidths;
};

template <typename Lookup>
TextWidths::Sum TextWidths::SumWith(const char32_t* text, int length, Lookup& lookup) {
    const Scripts scripts;
    // Runs, as the text layout itemizes a text: the characters of one script with the common ones around
    // them, those before the text's first letter taking that letter's script. Each run is shaped on its own.
    QChar::Script script = QChar::Script_Common;
    char32_t letter = 0; // the run's first letter of its script, for the common characters' sake
    for (int i = 0; i < length && !letter; ++i)
        if (const QChar::Script own = scripts.Of(text[i]); own > QChar::Script_Common) {
            script = own;
            letter = text[i];
        }
    auto* chars = lookup.Chars(script);
    const CharInfo* previous = nullptr;
    Width width = 0;
    for (int i = 0; i < length; ++i) {
        const char32_t c = text[i];
        if (const QChar::Script own = scripts.Of(c); own > QChar::Script_Common && own != script) {
            script = own;
            letter = c;
            chars = lookup.Chars(script);
            previous = nullptr;
        }
        const CharInfo* info = chars ? lookup.Char(*chars, script, c, letter) : nullptr;
        if (!info) return {0, Sum::Unlearnt};
        if (!(info->Flags & CharInfo::Plain)) return {0, Sum::Shaped};
        width += info->Advance;
        // Two neighbours are shaped together where one face shows both.
        if (previous) {
            const char32_t before = text[i - 1];
            const bool looked =
                ((previous->Flags & CharInfo::PairFirst) || (info->Flags & CharInfo::PairSecond)) &&
                previous->Face == info->Face;
            if (looked || (before | c) < 0x80) {
                const PairInfo* pair =
                    lookup.Pair(*chars, script, before, c, letter, *previous, *info, looked);
                if (!pair) return {0, Sum::Unlearnt};
                if (pair->Kind != PairInfo::Plain) return {0, Sum::Shaped};
                width += pair->Adjustment;
            }
        }
        previous = info;
    }
    if (previous && !(previous->Flags & CharInfo::Space)) width += previous->Overhang;
    return {width, Sum::Summed};
}

bool TextWidths::Sums() const {
    // Word spacing is added once to each run of spaces, capitals change the characters.
    return FFont.wordSpacing() == 0 && FFont.capitalization() == QFont::MixedCase;
}

TextWidths::Sum TextWidths::Summed(const char32_t* text, int length, int& Learnable) {
    if (!Sums()) return {0, Sum::Shaped};
    if (FBytes > KeptBytes) {
        FScripts = {};
        FBytes = 0;
    }
    Learning learning(*this, Learnable);
    return SumWith(text, length, learning);
}

TextWidths::Sum TextWidths::Known(const char32_t* text, int length) const {
    if (!Sums()) return {0, Sum::Shaped};
    Reading reading(*this);
    return SumWith(text, length, reading);
}

TextWidths::ScriptChars& TextWidths::CharsOf(QChar::Script script) {
    std::unique_ptr<ScriptChars>& chars = FScripts[std::size_t(script)];
    if (!chars) chars = std::make_unique<ScriptChars>(FBytes);
    return *chars;
}

std::optional<std::uint16_t> TextWidths::FaceOf(const QRawFont& font) {
    for (std::size_t face = 0; face < FFaces.size(); ++face)
        if (FFaces[face]->Font() == font) return std::uint16_t(face);
    if (FFaces.size() == KeptFaces) return std::nullopt;
    FFaces.push_back(std::make_unique<FontFace>(font));
    return std::uint16_t(FFaces.size() - 1);
}

TextWidths::CharInfo TextWidths::LearnChar(QChar::Script script, char32_t c, char32_t context) {
    CharInfo info;
    info.Flags = CharInfo::Known | (IsBreakableSpace(c) ? CharInfo::Space : 0);
    if (!LaidOutAlone(c)) return info;
    // A common character in a run of another script is laid out after a letter of that script, apart from
    // it: a tab makes a run of its own.
    const bool apart = ScriptOf(c) == QChar::Script_Common && script != QChar::Script_Common;
    const QString before = apart ? TextOf({context, U'\t'}) : QString();
    const QString text = before + TextOf({c});
    const OneLine line(text, FFont);
    const std::optional<QGlyphRun> glyphs = line.Glyphs(int(before.size()), int(text.size() - before.size()));
    if (!glyphs || glyphs->glyphIndexes().size() != 1) return info;
    const quint32 glyph = glyphs->glyphIndexes().front();
    const std::optional<std::uint16_t> face = FaceOf(glyphs->rawFont());
    // The glyph the face maps the character to, not one that a rule put in its place.
    if (glyph == 0 || !face ||
        FFaces[*face]->Font().glyphIndexesForString(TextOf({c})) != QList<quint32>{glyph})
        return info;
    const qreal end = line.X(int(text.size()));
    info.Advance = std::int32_t(Fixed(end - line.X(int(before.size()))));
    info.Overhang = std::int32_t(Fixed(line.Width() - end));
    info.Glyph = glyph;
    info.Face = *face;
    const std::uint8_t rules = FFaces[*face]->RulesFor(script, FKerning, FLigatures).FlagsOf(glyph);
    if (rules & ScriptRules::Plain) info.Flags |= CharInfo::Plain;
    if (rules & ScriptRules::PairFirst) info.Flags |= CharInfo::PairFirst;
    if (rules & ScriptRules::PairSecond) info.Flags |= CharInfo::PairSecond;
    return info;
}

TextWidths::PairInfo TextWidths::LearnPair(QChar::Script script, char32_t first, char32_t second,
                                           char32_t context, const CharInfo& firstInfo,
                                           const CharInfo& secondInfo) {
    if (FFaces[firstInfo.Face]
            ->RulesFor(script, FKerning, FLigatures)
            .MayShape(firstInfo.Glyph, secondInfo.Glyph))
        return {0, PairInfo::Shaped};
    const bool apart = ScriptOf(first) == QChar::Script_Common && ScriptOf(second) == QChar::Script_Common &&
                       script != QChar::Script_Common;
    const QString before = apart ? TextOf({context, U'\t'}) : QString();
    const QString text = before + TextOf({first, second});
    const OneLine line(text, FFont);
    const int at = int(before.size());
    const std::optional<QGlyphRun> glyphs = line.Glyphs(at, int(text.size()) - at);
    if (!glyphs || glyphs->glyphIndexes() != QList<quint32>{firstInfo.Glyph, secondInfo.Glyph})
        return {0, PairInfo::Shaped};
    const Width both = Fixed(line.X(int(text.size())) - line.X(at));
    return {std::int32_t(both - firstInfo.Advance - secondInfo.Advance), PairInfo::Plain};
}

namespace {

// The estimators kept, freed with the application (a font outliving it would free its engines too late).
class KeptEstimators : public QObject {
public:
    std::vector<std::shared_ptr<TextWidths>> Recent; // the most recently used last
};

} // namespace

std::shared_ptr<TextWidths> TextWidths::For(const QFont& font) {
    static QPointer<KeptEstimators> kept;
    if (!kept) {
        kept = new KeptEstimators;
        kept->setParent(QCoreApplication::instance());
    }
    auto& recent = kept->Recent;
    // Fonts that compare equal differ in size on screens of other resolutions.
    const qreal pixelSize = QRawFont::fromFont(font).pixelSize();
    auto found = std::find_if(recent.begin(), recent.end(), [&](const auto& widths) {
        return widths->FFont == font && widths->FPixelSize == pixelSize;
    });
    if (found == recent.end()) {
        if (recent.size() == KeptFonts) recent.erase(recent.begin());
        recent.push_back(std::make_shared<TextWidths>(font));
    } else {
        std::rotate(found, found + 1, recent.end());
    }
    return recent.back();
}
