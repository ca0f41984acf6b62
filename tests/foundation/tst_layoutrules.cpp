/*
 * Checks the reading of OpenType layout tables by building small GSUB, GPOS, GDEF and kern tables
 * byte by byte and comparing what the reader makes of them. Piece assembles a table as a tree of
 * byte blocks joined by offsets. TableOf wraps subtables into a table of one lookup, and RulesOf
 * hands those bytes to LayoutTable and returns the rules of that lookup. Described prints a
 * LookupRules over glyphs 0 to 19, so a whole rule set compares as one string. Damaged and cut
 * tables must yield no rules, GlyphSet union and intersection are checked against bitsets, and
 * kern tables are sorted into pairs alone or not.
 */
#include "foundation/LayoutRules.h"

#include <QRandomGenerator>
#include <QTest>
#include <bitset>

namespace {

// A piece of a font table: its own bytes, then the pieces its offsets lead to, each laid out after it (and
// after the pieces before it), an offset counting from the piece's own start.
struct Piece {
    // The piece's own bytes, high byte first as OpenType stores them; offset fields hold zeros
    // here until Bytes fills them in.
    QByteArray Head;
    struct Link {
        // Index in Head of the first byte of the offset field to fill.
        int At;
        bool Wide; // a 32-bit offset
    };
    // Links and Linked run in parallel: entry i of each describes the same offset, so they must
    // only grow together, as Offset does.
    std::vector<Link> Links;
    std::vector<Piece> Linked; // where each link leads

