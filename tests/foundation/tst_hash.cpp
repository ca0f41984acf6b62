/*
 * Tests the hash containers: how each case rule compares keys, which value survives a repeated
 * add, when stored objects are freed, how vacated slots are reused, the index errors, the
 * string-to-string map, and loading file masks and string lists into a set. Counted records each
 * live instance in a static set and counts destructions. init zeroes that count before every test,
 * and cleanup deletes whatever is still alive, so a test can compare Freed to what its map should
 * have freed. Each data-driven test pairs a _data slot that builds rows with a slot that fetches
 * them.
 */
#include "foundation/xHash.h"

#include <QSet>
#include <QTest>

namespace {

// An object that knows whether it is alive, so a test can count what a map freed.
struct Counted {
    // Holds the address of every Counted constructed and not yet destroyed; cleanup deletes what
    // remains after each test.
    static inline QSet<const Counted*> Live;
    // Counts destructor runs since init last reset it, so tests compare it with the number of
    // objects a map should have freed.
    static inline int Freed = 0;
    QString Name;
    explicit Counted(QString name = {}) : Name(std::move(name)) { Live.insert(this); }
    ~Counted() {
        Live.remove(this);
        ++Freed;
    }
};

// Names the operation ownership applies to a filled map; UpdateSame appears only in a non-owning
// row.
enum class Op { Delete, Clear, Destroy, DestroyObjects, UpdateSame, UpdateOther, UpdateAbsent };

// True when every container of the rule finds Probe after Stored was added.
bool Finds(TKeyCaseRule rule, const QString& stored, const QString& probe) {
    QList<bool> answers;
    if (rule == TKeyCaseRule::Windows1252Upper) {
        TStringObjectHash<Counted> objects(false);
        objects.Add(stored, nullptr);
        TStringStringHash strings;
        strings.Add(stored, "v");
        answers << objects.Exists(probe) << strings.Exists(probe) << (strings.Get(probe) == "v");
    } else {
        TWideStringObjectHash<Counted> objects(false, rule == TKeyCaseRule::CaseSensitive);
        objects.Add(stored, nullptr);
        answers << objects.Exists(probe);
        if (rule == TKeyCaseRule::SimpleCaseFold) {
            TWideStringHash set;
            set.Add(stored);
            answers << set.Exists(probe);
        }
    }
    // All answers agree only when the count of the first answer equals the list size; for true,
    // true, false the count is 2 against a size of 3, and the run aborts.
    if (answers.count(answers.first()) != answers.size()) qFatal("containers of one case rule disagree");
    return answers.first();
}

// Calls GetKey on every slot up to Count, so it is only fit for sets with no deleted slots, where
// GetKey raises "Item is deleted".
QStringList Keys(const TWideStringHash& set) {
    QStringList keys;
    for (qsizetype i = 0; i < set.Count(); ++i)
        keys << set.GetKey(i);
    return keys;
}

} // namespace

// QTest data columns need these enum types registered as metatypes.
Q_DECLARE_METATYPE(TKeyCaseRule)
Q_DECLARE_METATYPE(Op)

class TestHash : public QObject {
    Q_OBJECT
private slots:
    void init() { Counted::Freed = 0; }
    void cleanup();

    void caseRules_data();
    void caseRules();
    void firstAddedValueStays_data();
    void firstAddedValueStays();
    void ownership_data();
    void ownership();
    void owningAddKeepsRefusedObjectWithCaller_data();
    void owningAddKeepsRefusedObjectWithCaller();
    void owningMapRefusesPlainPointers();
    void slotsAreReused();
    void slotErrors();
    void deleteWhileWalking();
    void updateOfNilValue();
    void stringStringMap();
    void loadFileMask_data();
    void loadFileMask();
    void loadStringsAppends();
};

// Iterates over a copy, because each destructor removes its own entry from Live while the loop
// runs.
void TestHash::cleanup() {
    // Objects a non-owning map left alone belong to the test.
    const auto leftovers = Counted::Live;
    for (const Counted* object : leftovers)
        delete object;
}

