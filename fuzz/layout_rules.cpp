// Feeds arbitrary bytes to the reader of fonts' layout tables, as each table it reads (GSUB, GPOS, GDEF, an
// old kern table, by the first byte), and asks every lookup for its rules and every set for its glyphs: none
// of it may crash, hang or leak, whatever the input.

#include "foundation/LayoutRules.h"

#include <cstddef>
#include <cstdint>

namespace {

// Asks a set about glyphs at and around its ranges' ends.
void Probe(const GlyphSet& set) {
    for (const auto& [first, last] : set.Ranges())
        for (std::uint32_t glyph : {first - 1, first, last, last + 1})
            (void)set.Contains(glyph);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> table(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
    case 1: {
        const LayoutTable layout(table, data[0] % 4 ? LayoutTable::Kind::Positioning
                                                    : LayoutTable::Kind::Substitution);
        for (std::size_t lookup = 0; lookup < layout.LookupCount(); ++lookup) {
            const std::optional<LookupRules> rules = layout.Rules(lookup);
            if (!rules) continue;
            Probe(rules->Always);
            Probe(rules->KernFirst);
            for (const auto* conditions : {&rules->Next, &rules->Previous})
                for (const GlyphCondition& condition : *conditions) {
                    Probe(condition.First);
                    Probe(condition.Neighbours);
                }
        }
        break;
    }
    case 2: {
        const GlyphClasses classes(table);
        for (std::uint32_t glyph = 0; glyph < 64; ++glyph)
            (void)classes.Of(glyph);
        break;
    }
    default:
        (void)KernTableKernsPairsAlone(table);
        break;
    }
    return 0;
}