    // Appends the low 16 bits of value, high byte first, so U16(0x0102) appends 01 02; it returns
    // the piece so calls chain.
    Piece& U16(int value) {
        Head.append(char(value >> 8)).append(char(value));
        return *this;
    }
    Piece& U16s(std::initializer_list<int> values) {
        for (int value : values)
            U16(value);
        return *this;
    }
    // Records where the field starts, keeps the target and reserves two or four zero bytes,
    // because the offset is only known once Bytes has laid out everything before the target.
    Piece& Offset(Piece to, bool wide = false) {
        Links.push_back({int(Head.size()), wide});
        Linked.push_back(std::move(to));
        return wide ? U16(0).U16(0) : U16(0);
    }
    // Lays out Head, then each linked piece in link order, patching each field with the size
    // reached so far. For example, U16(1) then Offset(Coverage({3})) gives 00 01 00 04 followed by
    // 00 01 00 01 00 03, since Head is 4 bytes long. Nested pieces are laid out recursively, so
    // their own offsets count from their own starts.
    QByteArray Bytes() const {
        QByteArray bytes = Head;
        for (std::size_t i = 0; i < Links.size(); ++i) {
            const Link& link = Links[i];
            // The bytes so far are exactly this piece, so their size is where the linked piece
            // begins relative to the piece's start.
            const int offset = int(bytes.size());
            // A wide field takes the high half in its first two bytes and the low half in its last
            // two.
            if (link.Wide) {
                bytes[link.At] = char(offset >> 24);
                bytes[link.At + 1] = char(offset >> 16);
            }
            bytes[link.At + (link.Wide ? 2 : 0)] = char(offset >> 8);
            bytes[link.At + (link.Wide ? 3 : 1)] = char(offset);
            bytes += Linked[i].Bytes();
        }
        return bytes;
    }
};

// Coverage format 1: format, glyph count, then the glyph IDs in the order given, so Coverage({3,
// 4}) is 00 01 00 02 00 03 00 04.
Piece Coverage(std::initializer_list<int> glyphs) {
    return Piece().U16(1).U16(int(glyphs.size())).U16s(glyphs);
}

// A GSUB or GPOS table of one lookup.
QByteArray TableOf(int type, int flags, std::vector<Piece> subtables) {
    // Lookup table: type, flags, subtable count, then one offset per subtable.
    Piece lookup;
    lookup.U16(type).U16(flags).U16(int(subtables.size()));
    for (Piece& subtable : subtables)
        lookup.Offset(std::move(subtable));
    // Header of version 1.0 (1, 0) with script and feature list offsets of 0, then the offset of a
    // lookup list holding this one lookup.
    return Piece().U16(1).U16(0).U16(0).U16(0).Offset(Piece().U16(1).Offset(lookup)).Bytes();
}

// Reads the bytes in place; a table whose lookup count is anything other than one is taken as not
// read, which is how the damaged tables below show up.
std::optional<LookupRules> RulesOf(const QByteArray& table, LayoutTable::Kind kind) {
    const LayoutTable layout({reinterpret_cast<const std::uint8_t*>(table.constData()), std::size_t(table.size())},
                             kind);
    if (layout.LookupCount() != 1) return std::nullopt;
    return layout.Rules(0);
}

// True when one single condition holds both glyphs; a first glyph from one condition and a
// neighbour from another do not count.
bool AnyCondition(const std::vector<GlyphCondition>& conditions, int first, int neighbour) {
    return std::any_of(conditions.begin(), conditions.end(), [&](const GlyphCondition& condition) {
        return condition.First.Contains(first) && condition.Neighbours.Contains(neighbour);
    });
}

// The glyphs (0 to 19) each part of a lookup's rules holds, written as "always:3,4 next:5>6 previous:7<8
// kern:5"; a condition is listed for every first and neighbour glyph it holds.
QString Described(const LookupRules& rules) {
    QStringList always, next, previous, kern;
    for (int glyph = 0; glyph < 20; ++glyph) {
        if (rules.Always.Contains(glyph)) always << QString::number(glyph);
        if (rules.KernFirst.Contains(glyph)) kern << QString::number(glyph);
        // Each pair is listed once, however many conditions hold it, in order of first glyph and
        // then neighbour.
        for (int neighbour = 0; neighbour < 20; ++neighbour) {
            if (AnyCondition(rules.Next, glyph, neighbour)) next << QString("%1>%2").arg(glyph).arg(neighbour);
            if (AnyCondition(rules.Previous, glyph, neighbour))
                previous << QString("%1<%2").arg(glyph).arg(neighbour);
        }
    }
    // Empty parts are left out, so a lookup without rules prints as the empty string.
    QStringList parts;
    if (!always.isEmpty()) parts << "always:" + always.join(',');
    if (!next.isEmpty()) parts << "next:" + next.join(',');
    if (!previous.isEmpty()) parts << "previous:" + previous.join(',');
    if (!kern.isEmpty()) parts << "kern:" + kern.join(',');
    return parts.join(' ');
}

// A ligature set: each ligature's components after the first.
Piece Ligatures(std::initializer_list<std::initializer_list<int>> ligatures) {
    // Ligature set: its count, then one offset per ligature table. Each ligature table holds the
    // ligature glyph (99 here), the component count including the covered first glyph, and then
    // the later components.
    Piece set;
    set.U16(int(ligatures.size()));
    for (auto components : ligatures)
        set.Offset(Piece().U16(99).U16(int(components.size()) + 1).U16s(components));
    return set;
}

// A chained context rule by coverages: backtrack, input and look-ahead glyphs, one coverage each.
Piece ChainedByCoverage(std::initializer_list<int> backtrack, std::initializer_list<int> input,
                        std::initializer_list<int> lookahead) {
    // Format 3 of a chained context subtable: each sequence is a count followed by one coverage
    // offset per glyph. The closing 0 is the count of lookup records.
    Piece rule;
    rule.U16(3);
    for (auto sequence : {backtrack, input, lookahead}) {
        rule.U16(int(sequence.size()));
        for (int glyph : sequence)
            rule.Offset(Coverage({glyph}));
    }
    return rule.U16(0);
}

// A class definition of ranges (first, last, class).
Piece Classes(std::initializer_list<std::array<int, 3>> ranges) {
    // Class definition format 2: format, range count, then first glyph, last glyph and class of
    // each range, kept in the order given.
    Piece classes;
    classes.U16(2).U16(int(ranges.size()));
    for (const auto& range : ranges)
        classes.U16s({range[0], range[1], range[2]});
    return classes;
}

} // namespace