// Each row gives a rule, the key stored, the key probed and whether it is found. The fold rows
// expect one-to-one case mapping only: the sharp s does not match "SS", and the dotless i does not
// match "I". The 1252 rows expect letters of that code page to fold, while Cyrillic and the long s
// compare exactly.
void TestHash::caseRules_data() {
    QTest::addColumn<TKeyCaseRule>("rule");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("found");
    const auto exact = TKeyCaseRule::CaseSensitive;
    const auto fold = TKeyCaseRule::SimpleCaseFold;
    const auto w1252 = TKeyCaseRule::Windows1252Upper;
    // clang-format off
    QTest::newRow("exact: same") << exact << "Server" << "Server" << true;
    QTest::newRow("exact: one letter differs in case") << exact << "Server" << "server" << false;
    QTest::newRow("exact: umlaut case") << exact << u"Ärger"_qs << u"ärger"_qs << false;
    QTest::newRow("fold: ASCII mix") << fold << "Server" << "sERVER" << true;
    QTest::newRow("fold: Latin-1") << fold << u"Ärger"_qs << u"äRGER"_qs << true;
    QTest::newRow("fold: Cyrillic") << fold << u"Привет"_qs << u"пРИВЕТ"_qs << true;
    QTest::newRow("fold: Greek final sigma") << fold << u"ΟΔΟΣ"_qs << u"οδος"_qs << true;
    QTest::newRow("fold: long s is s") << fold << u"ſql"_qs << "SQL" << true;
    QTest::newRow("fold: sharp s is one unit") << fold << u"straße"_qs << "STRASSE" << false;
    QTest::newRow("fold: dotless i is not I") << fold << u"ı"_qs << "I" << false;
    QTest::newRow("fold: other letters differ") << fold << "table" << "tables" << false;
    QTest::newRow("1252: ASCII mix") << w1252 << "Table" << "tABLE" << true;
    QTest::newRow("1252: accented") << w1252 << u"café"_qs << u"CAFÉ"_qs << true;
    QTest::newRow("1252: oe ligature") << w1252 << u"œuvre"_qs << u"ŒUVRE"_qs << true;
    QTest::newRow("1252: s caron") << w1252 << u"šal"_qs << u"ŠAL"_qs << true;
    QTest::newRow("1252: z caron") << w1252 << u"žal"_qs << u"ŽAL"_qs << true;
    QTest::newRow("1252: y diaeresis") << w1252 << u"ÿ"_qs << u"Ÿ"_qs << true;
    QTest::newRow("1252: division is no letter") << w1252 << u"÷"_qs << u"×"_qs << false;
    QTest::newRow("1252: Cyrillic compares exactly") << w1252 << u"Привет"_qs << u"пРИВЕТ"_qs << false;
    QTest::newRow("1252: long s is not s") << w1252 << u"ſ"_qs << "S" << false;
    // clang-format on
}

// Probing in both directions requires the rule to be symmetric: "ſql" must find "SQL", and "SQL"
// must find "ſql".
void TestHash::caseRules() {
    QFETCH(TKeyCaseRule, rule);
    QFETCH(QString, stored);
    QFETCH(QString, probe);
    QFETCH(bool, found);
    QCOMPARE(Finds(rule, stored, probe), found);
    QCOMPARE(Finds(rule, probe, stored), found);
}

void TestHash::firstAddedValueStays_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("count");
    QTest::newRow("case-insensitive") << false << 1;
    QTest::newRow("case-sensitive") << true << 2;
}

// A second Add of a key that is equal under the map's rule returns false and keeps the first
// value. Only the case-sensitive map stores "KEY" as its own entry, and there "key" matches
// neither entry.
void TestHash::firstAddedValueStays() {
    QFETCH(bool, caseSensitive);
    QFETCH(int, count);
    Counted first("first"), second("second");
    // The map does not own its values, so it never deletes these stack objects.
    TWideStringObjectHash<Counted> map(false, caseSensitive);
    QVERIFY(map.Add("Key", &first));
    QCOMPARE(map.Add("KEY", &second), caseSensitive);
    QCOMPARE(map.Count(), count);
    QCOMPARE(map.Get("Key"), &first);
    QCOMPARE(map.Get("KEY"), caseSensitive ? &second : &first);
    QCOMPARE(map.Get("key") == nullptr, caseSensitive);
}

