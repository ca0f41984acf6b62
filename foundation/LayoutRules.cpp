#include "foundation/LayoutRules.h"

#include <algorithm>

namespace {

using Range = std::pair<std::uint32_t, std::uint32_t>;

// How many records the readings of one table may go through, all together: a damaged or hostile table may
// point many records at one long list. A reading that goes past it gives up, as on a table that does not
// read. The layout tables of the fonts Debian ships take at most about 90,000.
constexpr std::size_t WorkLimit = std::size_t(1) << 20;

constexpr std::uint16_t IgnoreBaseGlyphs = 0x0002;
constexpr std::uint16_t XAdvanceValues = 0x0004 | 0x0040; // XAdvance and its device or variation table

// Big-endian reads within a table's bytes. A read past the end, or past the work limit, marks the reading
// failed and gives 0; the caller checks Ok() once it is done.
class Reader {
public:
    // Work counts down the records the reader may still go through.
    Reader(std::span<const std::uint8_t> bytes, std::size_t& work) : FBytes(bytes), FWork(work) {}

    bool Ok() const noexcept { return FOk; }
    void Fail() noexcept { FOk = false; }
    void Spend(std::size_t units) noexcept {
        if (units > FWork) Fail();
        FWork -= std::min(units, FWork);
    }
    std::uint16_t U16(std::size_t at) {
        if (!Has(at, 2)) return 0;
        return std::uint16_t(FBytes[at] << 8 | FBytes[at + 1]);
    }
    std::uint32_t U32(std::size_t at) { return std::uint32_t(U16(at)) << 16 | U16(at + 2); }
    // Where an offset read at 'at' leads from base; 0 for an offset of 0, which stands for no table.
    std::size_t Offset(std::size_t base, std::size_t at) {
        const std::uint16_t offset = U16(at);
        return offset ? base + offset : 0;
    }

private:
    bool Has(std::size_t at, std::size_t size) {
        if (FOk && at <= FBytes.size() && size <= FBytes.size() - at) return true;
        FOk = false;
        return false;
    }

    std::span<const std::uint8_t> FBytes;
    std::size_t& FWork;
    bool FOk = true;
};

// A coverage table's glyphs with their coverage indexes, in the table's order. A glyph listed twice is given
// with both indexes, so that a reading keeps every rule set a shaper might pick for it.
std::vector<Range> CoverageIndexes(Reader& reader, std::size_t at) {
    std::vector<Range> glyphs; // (coverage index, glyph)
    if (!at) return glyphs;
    const std::uint16_t format = reader.U16(at);
    const std::uint16_t count = reader.U16(at + 2);
    if (format == 1) {
        reader.Spend(count);
        for (std::uint32_t i = 0; i < count && reader.Ok(); ++i)
            glyphs.emplace_back(i, reader.U16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
            const std::size_t record = at + 4 + 6 * i;
            const std::uint16_t first = reader.U16(record);
            const std::uint16_t last = reader.U16(record + 2);
            const std::uint32_t index = reader.U16(record + 4);
            if (last < first) continue;
            reader.Spend(last - first + 1u);
            for (std::uint32_t glyph = first; glyph <= last && reader.Ok(); ++glyph)
                glyphs.emplace_back(index + glyph - first, glyph);
        }
    } else {
        reader.Fail();
    }
    return glyphs;
}

// A coverage table's glyphs, its ranges kept whole.
GlyphSet CoverageSet(Reader& reader, std::size_t at) {
    std::vector<Range> ranges;
    if (at && reader.U16(at) == 2) {
        const std::uint16_t count = reader.U16(at + 2);
        reader.Spend(count);
        for (std::uint32_t i = 0; i < count && reader.Ok(); ++i)
            ranges.emplace_back(reader.U16(at + 4 + 6 * i), reader.U16(at + 6 + 6 * i));
    } else {
        for (const auto& [index, glyph] : CoverageIndexes(reader, at))
            ranges.emplace_back(glyph, glyph);
    }
    return GlyphSet(std::move(ranges));
}

int ClassOf(const std::vector<GlyphClassRange>& ranges, std::uint32_t glyph) {
    const auto found =
        std::upper_bound(ranges.begin(), ranges.end(), glyph,
                         [](std::uint32_t g, const GlyphClassRange& r) { return g < r.First; });
    return found != ranges.begin() && glyph <= found[-1].Last ? found[-1].Class : 0;
}

// A class definition table: the class of each glyph, 0 for a glyph it does not list.
class ClassDefinition {
public:
    ClassDefinition(Reader& reader, std::size_t at) {
        if (!at) return;
        const std::uint16_t format = reader.U16(at);
        if (format == 1) {
            const std::uint32_t start = reader.U16(at + 2);
            const std::uint16_t count = reader.U16(at + 4);
            reader.Spend(count);
            for (std::uint32_t i = 0; i < count && reader.Ok(); ++i)
                if (const std::uint16_t value = reader.U16(at + 6 + 2 * i))
                    FRanges.push_back({start + i, start + i, value});
        } else if (format == 2) {
            const std::uint16_t count = reader.U16(at + 2);
            reader.Spend(count);
            std::uint32_t end = 0;
            for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
                const std::size_t record = at + 4 + 6 * i;
                const std::uint32_t first = reader.U16(record);
                const std::uint32_t last = reader.U16(record + 2);
                // Shapers search the ranges as sorted: ranges out of order would give other classes there.
                if (last < first || (i > 0 && first < end)) reader.Fail();
                end = last + 1;
                if (const std::uint16_t value = reader.U16(record + 4))
                    FRanges.push_back({first, last, value});
            }
        } else {
            reader.Fail();
        }
    }

