#include "ui/tree/TextWidths.h"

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

namespace {

// The fonts whose estimators are kept; the program shows its grids in one or two.
constexpr std::size_t KeptFonts = 8;
// The faces one font's texts are laid out in: its own and the fallbacks of the scripts met.
constexpr std::size_t KeptFaces = 32;
// The characters and pairs an estimator keeps, over every script, before it starts again from nothing.
constexpr std::size_t KeptLearnt = 1 << 16;
// The widest line a laid-out cell may take: item views lay a cell's text out at this width so that only
// line breaks start a new line.
constexpr int UnlimitedLineWidth = INT_MAX / 256;

TextWidths::Width Fixed(qreal pixels) {
    return std::llround(pixels * 64);
}

QChar::Script ScriptOf(char32_t c) {
    if (c < 0x80) {
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        return letter ? QChar::Script_Latin : QChar::Script_Common;
    }
    return QChar::script(c);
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
// joiner or other character a shaper hides or attaches to its neighbours, no right-to-left character, and a
// letter of a script whose letters neither join nor reorder. Whether its font does more with it is the
// font's to say.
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
    // Letters a shaper hides as it does joiners (the Hangul fillers), and the slashes around which it makes
    // fractions of the digits.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2044 || c == 0x2215) return false;
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Ethiopic:
    case QChar::Script_Cherokee:
    case QChar::Script_CanadianAboriginal:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Han:
    case QChar::Script_Yi:
        return true;
    case QChar::Script_Hangul:
        return !IsConjoiningJamo(c);
    default:
        return false;
    }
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

std::optional<int> TextWidths::Decode(std::string_view utf8, Characters& characters) {
    int count = 0;
    const auto* byte = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = byte + utf8.size();
    while (byte != end) {
        if (count == MaxCharacters) return std::nullopt;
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
        if (ShownOtherwise(c)) return std::nullopt;
        characters[std::size_t(count++)] = c;
    }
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

std::optional<TextWidths::Width> TextWidths::Exact(const char32_t* text, int length, int& Learnable) {
    if (FFont.wordSpacing() != 0 || FFont.capitalization() != QFont::MixedCase) return std::nullopt;
    if (FLearnt > KeptLearnt) {
        FScripts.clear();
        FLearnt = 0;
    }
    Width width = 0;
    const CharInfo* last = nullptr;
    for (int at = 0; at < length;) {
        // A run, as the text layout itemizes a text: the characters of one script with the common ones
        // around them, those before its first letter included. Each run is shaped on its own.
        QChar::Script script = QChar::Script_Common;
        char32_t letter = 0; // the run's first letter of its script, for the common characters' sake
        int end = at;
        for (; end < length; ++end) {
            const QChar::Script own = ScriptOf(text[end]);
            if (own <= QChar::Script_Common || own == script) continue;
            if (script != QChar::Script_Common) break;
            script = own;
            letter = text[end];
        }
        ScriptChars& chars = CharsOf(script);
        const CharInfo* previous = nullptr;
        for (int i = at; i < end; ++i) {
            const CharInfo* known = Char(chars, script, text[i], letter, Learnable);
            if (!known || !(known->Flags & Plain)) return std::nullopt;
            const CharInfo& info = *known;
            width += info.Advance;
            // Two neighbours are shaped together where one face shows both.
            if (previous && previous->Face == info.Face &&
                ((previous->Flags & PairFirst) || (info.Flags & PairSecond))) {
                const std::uint64_t key = std::uint64_t(text[i - 1]) << 32 | text[i];
                auto found = chars.Pairs.find(key);
                if (found == chars.Pairs.end()) {
                    if (Learnable-- <= 0) return std::nullopt;
                    found =
                        chars.Pairs
                            .emplace(key, LearnPair(script, text[i - 1], text[i], letter, *previous, info))
                            .first;
                    ++FLearnt;
                }
                if (!found->second.Plain) return std::nullopt;
                width += found->second.Adjustment;
            }
            previous = &info;
        }
        last = previous;
        at = end;
    }
    if (last && !(last->Flags & Space)) width += last->Overhang;
    return width;
}

TextWidths::ScriptChars& TextWidths::CharsOf(QChar::Script script) {
    for (auto& [own, chars] : FScripts)
        if (own == script) return *chars;
    FScripts.emplace_back(script, std::make_unique<ScriptChars>());
    return *FScripts.back().second;
}

const TextWidths::CharInfo* TextWidths::Char(ScriptChars& chars, QChar::Script script, char32_t c,
                                             char32_t context, int& learnable) {
    CharInfo* info;
    if (c <= 0xFFFF) {
        auto& page = chars.Pages[c >> 8];
        if (!page) page = std::make_unique<std::array<CharInfo, 256>>();
        info = &(*page)[c & 0xFF];
    } else {
        info = &chars.Others[c];
    }
    if (!(info->Flags & Known)) {
        if (learnable-- <= 0) return nullptr;
        *info = LearnChar(script, c, context);
        ++FLearnt;
    }
    return info;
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
    info.Flags = Known | (IsBreakableSpace(c) ? Space : 0);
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
    if (rules & ScriptRules::Plain) info.Flags |= Plain;
    if (rules & ScriptRules::PairFirst) info.Flags |= PairFirst;
    if (rules & ScriptRules::PairSecond) info.Flags |= PairSecond;
    return info;
}

TextWidths::PairInfo TextWidths::LearnPair(QChar::Script script, char32_t first, char32_t second,
                                           char32_t context, const CharInfo& firstInfo,
                                           const CharInfo& secondInfo) {
    if (FFaces[firstInfo.Face]
            ->RulesFor(script, FKerning, FLigatures)
            .MayShape(firstInfo.Glyph, secondInfo.Glyph))
        return {};
    const bool apart = ScriptOf(first) == QChar::Script_Common && ScriptOf(second) == QChar::Script_Common &&
                       script != QChar::Script_Common;
    const QString before = apart ? TextOf({context, U'\t'}) : QString();
    const QString text = before + TextOf({first, second});
    const OneLine line(text, FFont);
    const int at = int(before.size());
    const std::optional<QGlyphRun> glyphs = line.Glyphs(at, int(text.size()) - at);
    if (!glyphs || glyphs->glyphIndexes() != QList<quint32>{firstInfo.Glyph, secondInfo.Glyph}) return {};
    const Width both = Fixed(line.X(int(text.size())) - line.X(at));
    return {std::int32_t(both - firstInfo.Advance - secondInfo.Advance), true};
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
