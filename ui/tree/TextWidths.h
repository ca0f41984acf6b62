#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class FontFace;

// Widths of one-line texts in one font, as item views lay a cell's text out, for the cost of adding numbers:
// where the font lays a text out glyph by glyph, by their advances and the kerning of their pairs, its width
// is that sum, exactly. Which texts those are comes from the fonts' own layout tables (FontFace): a text is
// summed only where every character is in a font that lays it out alone, left to right, and no rule of the
// font besides kerning may act on it or on a pair of its neighbours. Any other text is measured.
//
// Each character's advance, each kerned pair's adjustment and each face's rules are learnt on first use, from
// the text layout itself, and kept: what is kept grows with the characters and pairs met, up to a bound.
class TextWidths {
public:
    // Widths in 1/64 of a pixel, the unit the text layout works in.
    using Width = std::int64_t;

    // The characters a text has; a longer text is not summed (a cell shows at most 256).
    static constexpr int MaxCharacters = 512;
    using Characters = std::array<char32_t, MaxCharacters>;
    // A text's characters; nothing where it is not well formed, is longer, or holds a control character, a
    // line or a paragraph separator (which a cell shows otherwise than the text has them).
    static std::optional<int> Decode(std::string_view utf8, Characters& characters);
    static std::optional<int> Decode(QStringView text, Characters& characters);

    explicit TextWidths(const QFont& font);
    ~TextWidths();
    TextWidths(const TextWidths&) = delete;
    TextWidths& operator=(const TextWidths&) = delete;

    // The width of a text on one line, where the font lays it out glyph by glyph; nothing where it may do
    // more, or where telling it needs more characters or pairs learnt than Learnable (which counts down the
    // ones learnt): a text whose characters are new is measured for less than learning each of them.
    std::optional<Width> Exact(const char32_t* text, int length, int& Learnable);
    // The width of a text on one line as item views lay a cell's text out, measured.
    qreal Laid(const QString& text) const;
    // The widest advance of a character of the font's first face.
    qreal WidestAdvance() const noexcept { return FWidestAdvance; }

    // The estimator of a font as it is on its screen (its pixel size), kept for the program while it is among
    // the fonts used last.
    static std::shared_ptr<TextWidths> For(const QFont& font);

private:
    // A character as it stands in runs of one script.
    struct CharInfo {
        std::int32_t Advance = 0;  // 1/64 px
        std::int32_t Overhang = 0; // 1/64 px that its glyph reaches past its advance, at the end of a text
        std::uint32_t Glyph = 0;
        std::uint16_t Face = 0;
        std::uint8_t Flags = 0;
    };
    enum CharFlag : std::uint8_t {
        Known = 1,
        Plain = 2,      // laid out by its advance, kerning aside
        PairFirst = 4,  // its pair with the character after it is looked up
        PairSecond = 8, // its pair with the character before it is looked up
        Space = 16,     // a space a line may break at: a text that ends in one has no overhang
    };
    // A pair's adjustment, and whether the font lays the pair out glyph by glyph.
    struct PairInfo {
        std::int32_t Adjustment = 0;
        bool Plain = false;
    };
    // The characters and pairs learnt of runs of one script.
    struct ScriptChars {
        std::array<std::unique_ptr<std::array<CharInfo, 256>>, 256>
            Pages; // the basic plane, by its upper byte
        std::unordered_map<char32_t, CharInfo> Others;
        std::unordered_map<std::uint64_t, PairInfo> Pairs;
    };

    ScriptChars& CharsOf(QChar::Script script);
    // Nothing where the character is not known and none may be learnt.
    const CharInfo* Char(ScriptChars& chars, QChar::Script script, char32_t c, char32_t context,
                         int& learnable);
    CharInfo LearnChar(QChar::Script script, char32_t c, char32_t context);
    PairInfo LearnPair(QChar::Script script, char32_t first, char32_t second, char32_t context,
                       const CharInfo& firstInfo, const CharInfo& secondInfo);
    std::optional<std::uint16_t> FaceOf(const class QRawFont& font);

    QFont FFont;
    qreal FPixelSize;
    bool FKerning;
    bool FLigatures;
    qreal FWidestAdvance;
    std::vector<std::unique_ptr<FontFace>> FFaces;
    std::vector<std::pair<QChar::Script, std::unique_ptr<ScriptChars>>> FScripts;
    std::size_t FLearnt = 0; // characters and pairs kept, over every script
};