    int Of(std::uint32_t glyph) const { return ClassOf(FRanges, glyph); }
    std::vector<GlyphClassRange> TakeRanges() { return std::move(FRanges); }

    // The glyphs of a class; those of class 0 are every glyph that no range lists.
    GlyphSet Glyphs(int value, Reader& reader) const {
        return Select([value](int other) { return other == value; }, value == 0, reader);
    }

    // The glyphs of any of the classes.
    GlyphSet Glyphs(const std::vector<bool>& classes, Reader& reader) const {
        return Select([&classes](int value) { return std::size_t(value) < classes.size() && classes[value]; },
                      !classes.empty() && classes[0], reader);
    }

private:
    // The glyphs of the ranges whose classes are chosen, and every glyph no range lists where class 0 is.
    template <typename Chosen> GlyphSet Select(Chosen chosen, bool zero, Reader& reader) const {
        reader.Spend(FRanges.size());
        std::vector<Range> ranges;
        for (const GlyphClassRange& range : FRanges)
            if (chosen(range.Class) != zero) ranges.emplace_back(range.First, range.Last);
        GlyphSet glyphs(std::move(ranges));
        if (zero) glyphs.Invert();
        return glyphs;
    }

    std::vector<GlyphClassRange> FRanges; // sorted, disjoint
};

// The glyphs that may stand beside a rule's first glyph, gathered over the rules of a rule set: glyph ids, or
// class values of one class definition.
class NeighbourSet {
public:
    void AddGlyph(std::uint16_t glyph) { FGlyphs.emplace_back(glyph, glyph); }
    void AddClass(std::uint16_t value) {
        if (FClasses.size() <= value) FClasses.resize(std::size_t(value) + 1);
        FClasses[value] = true;
    }
    GlyphSet Take(const ClassDefinition* classes, Reader& reader) {
        GlyphSet glyphs(std::move(FGlyphs));
        if (classes) glyphs.Add(classes->Glyphs(FClasses, reader));
        return glyphs;
    }

private:
    std::vector<Range> FGlyphs;
    std::vector<bool> FClasses;
};