class TestLayoutRules : public QObject {
    Q_OBJECT
private slots:
    void rulesOfEachLookup_data();
    void rulesOfEachLookup();
    void damagedTablesAreNotRead_data();
    void damagedTablesAreNotRead();
    void tablesCutShortAreNotRead();
    void glyphSetsJoinAndMeetAsSetsDo();
    void glyphClasses();
    void kernTables_data();
    void kernTables();
};

// Each row holds a table, whether it is read as GPOS (true) or as GSUB, and what Described prints
// for the table's one lookup.
void TestLayoutRules::rulesOfEachLookup_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("positioning");
    QTest::addColumn<QString>("rules");
    const auto gsub = [](int type, Piece subtable, int flags = 0) { return TableOf(type, flags, {std::move(subtable)}); };
    // Ligature substitution format 1 over coverage {5}, with one set of two ligatures: 5 followed
    // by 6, and 5 followed by 7 and 8. So 5 acts only before 6 or 7.
    const Piece ligatureOfFi = Piece().U16(1).Offset(Coverage({5})).U16(1).Offset(Ligatures({{6}, {7, 8}}));
    // Pair positioning format 1 over {3, 4}, with value format 0x0004 (X advance) for the first
    // glyph, none for the second, and no pair sets.
    const Piece pairs = Piece().U16(1).Offset(Coverage({3, 4})).U16(0x0004).U16(0).U16(0);
    // clang-format off
    QTest::newRow("single substitution")               << gsub(1, Piece().U16(1).Offset(Coverage({3, 4})).U16(1)) << false << "always:3,4";
    // Coverage format 2 with one range from 10 to 12, starting at coverage index 0, so it covers
    // glyphs 10, 11 and 12.
    QTest::newRow("single substitution, ranges")       << gsub(1, Piece().U16(1).Offset(Piece().U16s({2, 1, 10, 12, 0})).U16(1)) << false << "always:10,11,12";
    QTest::newRow("multiple substitution")             << gsub(2, Piece().U16(1).Offset(Coverage({7})).U16(0)) << false << "always:7";
    QTest::newRow("ligatures need the next glyph")     << gsub(4, ligatureOfFi) << false << "next:5>6,5>7";
    // A ligature of a single component needs no neighbour, so 5 acts whatever surrounds it.
    QTest::newRow("a ligature of one glyph")           << gsub(4, Piece().U16(1).Offset(Coverage({5})).U16(1).Offset(Ligatures({{}}))) << false << "always:5";
    // With flag 0x0002 (ignore base glyphs) the components may lie past skipped glyphs, so no
    // neighbour condition is drawn and 5 is listed under always.
    QTest::newRow("skipping base glyphs")              << gsub(4, ligatureOfFi, 0x0002) << false << "always:5";
    // Extension format 1 naming lookup type 4, with a 32-bit offset to the ligature subtable; the
    // rules read are those of that subtable.
    QTest::newRow("ligatures through an extension")    << gsub(7, Piece().U16(1).U16(4).Offset(ligatureOfFi, true)) << false << "next:5>6,5>7";
    QTest::newRow("chained: look-ahead")               << gsub(6, ChainedByCoverage({9}, {3}, {4})) << false << "next:3>4";
    QTest::newRow("chained: second input glyph")       << gsub(6, ChainedByCoverage({}, {3, 5}, {4})) << false << "next:3>5";
    QTest::newRow("chained: backtrack alone")          << gsub(6, ChainedByCoverage({9}, {3}, {})) << false << "previous:3<9";
    QTest::newRow("chained: the glyph alone")          << gsub(6, ChainedByCoverage({}, {3}, {})) << false << "always:3";
    // With no input coverage the rule has no glyph to act on, so nothing is listed.
    QTest::newRow("chained: no input")                 << gsub(6, ChainedByCoverage({9}, {}, {4})) << false << "";
    // Reverse chaining format 1: coverage {3}, no backtrack coverages, one look-ahead coverage
    // {4}, and no substitutes.
    QTest::newRow("reverse chained: look-ahead")       << gsub(8, Piece().U16(1).Offset(Coverage({3})).U16(0).U16(1).Offset(Coverage({4})).U16(0)) << false << "next:3>4";
    // Context format 1 over {3, 4}. Glyph 3's rule set holds a rule of two glyphs (3 then 6), and
    // glyph 4's holds a rule of one glyph. So 4 acts always and 3 only before 6.
    QTest::newRow("context by glyphs")                 << gsub(5, Piece().U16(1).Offset(Coverage({3, 4})).U16(2)
                                                              .Offset(Piece().U16(1).Offset(Piece().U16(2).U16(0).U16(6)))
                                                              .Offset(Piece().U16(1).Offset(Piece().U16(1).U16(0)))) << false << "always:4 next:3>6";
    // Glyphs 10 to 12 are of class 1, 13 of class 2; the rule set of class 1 needs a glyph of class 0 next,
    // that of class 2 one of class 1.
    QTest::newRow("context by classes, class 0 next")  << gsub(5, Piece().U16(2).Offset(Coverage({10, 13})).Offset(Classes({{10, 12, 1}, {13, 13, 2}})).U16(3)
                                                              .U16(0)
                                                              .Offset(Piece().U16(1).Offset(Piece().U16(2).U16(0).U16(0)))
                                                              .Offset(Piece().U16(1).Offset(Piece().U16(2).U16(0).U16(1)))) << false
                                                        << "next:10>0,10>1,10>2,10>3,10>4,10>5,10>6,10>7,10>8,10>9,10>14,10>15,10>16,10>17,10>18,10>19,13>10,13>11,13>12";
    // Only the first glyph's advance changes, so 3 and 4 are listed as kerning first glyphs with
    // no neighbour condition.
    QTest::newRow("kerning pairs")                     << TableOf(2, 0, {pairs}) << true << "kern:3,4";
    QTest::newRow("pairs valued on both glyphs")       << TableOf(2, 0, {Piece().U16(2).Offset(Coverage({3, 4})).U16(4).U16(1)}) << true << "next:3>3,3>4,4>3,4>4 kern:3,4";
    QTest::newRow("single advance")                    << TableOf(1, 0, {Piece().U16(1).Offset(Coverage({3})).U16(0x0004).U16(5)}) << true << "always:3";
    // Placement (0x0001) alone gives no rule, while advance (0x0004) in the row above makes 3 act
    // always.
    QTest::newRow("single placement")                  << TableOf(1, 0, {Piece().U16(1).Offset(Coverage({3})).U16(0x0001).U16(5)}) << true << "";
    QTest::newRow("cursive attachment")                << TableOf(3, 0, {Piece().U16(1).Offset(Coverage({3})).U16(0)}) << true << "always:3";
    // Mark-to-base attachment gives no rules here.
    QTest::newRow("marks to bases")                    << TableOf(4, 0, {Piece().U16(1).Offset(Coverage({3})).Offset(Coverage({4}))}) << true << "";
    QTest::newRow("chained positioning")               << TableOf(8, 0, {ChainedByCoverage({}, {3}, {4})}) << true << "next:3>4";
    // Rules of all subtables are joined: a second pair subtable, with value format 0 over {6},
    // still adds 6 as a kerning first glyph.
    QTest::newRow("two subtables")                     << TableOf(2, 0, {pairs, Piece().U16(1).Offset(Coverage({6})).U16(0).U16(0)}) << true << "kern:3,4,6";
    // clang-format on
}

