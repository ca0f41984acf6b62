#pragma once

#include "foundation/LayoutRules.h"

#include <QByteArray>
#include <QChar>
#include <QRawFont>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct hb_face_t;

// What a font face does to the glyphs of one run of text, of one script, as the text layout shapes it: which
// glyphs it lays out by their advances alone, changed only by the kerning of their pairs, and which pairs it
// may do more with.
class ScriptRules {
public:
    enum Flag : std::uint8_t {
        Plain = 1,      // laid out by its advance; kerning and the rules of its pairs aside
        PairFirst = 2,  // kerned with the glyph after it, or a rule may join it to that glyph
        PairSecond = 4, // a rule may join it to the glyph before it
    };
    // Rules that apply nothing: no glyph is plain.
    ScriptRules() = default;
    ScriptRules(std::vector<LookupRules> lookups, const GlyphClasses& classes);

    std::uint8_t FlagsOf(std::uint32_t glyph) const;
    // Whether a rule besides kerning may act on the pair of plain glyphs, side by side.
    bool MayShape(std::uint32_t first, std::uint32_t second) const;

private:
    bool FReadable = false;
    const GlyphClasses* FClasses = nullptr;
    GlyphSet FAlways, FKernFirst, FNextFirst, FPreviousFirst;
    std::vector<GlyphCondition> FNext, FPrevious;
};

// A font face as the text layout uses it (one font file at one size), with its layout tables read once:
// the rules it applies to each script's runs.
class FontFace {
public:
    explicit FontFace(const QRawFont& font);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const QRawFont& Font() const noexcept { return FFont; }
    // The rules of runs of a script, with or without kerning and ligatures as the font asks; read on first
    // use.
    const ScriptRules& RulesFor(QChar::Script script, bool kerning, bool ligatures);

private:
    ScriptRules ReadRules(QChar::Script script, bool kerning, bool ligatures);

    QRawFont FFont;
    QByteArray FSubstitutionBytes, FPositioningBytes, FDefinitionBytes;
    LayoutTable FSubstitution, FPositioning;
    GlyphClasses FClasses;
    // Whether shaping goes by the OpenType tables read here: no Apple or Graphite layout, pairs alone kerned
    // by an old kern table.
    bool FShapedByTables = false;
    hb_face_t* FHarfBuzzFace = nullptr;
    std::map<std::tuple<QChar::Script, bool, bool>, std::unique_ptr<ScriptRules>> FRules;
};