// The rules of one lookup as they are read: where it may act, gathered for each set of first glyphs.
class RulesBuilder {
public:
    // Where a rule that starts at a glyph of first needs nothing more than the glyph itself, the glyph after
    // it, or the glyph before it.
    void Always(const GlyphSet& first) { Append(FAlways, first); }
    void Next(const GlyphSet& first, GlyphSet next) {
        if (!first.Empty() && !next.Empty()) FRules.Next.push_back({first, std::move(next)});
    }
    void Previous(const GlyphSet& first, GlyphSet previous) {
        if (!first.Empty() && !previous.Empty()) FRules.Previous.push_back({first, std::move(previous)});
    }
    void KernFirst(const GlyphSet& first) { Append(FKernFirst, first); }

    // A lookup that skips base glyphs may join glyphs that do not stand side by side.
    LookupRules Take(bool skipsBaseGlyphs) {
        if (skipsBaseGlyphs) {
            for (const GlyphCondition& condition : FRules.Next)
                Append(FAlways, condition.First);
            for (const GlyphCondition& condition : FRules.Previous)
                Append(FAlways, condition.First);
            FAlways.insert(FAlways.end(), FKernFirst.begin(), FKernFirst.end());
            FRules.Next.clear();
            FRules.Previous.clear();
        }
        FRules.Always = GlyphSet(std::move(FAlways));
        FRules.KernFirst = GlyphSet(std::move(FKernFirst));
        return std::move(FRules);
    }

private:
    // First glyphs are never every glyph but some: their ranges are gathered, and joined once.
    static void Append(std::vector<Range>& ranges, const GlyphSet& first) {
        ranges.insert(ranges.end(), first.Ranges().begin(), first.Ranges().end());
    }

    LookupRules FRules;
    std::vector<Range> FAlways, FKernFirst;
};

// A contextual rule's needs, read from its sequences: the glyphs (or classes) that must follow its first
// input glyph, and those that must precede it. Of a rule that needs both, the one after is kept: a rule
// taken to apply more often than it does only costs a measure.
struct ContextNeeds {
    enum { Never, None, After, Before } Kind = None;
    std::size_t At = 0;   // where the first glyph id or class value of that sequence stands
    bool InInput = false; // the glyph after is the rule's second input glyph, not its first look-ahead one
};

class TableReader {
public:
    TableReader(std::span<const std::uint8_t> bytes, LayoutTable::Kind kind, std::size_t& work)
        : FReader(bytes, work), FKind(kind) {}

    std::optional<LookupRules> Lookup(std::size_t at) {
        const std::uint16_t type = FReader.U16(at);
        const std::uint16_t flags = FReader.U16(at + 2);
        const std::uint16_t subtables = FReader.U16(at + 4);
        const std::uint16_t extension = FKind == LayoutTable::Kind::Substitution ? 7 : 9;
        FReader.Spend(subtables);
        for (std::uint32_t i = 0; i < subtables && FReader.Ok(); ++i) {
            std::size_t subtable = FReader.Offset(at, at + 6 + 2 * i);
            std::uint16_t subtableType = type;
            if (type == extension && subtable) {
                subtableType = FReader.U16(subtable + 2);
                if (FReader.U16(subtable) != 1 || subtableType == extension) FReader.Fail();
                subtable += FReader.U32(subtable + 4);
            }
            if (subtable) Subtable(subtableType, subtable);
        }
        if (!FReader.Ok()) return std::nullopt;
        return FBuilder.Take(flags & IgnoreBaseGlyphs);
    }

private:
    void Subtable(std::uint16_t type, std::size_t at) {
        const bool substitution = FKind == LayoutTable::Kind::Substitution;
        switch (substitution ? type : type + 100) {
        case 1: // single, multiple and alternate substitution: the glyph alone
        case 2:
        case 3:
        case 103: // cursive attachment moves the glyphs it joins and changes their advances
            FBuilder.Always(CoverageSet(FReader, FReader.Offset(at, at + 2)));
            break;
        case 4:
            Ligatures(at);
            break;
        case 5:
        case 107:
            Context(at);
            break;
        case 6:
        case 108:
            ChainedContext(at);
            break;
        case 8:
            ReverseChained(at);
            break;
        case 101:
            if (FReader.U16(at + 4) & XAdvanceValues)
                FBuilder.Always(CoverageSet(FReader, FReader.Offset(at, at + 2)));
            break;
        case 102:
            Pairs(at);
            break;
        case 104: // mark attachments move marks alone
        case 105:
        case 106:
            break;
        default:
            FReader.Fail();
            break;
        }
    }