// A lookup's rules tell where it may act: at its glyphs whatever their neighbours, or beside given ones.
void TestLayoutRules::rulesOfEachLookup() {
    QFETCH(QByteArray, table);
    QFETCH(bool, positioning);
    QFETCH(QString, rules);
    const std::optional<LookupRules> read =
        RulesOf(table, positioning ? LayoutTable::Kind::Positioning : LayoutTable::Kind::Substitution);
    QVERIFY(read);
    QCOMPARE(Described(*read), rules);
}

void TestLayoutRules::damagedTablesAreNotRead_data() {
    QTest::addColumn<QByteArray>("table");
    // clang-format off
    QTest::newRow("a lookup of an unknown type")    << TableOf(9, 0, {Piece().U16(1)});
    QTest::newRow("an unknown coverage format")     << TableOf(1, 0, {Piece().U16(1).Offset(Piece().U16(3).U16(0)).U16(1)});
    // Class ranges must ascend, and here 13 to 14 comes before 10 to 12.
    QTest::newRow("classes out of order")           << TableOf(5, 0, {Piece().U16(2).Offset(Coverage({10})).Offset(Classes({{13, 14, 2}, {10, 12, 1}})).U16(0)});
    // An extension whose target lookup type is 7 again.
    QTest::newRow("an extension of an extension")   << TableOf(7, 0, {Piece().U16(1).U16(7).Offset(Piece().U16(1).U16(1).U16(0).U16(0), true)});
    // The coverage offset of 4000 lies far past the end of the table.
    QTest::newRow("an offset past the end")         << TableOf(1, 0, {Piece().U16(1).U16(4000).U16(1)});
    // A format 2 coverage that declares 65,535 ranges whose bytes are not there.
    QTest::newRow("a coverage of 65,535 ranges")    << TableOf(1, 0, {Piece().U16(1).Offset(Piece().U16(2).U16(65535)).U16(1)});
    // clang-format on
}

