/*
 * FontFace reads a font's GSUB, GPOS and GDEF tables once, from byte arrays initialised before the
 * parsed tables that are built on spans over them. For each script and choice of kerning and
 * ligatures, RulesFor caches the ScriptRules that ReadRules builds. ReadRules has HarfBuzz plan
 * the shaping over a face whose tables come from the QRawFont, collects the lookups that plan
 * would apply, and reads each one into LookupRules. ScriptRules merges those rules into glyph
 * sets: FlagsOf answers for one glyph, and MayShape answers whether a rule may act on a pair of
 * glyphs. An unknown script, a plan without the "ot" shaper, a layout table outside OpenType, or
 * one unreadable lookup all give empty rules, under which no glyph is plain.
 */
#include "ui/tree/FontFace.h"

#include <hb-ot.h>
#include <hb.h>
#include <string_view>

namespace {

// The span points into the array's own storage, so it is valid only while that QByteArray lives
// unchanged.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// The script HarfBuzz is given for a run of a script, as the text layout gives it; only the scripts whose
// letters a face lays out one by one (HarfBuzz's default and Hangul shapers) are known here.
hb_script_t HarfBuzzScript(QChar::Script script) {
    // Any script not listed, Arabic for one, gives HB_SCRIPT_INVALID, which makes ReadRules return
    // empty rules.
    switch (script) {
    case QChar::Script_Common:
        return HB_SCRIPT_COMMON;
    case QChar::Script_Latin:
        return HB_SCRIPT_LATIN;
    case QChar::Script_Greek:
        return HB_SCRIPT_GREEK;
    case QChar::Script_Cyrillic:
        return HB_SCRIPT_CYRILLIC;
    case QChar::Script_Armenian:
        return HB_SCRIPT_ARMENIAN;
    case QChar::Script_Georgian:
        return HB_SCRIPT_GEORGIAN;
    case QChar::Script_Hangul:
        return HB_SCRIPT_HANGUL;
    case QChar::Script_Ethiopic:
        return HB_SCRIPT_ETHIOPIC;
    case QChar::Script_Cherokee:
        return HB_SCRIPT_CHEROKEE;
    case QChar::Script_CanadianAboriginal:
        return HB_SCRIPT_CANADIAN_SYLLABICS;
    case QChar::Script_Hiragana:
        return HB_SCRIPT_HIRAGANA;
    case QChar::Script_Katakana:
        return HB_SCRIPT_KATAKANA;
    case QChar::Script_Bopomofo:
        return HB_SCRIPT_BOPOMOFO;
    case QChar::Script_Han:
        return HB_SCRIPT_HAN;
    case QChar::Script_Yi:
        return HB_SCRIPT_YI;
    default:
        return HB_SCRIPT_INVALID;
    }
}

// Tables a shaper takes in place of the OpenType layout tables, or beside them: Apple's layout and tracking
// and Graphite's rules. A face that has one is not read here.
constexpr const char* OtherLayoutTables[] = {"morx", "mort", "kerx", "trak", "Silf"};

// The name is spelt from the tag's bytes, most significant first. The bytes live on the heap and
// the blob's destroy callback frees them, so they last exactly as long as HarfBuzz holds the blob.
// An empty table gives no blob.
hb_blob_t* TableOf(hb_face_t*, hb_tag_t tag, void* face) {
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto* bytes = new QByteArray(static_cast<const QRawFont*>(face)->fontTable(name));
    if (bytes->isEmpty()) {
        delete bytes;
        return nullptr;
    }
    return hb_blob_create(bytes->constData(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                          [](void* held) { delete static_cast<QByteArray*>(held); });
}

} // namespace

// Every lookup's sets are merged into one set per role and one list of conditions per direction,
// so the order of lookups is lost here.
ScriptRules::ScriptRules(std::vector<LookupRules> lookups, const GlyphClasses& classes)
    : FReadable(classes.Readable()), FClasses(&classes) {
    for (LookupRules& lookup : lookups) {
        FAlways.Add(lookup.Always);
        FKernFirst.Add(lookup.KernFirst);
        for (GlyphCondition& condition : lookup.Next) {
            FNextFirst.Add(condition.First);
            FNext.push_back(std::move(condition));
        }
        for (GlyphCondition& condition : lookup.Previous) {
            FPreviousFirst.Add(condition.First);
            FPrevious.push_back(std::move(condition));
        }
    }
}

std::uint8_t ScriptRules::FlagsOf(std::uint32_t glyph) const {
    // Ligatures, marks and components are what rules skip over: a glyph of those classes is never plain.
    if (!FReadable || FClasses->Of(glyph) > 1 || FAlways.Contains(glyph)) return 0;
    // A plain glyph is flagged for pair lookups when it is kerned with the next glyph or starts a
    // Next condition, or when it starts a Previous condition.
    std::uint8_t flags = Plain;
    if (FKernFirst.Contains(glyph) || FNextFirst.Contains(glyph)) flags |= PairFirst;
    if (FPreviousFirst.Contains(glyph)) flags |= PairSecond;
    return flags;
}

// The scan is linear over all conditions. A Next condition is keyed on the first glyph with the
// second as its neighbour, and a Previous condition the other way round.
bool ScriptRules::MayShape(std::uint32_t first, std::uint32_t second) const {
    for (const GlyphCondition& condition : FNext)
        if (condition.First.Contains(first) && condition.Neighbours.Contains(second)) return true;
    for (const GlyphCondition& condition : FPrevious)
        if (condition.First.Contains(second) && condition.Neighbours.Contains(first)) return true;
    return false;
}

FontFace::FontFace(const QRawFont& font)
    : FFont(font), FSubstitutionBytes(font.fontTable("GSUB")), FPositioningBytes(font.fontTable("GPOS")),
      FDefinitionBytes(font.fontTable("GDEF")),
      FSubstitution(BytesOf(FSubstitutionBytes), LayoutTable::Kind::Substitution),
      FPositioning(BytesOf(FPositioningBytes), LayoutTable::Kind::Positioning),
      FClasses(BytesOf(FDefinitionBytes)) {
    // An invalid font leaves FShapedByTables false and no HarfBuzz face, so every script gets
    // empty rules.
    if (!FFont.isValid()) return;
    FShapedByTables = KernTableKernsPairsAlone(BytesOf(FFont.fontTable("kern")));
    // Any one of these tables being present clears the flag.
    for (const char* table : OtherLayoutTables)
        FShapedByTables = FShapedByTables && FFont.fontTable(table).isEmpty();
    // HarfBuzz fetches tables through TableOf with &FFont as user data; the face cannot be copied,
    // so that pointer stays with the member it names.
    FHarfBuzzFace = hb_face_create_for_tables(TableOf, &FFont, nullptr);
}

FontFace::~FontFace() {
    if (FHarfBuzzFace) hb_face_destroy(FHarfBuzzFace);
}

const ScriptRules& FontFace::RulesFor(QChar::Script script, bool kerning, bool ligatures) {
    // The first call for a key inserts a null entry, which is filled once. Map nodes do not move,
    // so the returned reference stays valid for the face's life.
    std::unique_ptr<ScriptRules>& rules = FRules[{script, kerning, ligatures}];
    if (!rules) rules = std::make_unique<ScriptRules>(ReadRules(script, kerning, ligatures));
    return *rules;
}

ScriptRules FontFace::ReadRules(QChar::Script script, bool kerning, bool ligatures) {
    const hb_script_t harfBuzzScript = HarfBuzzScript(script);
    if (!FShapedByTables || !FHarfBuzzFace || harfBuzzScript == HB_SCRIPT_INVALID) return {};
    // The features the text layout asks for: kerning as the font has it, no ligatures where it spaces its
    // letters; the fractions' features are left out, as a text with a fraction slash is never taken to be
    // plain.
    std::vector<hb_feature_t> features;
    const auto set = [&features](const char* tag, bool on) {
        features.push_back({hb_tag_from_string(tag, 4), on, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    };
    set("kern", kerning);
    if (!ligatures)
        for (const char* tag : {"liga", "clig", "dlig", "hlig"})
            set(tag, false);
    for (const char* tag : {"frac", "numr", "dnom"})
        set(tag, false);
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = HB_DIRECTION_LTR;
    properties.script = harfBuzzScript;
    properties.language = hb_language_get_default();
    // Only the OpenType shaper is allowed, and the plan's own shaper is checked, because rules
    // read from the tables describe only what that shaper does.
    const char* const shapers[] = {"ot", nullptr};
    hb_shape_plan_t* plan =
        hb_shape_plan_create(FHarfBuzzFace, &properties, features.data(), unsigned(features.size()), shapers);
    const bool planned = std::string_view(hb_shape_plan_get_shaper(plan)) == "ot";
    std::vector<LookupRules> lookups;
    bool readable = planned;
    for (const auto& [tag, table] :
         {std::pair{HB_OT_TAG_GSUB, &FSubstitution}, {HB_OT_TAG_GPOS, &FPositioning}}) {
        hb_set_t* indexes = hb_set_create();
        hb_ot_shape_plan_collect_lookups(plan, tag, indexes);
        // Iteration starts from HB_SET_VALUE_INVALID and stops at the first unreadable lookup;
        // once readable is false, the GPOS pass collects its lookups but reads none.
        for (hb_codepoint_t index = HB_SET_VALUE_INVALID; readable && hb_set_next(indexes, &index);) {
            std::optional<LookupRules> rules = table->Rules(index);
            readable = rules.has_value();
            if (readable) lookups.push_back(std::move(*rules));
        }
        hb_set_destroy(indexes);
    }
    hb_shape_plan_destroy(plan);
    // A single unreadable lookup in either table gives empty rules rather than partial ones that
    // would call glyphs plain too readily.
    if (!readable) return {};
    return ScriptRules(std::move(lookups), FClasses);
}