    void Ligatures(std::size_t at) {
        if (FReader.U16(at) != 1) return FReader.Fail();
        const std::uint16_t sets = FReader.U16(at + 4);
        for (const auto& [index, glyph] : CoverageIndexes(FReader, FReader.Offset(at, at + 2))) {
            if (index >= sets) continue;
            const std::size_t set = FReader.Offset(at, at + 6 + 2 * index);
            if (!set) continue;
            const GlyphSet first({{glyph, glyph}});
            std::vector<Range> seconds;
            const std::uint16_t ligatures = FReader.U16(set);
            FReader.Spend(ligatures);
            for (std::uint32_t i = 0; i < ligatures && FReader.Ok(); ++i) {
                const std::size_t ligature = FReader.Offset(set, set + 2 + 2 * i);
                if (!ligature) continue;
                if (FReader.U16(ligature + 2) <= 1)
                    FBuilder.Always(first);
                else
                    seconds.emplace_back(FReader.U16(ligature + 4), FReader.U16(ligature + 4));
            }
            FBuilder.Next(first, GlyphSet(std::move(seconds)));
        }
    }

    void Pairs(std::size_t at) {
        const std::uint16_t format = FReader.U16(at);
        if (format != 1 && format != 2) return FReader.Fail();
        const GlyphSet first = CoverageSet(FReader, FReader.Offset(at, at + 2));
        FBuilder.KernFirst(first);
        // Where the second glyph gets values too, the pair's second glyph is not the first of another pair in
        // this lookup: two pairs in a row may not both be kerned.
        if (FReader.U16(at + 6) != 0) FBuilder.Next(first, first);
    }

    // The rules of a rule set: each rule's needs, added as those of the first glyphs given.
    template <typename NeedsOf>
    void RuleSet(std::size_t set, const GlyphSet& first, NeedsOf needsOf, const ClassDefinition* input,
                 const ClassDefinition* after, const ClassDefinition* before) {
        if (!set || first.Empty()) return;
        const std::uint16_t rules = FReader.U16(set);
        FReader.Spend(rules);
        NeighbourSet next, nextInInput, previous;
        const auto add = [](NeighbourSet& neighbours, const ClassDefinition* classes, std::uint16_t value) {
            classes ? neighbours.AddClass(value) : neighbours.AddGlyph(value);
        };
        for (std::uint32_t i = 0; i < rules && FReader.Ok(); ++i) {
            const std::size_t rule = FReader.Offset(set, set + 2 + 2 * i);
            if (!rule) continue;
            const ContextNeeds needs = needsOf(rule);
            switch (needs.Kind) {
            case ContextNeeds::Never:
                break;
            case ContextNeeds::None:
                FBuilder.Always(first);
                break;
            case ContextNeeds::After:
                if (needs.InInput)
                    add(nextInInput, input, FReader.U16(needs.At));
                else
                    add(next, after, FReader.U16(needs.At));
                break;
            case ContextNeeds::Before:
                add(previous, before, FReader.U16(needs.At));
                break;
            }
        }
        GlyphSet following = next.Take(after, FReader);
        following.Add(nextInInput.Take(input, FReader));
        FBuilder.Next(first, std::move(following));
        FBuilder.Previous(first, previous.Take(before, FReader));
    }

