#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// What a font's OpenType layout tables (GSUB, GPOS, GDEF, kern) may do to a text beyond placing each glyph by
// its advance and kerning neighbours pair by pair, read from the tables' bytes as a font file holds them.
// Every answer errs towards "may": a table that does not read as the format describes, or holds more than
// this reader follows, is taken to act on every glyph.

// Glyph ids: sorted, disjoint ranges, or every id outside such ranges.
class GlyphSet {
public:
    using Range = std::pair<std::uint32_t, std::uint32_t>;
    GlyphSet() = default;
    // The ids of the ranges (first and last included), in any order.
    explicit GlyphSet(std::vector<Range> ranges);

    // Adds every id of another set.
    void Add(const GlyphSet& other);
    // The ids of both sets.
    GlyphSet Within(const GlyphSet& other) const;
    // The set becomes every id it did not hold.
    void Invert() { FInverted = !FInverted; }
    bool Contains(std::uint32_t glyph) const;
    bool Empty() const { return !FInverted && FRanges.empty(); }
    // The ranges it holds, or of those it does not hold where it is inverted.
    const std::vector<Range>& Ranges() const noexcept { return FRanges; }
    bool Inverted() const noexcept { return FInverted; }

private:
    static std::vector<Range> Union(const std::vector<Range>& a, const std::vector<Range>& b);
    static std::vector<Range> Difference(const std::vector<Range>& a, const std::vector<Range>& b);
    static std::vector<Range> Intersection(const std::vector<Range>& a, const std::vector<Range>& b);

    std::vector<Range> FRanges; // sorted, disjoint, not touching
    bool FInverted = false;
};

// Where a lookup may act: at a glyph of First, if the glyph after it (or before it) is one of Neighbours.
// A lookup that may act at a glyph whatever stands around it lists it in Always instead.
struct GlyphCondition {
    GlyphSet First;
    GlyphSet Neighbours;
};

// What one lookup may do, as far as the width of a text goes.
struct LookupRules {
    GlyphSet Always;                      // glyphs it may replace or move whatever their neighbours
    std::vector<GlyphCondition> Next;     // ... only where the next glyph is one of the condition's
    std::vector<GlyphCondition> Previous; // ... only where the previous glyph is one of the condition's
    GlyphSet KernFirst; // first glyphs of pairs it kerns, each pair on its own whatever stands around it
};

// A GSUB or GPOS table.
class LayoutTable {
public:
    enum class Kind { Substitution, Positioning };
    // The bytes stay the caller's and must outlive the table.
    LayoutTable(std::span<const std::uint8_t> bytes, Kind kind);

    std::size_t LookupCount() const noexcept { return FLookups.size(); }
    // What the lookup may do to a text that holds no mark, ligature or component glyphs (GDEF classes 2 to
    // 4): marks' positioning is left out, as it moves marks alone. Nothing where the lookup cannot be read,
    // or the table's readings have gone through more records than any font holds.
    std::optional<LookupRules> Rules(std::size_t lookup) const;

private:
    std::span<const std::uint8_t> FBytes;
    Kind FKind;
    mutable std::size_t FWork;         // the records its readings may still go through
    std::vector<std::size_t> FLookups; // where each lookup starts; empty when the table cannot be read
};

// Glyphs first to last, all of one class.
struct GlyphClassRange {
    std::uint32_t First;
    std::uint32_t Last;
    int Class;
};

// The GDEF table's class of each glyph: 1 base, 2 ligature, 3 mark, 4 component, 0 none given.
class GlyphClasses {
public:
    explicit GlyphClasses(std::span<const std::uint8_t> gdef);
    // Whether the table gives classes at all (a font without them has its marks told by their characters).
    bool Given() const noexcept { return FGiven; }
    // Whether the table could be read; when not, every glyph may be of any class.
    bool Readable() const noexcept { return FReadable; }
    int Of(std::uint32_t glyph) const;

private:
    std::vector<GlyphClassRange> FRanges; // sorted, disjoint
    bool FGiven = false;
    bool FReadable = true;
};

// Whether a 'kern' table (OpenType or Apple form) only adjusts pairs, each on its own: no state machines.
bool KernTableKernsPairsAlone(std::span<const std::uint8_t> kern);