// A table that does not read as the format describes says nothing of its lookups: the font is measured.
void TestLayoutRules::damagedTablesAreNotRead() {
    QFETCH(QByteArray, table);
    QVERIFY(!RulesOf(table, LayoutTable::Kind::Substitution));
}

// A table cut short at any byte is not read: here every cut loses a piece some rule needs, the last subtable's
// look-ahead coverage if nothing else.
void TestLayoutRules::tablesCutShortAreNotRead() {
    // Two chained subtables; the whole table must read before any of its prefixes is tried.
    const QByteArray whole = TableOf(6, 0, {ChainedByCoverage({9}, {3, 5}, {4}), ChainedByCoverage({}, {6}, {7})});
    QVERIFY(RulesOf(whole, LayoutTable::Kind::Substitution));
    // Tries every cut from 0 bytes to one byte short, and prints the failing size.
    for (int size = 0; size < whole.size(); ++size)
        QVERIFY2(!RulesOf(whole.left(size), LayoutTable::Kind::Substitution), qPrintable(QString::number(size)));
}

// Sets of glyphs, every glyph outside some ranges among them, join and meet as the sets of glyphs they stand
// for.
void TestLayoutRules::glyphSetsJoinAndMeetAsSetsDo() {
    constexpr int Glyphs = 48;
    // A fixed seed makes all 2,000 rounds the same on every run.
    QRandomGenerator random(7);
    // Draws zero to three ranges, each one to six glyphs long and clipped at the last glyph, which
    // may overlap, and marks the same glyphs in members. Half the time both the set and the bitset
    // are inverted, so complements of ranges are checked too.
    const auto drawn = [&random](std::bitset<Glyphs>& members) {
        std::vector<GlyphSet::Range> ranges;
        for (int count = random.bounded(4); count > 0; --count) {
            const std::uint32_t first = random.bounded(Glyphs);
            const std::uint32_t last = std::min<std::uint32_t>(first + random.bounded(6), Glyphs - 1);
            ranges.emplace_back(first, last);
            for (std::uint32_t glyph = first; glyph <= last; ++glyph)
                members.set(glyph);
        }
        GlyphSet set(std::move(ranges));
        if (random.bounded(2)) {
            set.Invert();
            members.flip();
        }
        return set;
    };
    for (int round = 0; round < 2000; ++round) {
        std::bitset<Glyphs> a, b;
        const GlyphSet first = drawn(a);
        const GlyphSet second = drawn(b);
        // Add changes a copy, so first is left as drawn for Within.
        GlyphSet joined = first;
        joined.Add(second);
        const GlyphSet common = first.Within(second);
        for (int glyph = 0; glyph < Glyphs; ++glyph) {
            QCOMPARE(joined.Contains(glyph), a[glyph] || b[glyph]);
            QCOMPARE(common.Contains(glyph), a[glyph] && b[glyph]);
        }
    }
}