    // Where a rule of a context table needs its second input glyph: a rule of one glyph needs nothing more,
    // and one of none never applies.
    ContextNeeds RuleNeeds(std::size_t rule) {
        const std::uint16_t input = FReader.U16(rule);
        if (input == 0) return {ContextNeeds::Never};
        if (input == 1) return {};
        return {ContextNeeds::After, rule + 4, true};
    }

    // The needs of a chained rule: its backtrack count, backtrack, input count, input, look-ahead count...
    ContextNeeds ChainedRuleNeeds(std::size_t rule) {
        const std::uint16_t backtrack = FReader.U16(rule);
        const std::size_t inputCount = rule + 2 + 2 * std::size_t(backtrack);
        const std::uint16_t input = FReader.U16(inputCount);
        if (input == 0) return {ContextNeeds::Never};
        const std::size_t lookaheadCount = inputCount + 2 * std::size_t(input);
        if (input >= 2) return {ContextNeeds::After, inputCount + 2, true};
        if (FReader.U16(lookaheadCount) >= 1) return {ContextNeeds::After, lookaheadCount + 2, false};
        if (backtrack >= 1) return {ContextNeeds::Before, rule + 2, false};
        return {};
    }

    // Format 1 (rules by glyph) and 2 (rules by class) of a context or chained context table; sets holds the
    // offset of the rule set count, and classes those of the class definitions the format has.
    template <typename NeedsOf>
    void RuleSets(std::size_t at, std::size_t sets, NeedsOf needsOf, const ClassDefinition* input,
                  const ClassDefinition* after, const ClassDefinition* before) {
        const std::uint16_t count = FReader.U16(sets);
        if (!input) {
            for (const auto& [index, glyph] : CoverageIndexes(FReader, FReader.Offset(at, at + 2)))
                if (index < count)
                    RuleSet(FReader.Offset(at, sets + 2 + 2 * index), GlyphSet({{glyph, glyph}}), needsOf,
                            nullptr, nullptr, nullptr);
            return;
        }
        // The rule set of each class, for the covered glyphs of that class.
        const GlyphSet covered = CoverageSet(FReader, FReader.Offset(at, at + 2));
        FReader.Spend(count);
        for (std::uint32_t value = 0; value < count && FReader.Ok(); ++value)
            if (const std::size_t set = FReader.Offset(at, sets + 2 + 2 * value))
                RuleSet(set, covered.Within(input->Glyphs(int(value), FReader)), needsOf, input, after,
                        before);
    }

    void Context(std::size_t at) {
        const auto needs = [this](std::size_t rule) { return RuleNeeds(rule); };
        switch (FReader.U16(at)) {
        case 1:
            return RuleSets(at, at + 4, needs, nullptr, nullptr, nullptr);
        case 2: {
            const ClassDefinition input(FReader, FReader.Offset(at, at + 4));
            return RuleSets(at, at + 6, needs, &input, nullptr, nullptr);
        }
        case 3: {
            const std::uint16_t glyphs = FReader.U16(at + 2);
            if (glyphs == 0) return;
            const GlyphSet first = CoverageSet(FReader, FReader.Offset(at, at + 6));
            if (glyphs == 1) return FBuilder.Always(first);
            return FBuilder.Next(first, CoverageSet(FReader, FReader.Offset(at, at + 8)));
        }
        default:
            return FReader.Fail();
        }
    }