// Each row expands into an owning and a non-owning variant with separate freed counts and one
// count for afterwards. Delete leaves Count at 3 because it vacates a slot instead of removing it.
// DestroyObjects frees all three objects even in a map that does not own them.
void TestHash::ownership_data() {
    QTest::addColumn<Op>("op");
    QTest::addColumn<bool>("owning");
    QTest::addColumn<int>("freed");
    QTest::addColumn<int>("countAfter");
    // clang-format off
    const struct {
        const char* name;
        Op op;
        int freedOwning, freedNotOwning, count;
    } rows[] = {
        {"Delete",                        Op::Delete,         1, 0, 3},
        {"Clear",                         Op::Clear,          3, 0, 0},
        {"destruction",                   Op::Destroy,        3, 0, 0},
        {"DestroyObjects",                Op::DestroyObjects, 3, 3, 0},
        {"Update with another object",    Op::UpdateOther,    1, 0, 3},
        {"Update of an absent key",       Op::UpdateAbsent,   0, 0, 4},
    };
    // clang-format on
    for (const auto& row : rows) {
        QTest::addRow("owning, %s", row.name) << row.op << true << row.freedOwning << row.count;
        QTest::addRow("not owning, %s", row.name) << row.op << false << row.freedNotOwning << row.count;
    }
    // An owning map is handed objects as std::unique_ptr, which cannot be the object it already holds.
    QTest::addRow("not owning, Update with the stored object") << Op::UpdateSame << false << 0 << 3;
}

void TestHash::ownership() {
    QFETCH(Op, op);
    QFETCH(bool, owning);
    QFETCH(int, freed);
    QFETCH(int, countAfter);
    const bool wide = op == Op::Delete; // only the text-object map deletes single entries
    auto wideMap = std::make_unique<TWideStringObjectHash<Counted>>(owning, false);
    auto map = std::make_unique<TStringObjectHash<Counted>>(owning);
    // Binds to the shared base so one loop fills whichever map the operation needs; the other map
    // stays empty.
    TObjectHash<Counted>& filled = wide ? static_cast<TObjectHash<Counted>&>(*wideMap) : *map;
    for (const char* key : {"a", "b", "c"}) {
        // Owning maps take std::unique_ptr and non-owning maps take plain pointers;
        // owningMapRefusesPlainPointers shows an owning map rejects the plain form.
        if (owning)
            filled.Add(key, std::make_unique<Counted>(key));
        else
            filled.Add(key, new Counted(key));
    }
    // Keeps the stored object so the UpdateSame row can hand the map the very object it already
    // holds.
    Counted* b = filled.Get("b");
    // Update hands an owning map a std::unique_ptr and any other map a plain pointer.
    const auto update = [&](const QString& key, Counted* value) {
        if (owning)
            map->Update(key, std::unique_ptr<Counted>(value));
        else
            map->Update(key, value);
    };
    switch (op) {
    case Op::Delete:
        // The map is case-insensitive, so deleting "B" removes the entry added as "b".
        wideMap->Delete("B");
        QVERIFY(!wideMap->Exists("b"));
        break;
    case Op::Clear:
        map->Clear();
        break;
    case Op::Destroy:
        // Destroying an owning map frees all three objects; the count check below is skipped once
        // map is null.
        map.reset();
        break;
    case Op::DestroyObjects:
        map->DestroyObjects();
        break;
    case Op::UpdateSame:
        update("B", b);
        QCOMPARE(map->Get("b")->Name, QStringLiteral("b")); // still alive: no use after free
        break;
    case Op::UpdateOther: {
        // In the owning row the map frees the object it replaces, giving one freed; in the
        // non-owning row both objects are left for cleanup.
        auto* other = new Counted("other");
        update("B", other);
        QCOMPARE(map->Get("b"), other);
        break;
    }
    case Op::UpdateAbsent:
        // Updating an absent key adds it, so Count becomes 4 and nothing is freed.
        update("d", new Counted("d"));
        QCOMPARE(map->Get("D")->Name, QStringLiteral("d"));
        break;
    }
    QCOMPARE(Counted::Freed, freed);
    // After Destroy the map is gone and wide is false, so only the freed count is checked.
    if (map || wide) QCOMPARE(wide ? wideMap->Count() : map->Count(), countAfter);
}

void TestHash::owningAddKeepsRefusedObjectWithCaller_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("present");
    QTest::newRow("text-object map, absent key") << true << false;
    QTest::newRow("text-object map, present key") << true << true;
    QTest::newRow("8-bit map, absent key") << false << false;
    QTest::newRow("8-bit map, present key") << false << true;
}