void TestLayoutRules::glyphClasses() {
    // GDEF of version 1.0 with a glyph class definition: 3 to 5 in class 1, 6 in class 3, 8 and 9
    // in class 2.
    const QByteArray gdef = Piece().U16(1).U16(0).Offset(Classes({{3, 5, 1}, {6, 6, 3}, {8, 9, 2}})).Bytes();
    const GlyphClasses classes({reinterpret_cast<const std::uint8_t*>(gdef.constData()), std::size_t(gdef.size())});
    QVERIFY(classes.Given());
    QVERIFY(classes.Readable());
    // Glyphs outside every range, such as 7 and 10, get class 0.
    const int expected[] = {0, 0, 0, 1, 1, 1, 3, 0, 2, 2, 0};
    for (int glyph = 0; glyph < 11; ++glyph)
        QCOMPARE(classes.Of(glyph), expected[glyph]);
    // Dropping the last two bytes loses the class of the last range, so the table is given but not
    // readable.
    const QByteArray cut = gdef.left(gdef.size() - 2);
    QVERIFY(!GlyphClasses({reinterpret_cast<const std::uint8_t*>(cut.constData()), std::size_t(cut.size())})
                 .Readable());
    // An empty table is not given.
    QVERIFY(!GlyphClasses({}).Given());
}

void TestLayoutRules::kernTables_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("pairsAlone");
    // clang-format off
    QTest::newRow("none")                      << QByteArray() << true;
    // Version 0 table with one subtable: version 0, length 14, coverage 0x0001 (horizontal, with
    // format 0 in the high byte), then zero pairs and their three search fields.
    QTest::newRow("pairs")                     << Piece().U16s({0, 1, 0, 14, 0x0001, 0, 0, 0, 0}).Bytes() << true;
    // A second subtable of format 2 (class kerning) still counts as pairs alone.
    QTest::newRow("pairs, then classes")       << Piece().U16s({0, 2, 0, 6, 0x0001, 0, 6, 0x0201}).Bytes() << true;
    // Format 1 in the high byte marks a state machine.
    QTest::newRow("a state machine")           << Piece().U16s({0, 2, 0, 6, 0x0001, 0, 6, 0x0101}).Bytes() << false;
    // Version 1.0 header, a 32-bit table count of 1, a 32-bit length of 8, then a coverage whose
    // low byte 1 is the state-machine format, and a tuple index of 0.
    QTest::newRow("Apple's state machine")     << Piece().U16s({1, 0, 0, 1, 0, 8, 0x0001, 0}).Bytes() << false;
    QTest::newRow("Apple's pairs")             << Piece().U16s({1, 0, 0, 1, 0, 8, 0x0000, 0}).Bytes() << true;
    // Two subtables are promised, but the data ends after the first one's coverage.
    QTest::newRow("cut short")                 << Piece().U16s({0, 2, 0, 6, 0x0001}).Bytes() << false;
    // clang-format on
}

// An old kern table is read as pairs alone, unless it holds a state machine over the text.
void TestLayoutRules::kernTables() {
    QFETCH(QByteArray, table);
    QFETCH(bool, pairsAlone);
    QCOMPARE(KernTableKernsPairsAlone({reinterpret_cast<const std::uint8_t*>(table.constData()), std::size_t(table.size())}),
             pairsAlone);
}

QTEST_MAIN(TestLayoutRules)
#include "tst_layoutrules.moc"