    void ChainedContext(std::size_t at) {
        const auto needs = [this](std::size_t rule) { return ChainedRuleNeeds(rule); };
        switch (FReader.U16(at)) {
        case 1:
            return RuleSets(at, at + 4, needs, nullptr, nullptr, nullptr);
        case 2: {
            const ClassDefinition before(FReader, FReader.Offset(at, at + 4));
            const ClassDefinition input(FReader, FReader.Offset(at, at + 6));
            const ClassDefinition after(FReader, FReader.Offset(at, at + 8));
            return RuleSets(at, at + 10, needs, &input, &after, &before);
        }
        case 3: {
            const std::uint16_t backtrack = FReader.U16(at + 2);
            const std::size_t inputCount = at + 4 + 2 * std::size_t(backtrack);
            const std::uint16_t input = FReader.U16(inputCount);
            const std::size_t lookaheadCount = inputCount + 2 + 2 * std::size_t(input);
            if (input == 0) return;
            const GlyphSet first = CoverageSet(FReader, FReader.Offset(at, inputCount + 2));
            if (input >= 2)
                return FBuilder.Next(first, CoverageSet(FReader, FReader.Offset(at, inputCount + 4)));
            return OneGlyphNeeds(at, first, lookaheadCount, at + 2);
        }
        default:
            return FReader.Fail();
        }
    }

    void ReverseChained(std::size_t at) {
        if (FReader.U16(at) != 1) return FReader.Fail();
        const std::uint16_t backtrack = FReader.U16(at + 4);
        const GlyphSet first = CoverageSet(FReader, FReader.Offset(at, at + 2));
        OneGlyphNeeds(at, first, at + 6 + 2 * std::size_t(backtrack), at + 4);
    }

    // The needs of a rule of one input glyph whose look-ahead and backtrack coverages are listed, each after
    // its count.
    void OneGlyphNeeds(std::size_t at, const GlyphSet& first, std::size_t lookaheadCount,
                       std::size_t backtrackCount) {
        if (FReader.U16(lookaheadCount) >= 1)
            return FBuilder.Next(first, CoverageSet(FReader, FReader.Offset(at, lookaheadCount + 2)));
        if (FReader.U16(backtrackCount) >= 1)
            return FBuilder.Previous(first, CoverageSet(FReader, FReader.Offset(at, backtrackCount + 2)));
        FBuilder.Always(first);
    }

    Reader FReader;
    LayoutTable::Kind FKind;
    RulesBuilder FBuilder;
};

} // namespace

GlyphSet::GlyphSet(std::vector<Range> ranges) {
    std::sort(ranges.begin(), ranges.end());
    for (const Range& range : ranges) {
        if (range.second < range.first) continue;
        if (!FRanges.empty() && range.first <= std::uint64_t(FRanges.back().second) + 1)
            FRanges.back().second = std::max(FRanges.back().second, range.second);
        else
            FRanges.push_back(range);
    }
}

std::vector<Range> GlyphSet::Union(const std::vector<Range>& a, const std::vector<Range>& b) {
    std::vector<Range> both(a);
    both.insert(both.end(), b.begin(), b.end());
    return GlyphSet(std::move(both)).FRanges;
}

std::vector<Range> GlyphSet::Difference(const std::vector<Range>& a, const std::vector<Range>& b) {
    std::vector<Range> left;
    auto cut = b.begin();
    for (Range range : a) {
        while (cut != b.end() && cut->second < range.first)
            ++cut;
        for (auto c = cut; c != b.end() && c->first <= range.second; ++c) {
            if (c->first > range.first) left.emplace_back(range.first, c->first - 1);
            if (c->second >= range.second) {
                range.first = 1; // nothing of this range is left
                range.second = 0;
                break;
            }
            range.first = c->second + 1;
        }
        if (range.first <= range.second) left.push_back(range);
    }
    return left;
}

std::vector<Range> GlyphSet::Intersection(const std::vector<Range>& a, const std::vector<Range>& b) {
    std::vector<Range> both;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        const std::uint32_t first = std::max(i->first, j->first);
        const std::uint32_t last = std::min(i->second, j->second);
        if (first <= last) both.emplace_back(first, last);
        (i->second < j->second ? i : j)++;
    }
    return both;
}