// An owning Add moves the offered object out of the unique_ptr only when it accepts the key. With
// a key present, reset frees the refused object and Clear frees the stored one: 2 freed. With no
// key present, offered is already empty, so reset frees nothing and Clear frees the accepted
// object: 1 freed. An empty Live confirms the map freed what it held.
void TestHash::owningAddKeepsRefusedObjectWithCaller() {
    QFETCH(bool, wide);
    QFETCH(bool, present);
    TWideStringObjectHash<Counted> wideMap(true, false);
    TStringObjectHash<Counted> byteMap(true);
    TObjectHash<Counted>& map = wide ? static_cast<TObjectHash<Counted>&>(wideMap) : byteMap;
    if (present) QVERIFY(map.Add("KEY", std::make_unique<Counted>("stored")));
    // Null when present is false; it is only compared in the present case.
    Counted* const stored = map.Get("key");

    auto offered = std::make_unique<Counted>("offered");
    Counted* const raw = offered.get();
    QCOMPARE(map.Add("key", std::move(offered)), !present);
    if (present) {
        // Refused: the caller's object comes back unmoved and alive; the map keeps its own.
        QCOMPARE(offered.get(), raw);
        QCOMPARE(offered->Name, QStringLiteral("offered"));
        QCOMPARE(map.Get("key"), stored);
    } else {
        QVERIFY(!offered);
        QCOMPARE(map.Get("key"), raw);
    }
    QCOMPARE(Counted::Freed, 0);
    offered.reset();
    map.Clear();
    QCOMPARE(Counted::Freed, present ? 2 : 1);
    QVERIFY(Counted::Live.isEmpty());
}

// Passing a plain pointer to an owning map, through either Add or Update, throws EAssertionFailed
// and stores nothing.
void TestHash::owningMapRefusesPlainPointers() {
    TWideStringObjectHash<Counted> wideMap(true, false);
    TStringObjectHash<Counted> map(true);
    Counted object("plain");
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, wideMap.Add("a", &object));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, map.Add("a", &object));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, map.Update("a", &object));
    QCOMPARE(wideMap.Count(), 0);
    QCOMPARE(map.Count(), 0);
}

// Delete keeps Count, which includes vacated slots, and marks the slot. Vacating 1, then 3, then 0
// makes Add fill 0, then 3, then 1, and only after that append at 4, for a Count of 5. Clear drops
// every slot, so the next Add starts again at index 0.
void TestHash::slotsAreReused() {
    TWideStringObjectHash<Counted> map(true, false);
    for (const char* key : {"a", "b", "c", "d"})
        map.Add(key, std::make_unique<Counted>(key));
    map.Delete("b");
    QCOMPARE(map.Count(), 4);
    QVERIFY(map.IsDeleted(1));
    QCOMPARE(map.GetKey(2), QStringLiteral("c"));
    QCOMPARE(map.GetObject(3)->Name, QStringLiteral("d"));
    map.Delete("d");
    map.Delete("a");
    // The most recently vacated slot is filled first.
    map.Add("e", std::make_unique<Counted>("e"));
    map.Add("f", std::make_unique<Counted>("f"));
    map.Add("g", std::make_unique<Counted>("g"));
    map.Add("h", std::make_unique<Counted>("h"));
    QCOMPARE(map.GetKey(0), QStringLiteral("e"));
    QCOMPARE(map.GetKey(3), QStringLiteral("f"));
    QCOMPARE(map.GetKey(1), QStringLiteral("g"));
    QCOMPARE(map.GetKey(4), QStringLiteral("h"));
    QCOMPARE(map.GetKey(2), QStringLiteral("c"));
    QCOMPARE(map.Count(), 5);
    map.Clear();
    QCOMPARE(map.Count(), 0);
    map.Add("x", std::make_unique<Counted>("x"));
    QCOMPARE(map.GetKey(0), QStringLiteral("x"));
}

