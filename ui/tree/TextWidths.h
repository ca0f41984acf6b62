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
    // The characters a cell shows of a text in UTF-8: those of its first MaxDisplayChars UTF-16 units (a pair
    // of surrogates kept whole), and CutMark after them where the text goes on. Nothing where the text is not
    // well formed, or holds a control character, a line or a paragraph separator before the cut (which a cell
    // shows otherwise than the text has them).
    static std::optional<int> Decode(std::string_view utf8, Characters& characters);
    // A text's characters, as they are; nothing where it is longer, not well formed or holds such characters.
    static std::optional<int> Decode(QStringView text, Characters& characters);

    explicit TextWidths(const QFont& font);
    ~TextWidths();
    TextWidths(const TextWidths&) = delete;
    TextWidths& operator=(const TextWidths&) = delete;

    // What sums tell of a text's width on one line.
    struct Sum {
        Width Value;
        enum : std::uint8_t {
            Summed,   // the font lays it out glyph by glyph: Value is its width
            Shaped,   // the font may do more with it: it must be measured
            Unlearnt, // telling needs more characters or pairs learnt than were allowed
        } Outcome;
        explicit operator bool() const noexcept { return Outcome == Summed; }
    };
    // The sum of a text's widths; no more characters or pairs are learnt than Learnable allows (it counts
    // down those learnt), as a text whose characters are new is measured for less than learning each of them.
    Sum Summed(const char32_t* text, int length, int& Learnable);
    // The sum of a text's widths from what is already learnt: Unlearnt where it needs more. It changes
    // nothing, so that several threads may sum at once while none learns.
    Sum Known(const char32_t* text, int length) const;
    // The width of a text on one line as item views lay a cell's text out, measured.
    qreal Laid(const QString& text) const;
    // The widest advance of a character of the font's first face.
    qreal WidestAdvance() const noexcept { return FWidestAdvance; }

    // The estimator of a font as it is on its screen (its pixel size), kept for the program while it is among
    // the fonts used last.
    static std::shared_ptr<TextWidths> For(const QFont& font);

private:
    struct CharInfo;
    struct PairInfo;
    struct ScriptChars;
    class Learning;
    class Reading;

    template <typename Lookup> static Sum SumWith(const char32_t* text, int length, Lookup& lookup);
    bool Sums() const;
    ScriptChars& CharsOf(QChar::Script script);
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
    std::array<std::unique_ptr<ScriptChars>, QChar::ScriptCount> FScripts; // by the script of their runs
    std::size_t FBytes = 0; // the memory the characters and pairs learnt take, over every script
};