void GlyphSet::Add(const GlyphSet& other) {
    // Every id outside R, with every id outside O, is every id outside both of them; and so on.
    if (!FInverted && !other.FInverted)
        FRanges = Union(FRanges, other.FRanges);
    else if (!FInverted)
        FRanges = Difference(other.FRanges, FRanges);
    else if (!other.FInverted)
        FRanges = Difference(FRanges, other.FRanges);
    else
        FRanges = Intersection(FRanges, other.FRanges);
    FInverted = FInverted || other.FInverted;
}

GlyphSet GlyphSet::Within(const GlyphSet& other) const {
    // Every id outside R among the ids of O are those of O outside R; and so on.
    GlyphSet common;
    if (!FInverted && !other.FInverted)
        common.FRanges = Intersection(FRanges, other.FRanges);
    else if (!FInverted)
        common.FRanges = Difference(FRanges, other.FRanges);
    else if (!other.FInverted)
        common.FRanges = Difference(other.FRanges, FRanges);
    else
        common.FRanges = Union(FRanges, other.FRanges);
    common.FInverted = FInverted && other.FInverted;
    return common;
}

bool GlyphSet::Contains(std::uint32_t glyph) const {
    const auto found = std::upper_bound(FRanges.begin(), FRanges.end(), glyph,
                                        [](std::uint32_t g, const Range& r) { return g < r.first; });
    const bool listed = found != FRanges.begin() && glyph <= found[-1].second;
    return listed != FInverted;
}

LayoutTable::LayoutTable(std::span<const std::uint8_t> bytes, Kind kind)
    : FBytes(bytes), FKind(kind), FWork(WorkLimit) {
    Reader reader(bytes, FWork);
    if (reader.U16(0) != 1) return; // a major version this reader does not know
    const std::size_t list = reader.Offset(0, 8);
    if (!list) return;
    const std::uint16_t count = reader.U16(list);
    for (std::uint32_t i = 0; i < count && reader.Ok(); ++i)
        FLookups.push_back(reader.Offset(list, list + 2 + 2 * i));
    if (!reader.Ok()) FLookups.clear();
}

std::optional<LookupRules> LayoutTable::Rules(std::size_t lookup) const {
    if (lookup >= FLookups.size() || !FLookups[lookup]) return std::nullopt;
    return TableReader(FBytes, FKind, FWork).Lookup(FLookups[lookup]);
}

GlyphClasses::GlyphClasses(std::span<const std::uint8_t> gdef) {
    if (gdef.empty()) return;
    std::size_t work = WorkLimit;
    Reader reader(gdef, work);
    const std::size_t classes = reader.U16(0) == 1 ? reader.Offset(0, 4) : 0;
    FGiven = classes != 0;
    ClassDefinition definition(reader, classes);
    FReadable = reader.Ok();
    if (FReadable) FRanges = definition.TakeRanges();
}

int GlyphClasses::Of(std::uint32_t glyph) const {
    return ClassOf(FRanges, glyph);
}

bool KernTableKernsPairsAlone(std::span<const std::uint8_t> kern) {
    if (kern.empty()) return true;
    std::size_t work = WorkLimit;
    Reader reader(kern, work);
    // The OpenType form: a 16-bit version 0 and count; each subtable's format in the high byte of its
    // coverage. The Apple form: a 32-bit version 1.0 and count; the format in the low byte. Formats 0, 2 and
    // 3 list pairs (by glyph or by class); format 1 is a state machine over the whole text.
    const bool apple = reader.U32(0) == 0x00010000;
    const std::uint32_t count = apple ? reader.U32(4) : reader.U16(2);
    std::size_t at = apple ? 8 : 4;
    reader.Spend(count);
    for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
        const std::uint32_t length = apple ? reader.U32(at) : reader.U16(at + 2);
        const std::uint16_t coverage = reader.U16(at + 4);
        const int format = apple ? coverage & 0xFF : coverage >> 8;
        if (format == 1 || format > 3 || (length < 6 && i + 1 < count)) return false;
        at += length;
    }
    return reader.Ok();
}