void TestHash::slotErrors() {
    // Not owning and case-sensitive, so null values are allowed and "a" leaves a vacated slot at
    // index 0.
    TWideStringObjectHash<Counted> map(false, true);
    map.Add("a", nullptr);
    map.Add("b", nullptr);
    map.Delete("a");
    // Returns the message of the EListError the call raises, or "no error" if it raises none.
    const auto message = [](auto call) {
        try {
            call();
        } catch (const EListError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    // Index 2 equals Count, so it is out of bounds, as is -1. A vacated slot gives its own
    // message, and an empty set rejects index 0.
    QCOMPARE(message([&] { map.IsDeleted(2); }), QStringLiteral("List index out of bounds (2)"));
    QCOMPARE(message([&] { map.IsDeleted(-1); }), QStringLiteral("List index out of bounds (-1)"));
    QCOMPARE(message([&] { map.GetKey(0); }), QStringLiteral("Item is deleted"));
    QCOMPARE(message([&] { map.GetKey(2); }), QStringLiteral("List index out of bounds (2)"));
    TWideStringHash set;
    QCOMPARE(message([&] { set.GetKey(0); }), QStringLiteral("List index out of bounds (0)"));
}

// Deleting while walking downward from the last index is sound because Delete only vacates a slot,
// so Count and the other indexes stay put. The slot already vacated for k2 is skipped. The five
// objects freed are k2 and the four deleted in the loop, and k4 stays at index 4.
void TestHash::deleteWhileWalking() {
    TWideStringObjectHash<Counted> map(true, true);
    const QStringList keys{"k0", "k1", "k2", "k3", "k4", "k5"};
    for (const QString& key : keys)
        map.Add(key, std::make_unique<Counted>(key));
    map.Delete("k2"); // one slot is already vacant
    QStringList visited;
    for (qsizetype i = map.Count() - 1; i >= 0; --i) {
        if (map.IsDeleted(i)) continue;
        const QString key = map.GetKey(i);
        visited << key;
        if (key != "k4") map.Delete(key);
    }
    QCOMPARE(visited, (QStringList{"k5", "k4", "k3", "k1", "k0"}));
    QCOMPARE(Counted::Freed, 5);
    QVERIFY(map.Exists("k4"));
    QCOMPARE(map.GetObject(4)->Name, QStringLiteral("k4"));
}

// Updating a key whose stored value is null sets the new value in place without a second entry.
// Nothing is freed, because no object was held before the update.
void TestHash::updateOfNilValue() {
    TStringObjectHash<Counted> map(true);
    map.Add("key", std::unique_ptr<Counted>());
    auto* value = new Counted("v");
    map.Update("KEY", std::unique_ptr<Counted>(value));
    QCOMPARE(map.Get("key"), value);
    QCOMPARE(map.Count(), 1);
    QCOMPARE(Counted::Freed, 0);
}

// Get on an absent key returns a null string. SetValue overwrites the value, and Add of an
// existing key keeps the old one. The stored key keeps the spelling it was first added with,
// "Lang", even after SetValue("LANG").
void TestHash::stringStringMap() {
    TStringStringHash map;
    QCOMPARE(map.Get("absent"), QString());
    QVERIFY(map.Get("absent").isEmpty());
    map.SetValue("Lang", "English");
    QCOMPARE(map.Get("LANG"), QStringLiteral("English"));
    map.Add("lang", "German");
    QCOMPARE(map.Get("Lang"), QStringLiteral("English"));
    map.SetValue("LANG", "French");
    QCOMPARE(map.Get("lang"), QStringLiteral("French"));
    QCOMPARE(map.Count(), 1);
    QCOMPARE(map.Hash().GetKey(0), QStringLiteral("Lang"));
    map.Clear();
    QVERIFY(!map.Exists("lang"));
    QCOMPARE(map.Count(), 0);
}

// Each semicolon-separated part becomes a key with a leading dot, and an empty part becomes "."
// alone. Spaces are kept, and an empty mask adds nothing. Double quotes keep semicolons inside one
// part, and a doubled quote inside quotes yields one quote. A part equal to an earlier one
// ignoring case is dropped, so the first spelling stays.
void TestHash::loadFileMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("two extensions") << "sqb;db3" << QStringList{".sqb", ".db3"};
    QTest::newRow("two semicolons") << "sqb;;db3" << QStringList{".sqb", ".", ".db3"};
    QTest::newRow("trailing semicolon") << "sqb;" << QStringList{".sqb", "."};
    QTest::newRow("empty mask") << "" << QStringList{};
    QTest::newRow("spaces are kept") << " sqb; db3" << QStringList{". sqb", ". db3"};
    QTest::newRow("quoted part") << "\"a;b\";c" << QStringList{".a;b", ".c"};
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << QStringList{".a\"b"};
    QTest::newRow("same extension in other case") << "SQB;sqb" << QStringList{".SQB"};
}

// Finding every key in upper case shows the set compares without regard to case.
void TestHash::loadFileMask() {
    QFETCH(QString, mask);
    QFETCH(QStringList, keys);
    TWideStringHash set;
    set.LoadFileMask(mask);
    QCOMPARE(Keys(set), keys);
    for (const QString& key : keys)
        QVERIFY(set.Exists(key.toUpper()));
}

// LoadStrings appends after the mask keys and drops "USERS" and ".DB3" as case-insensitive
// duplicates. Exists matches whole keys only, so "user" is not found.
void TestHash::loadStringsAppends() {
    TWideStringHash set;
    set.LoadFileMask("sqb;db3");
    set.LoadStrings({"Users", "orders", "USERS", ".DB3"});
    QCOMPARE(Keys(set), (QStringList{".sqb", ".db3", "Users", "orders"}));
    QVERIFY(set.Exists("users"));
    QVERIFY(!set.Exists("user"));
}

// These tests create no widgets, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestHash)
#include "tst_hash.moc"
