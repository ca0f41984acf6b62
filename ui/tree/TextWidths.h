#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// Widths of one-line texts in one font, estimated from the advance of each character and the adjustment of
// each pair of neighbours (kerning), each measured once, for a small part of what laying a text out costs.
//
// Each estimate tells how far the laid-out width may lie above it. Where the font lays printable ASCII out
// pair by pair (checked once, on texts that ligatures and contextual forms would change), an estimate of
// such a text is its width, unless two of its neighbours are drawn as one glyph or in another form. Other
// letters of scripts that are laid out a character at a time (Latin, Greek, Cyrillic, Hebrew, Han, kana,
// Hangul syllables and the common signs) get some room for what the font may do besides; any other text
// (marks, joiners, controls, characters outside the basic plane, scripts that join or reorder their
// letters) has no bound and must be measured.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    struct Estimate {
        qreal Width = 0;
        qreal Slack = 0; // the laid-out width is at most Width + Slack
    };
    // A text of printable ASCII (' ' to '~'); nothing when a byte of it is not.
    std::optional<Estimate> Ascii(std::string_view text);
    // Any text on one line.
    Estimate Of(QStringView text);
    // The text's width laid out on one line, as item views measure a cell's text: its advances, and how far
    // its last glyph reaches past its own.
    qreal Laid(const QString& text) const;

    // Whether the font lays printable ASCII out pair by pair, so that estimates of it are exact.
    bool AsciiAddsUp() const noexcept { return FAsciiAddsUp; }

    // The estimator of a font, kept for the program while it is among the fonts used last.
    static std::shared_ptr<TextWidths> For(const QFont& font);

private:
    static constexpr int FirstPrintable = 0x20;
    static constexpr int PrintableCount = 0x7F - FirstPrintable;

    // How the font lays out two neighbours: what it adds to their advances (kerning), and whether it draws
    // them with other glyphs than each alone (a ligature, a contextual form), which no sum of pairs follows.
    struct PairShape {
        float Adjustment = 0;
        enum : std::uint8_t { NotMeasured, Plain, Substitutes } Kind = NotMeasured;
    };

    // Nothing when a character is not printable ASCII.
    template <typename Unit> std::optional<Estimate> AsciiEstimate(const Unit* begin, const Unit* end);
    const PairShape& AsciiPair(int first, int second);
    void MeasureAsciiPair(PairShape& pair, int first, int second);
    qreal AsciiEnding(int previous, int last);
    qreal Advance(char16_t c);
    // Whether the font itself has the character, not only one that stands in for it.
    bool InFont(char16_t c);
    qreal Pair(char16_t first, char16_t second);
    qreal Ending(char16_t previous, char16_t last);
    qreal Measured(const QString& text) const;
    // What the text's last glyph reaches past its advance.
    qreal Overhang(const QString& text) const;
    QList<quint32> Glyphs(const QString& text) const;
    bool ShapesAsciiPairByPair();

    QFont FFont;
    QFontMetricsF FMetrics;
    QRawFont FRawFont;
    std::array<float, PrintableCount> FAsciiAdvance;
    // Each measured on first use.
    std::array<PairShape, PrintableCount * PrintableCount> FAsciiPair;
    std::array<float, (PrintableCount + 1) * PrintableCount> FAsciiEnding; // after none, or a character
    QHash<char16_t, float> FAdvance;
    QHash<quint32, float> FPair;
    QHash<quint32, float> FEnding;
    QHash<char16_t, bool> FInFont;
    bool FAsciiAddsUp = true;
};
