/*
 * Unit tests for TDataList, a list that hands out records by pointer. Add builds each record in
 * place, GetItem and Delete check their index, and Clear, Delete, destruction and Release each
 * pass every record to a clean-up callback before freeing it. Assign appends copies of another
 * list's records, either plainly or through a given copy procedure. The record types in the
 * anonymous namespace make these rules visible: Tracked counts live fields so cleanup() can demand
 * that every record was freed, TFragile throws on construction, and TOwner holds a move-only
 * field.
 */
#include "foundation/DataList.h"

#include <QTest>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Counts its live instances, so a test sees every record field released exactly once.
struct Tracked {
    // Shared by all tests: init() resets it and cleanup() requires zero, so a leaked or doubly
    // destroyed record fails the test that caused it.
    static inline int Live = 0;
    Tracked() { ++Live; }
    Tracked(const Tracked&) { ++Live; }
    // Assignment creates and destroys no instance, so the count is left alone.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --Live; }
};

// A record with a text, a number and a Tracked field, so every release of a record shows in
// Tracked::Live.
struct TNamed {
    QString Name;
    int Size = 0;
    Tracked Guard;
};
using TNamedList = TDataList<TNamed>;

// Two 8-byte integers with no padding, so a byte-wise compare covers the whole record;
// addGivesEmptyRecord checks the size is 16.
struct TSixteen {
    qint64 A;
    qint64 B;
};

// A record that owns a nested list, like an index owning its columns: copied only by a copy procedure.
struct TOwner {
    QString Name;
    // Move-only, which makes TOwner not copyable: Assign without a copy procedure raises
    // EAssertionFailed for it.
    std::unique_ptr<TNamedList> Children;
};

// A record whose construction fails while Fail is set, as an allocation would when memory runs out.
struct TFragile {
    // Set around a single Add to make that construction fail; it must be cleared again, or every
    // later Add throws too.
    static inline bool Fail = false;
    QString Name;
    TFragile() {
        if (Fail) throw std::bad_alloc();
    }
};

// Appends one record per name and sets only Name, so Size stays 0.
void Fill(TNamedList& list, std::initializer_list<const char*> names) {
    for (const char* name : names)
        list.Add()->Name = QString::fromUtf8(name);
}

// Reads the names back in index order through GetItem, so one comparison checks both content and
// order.
QStringList Names(const TNamedList& list) {
    QStringList result;
    for (qsizetype i = 0; i < list.Count(); ++i)
        result << list.GetItem(i)->Name;
    return result;
}

} // namespace

class TestDataList : public QObject {
    Q_OBJECT
private slots:
    void init() { Tracked::Live = 0; }
    // Runs after every test function and data row, so each must leave no Tracked alive, including
    // records freed by list destructors at the end of scope.
    void cleanup() { QCOMPARE(Tracked::Live, 0); }

    void addGivesEmptyRecord();
    void failedAddLeavesListUnchanged();
    void addKeepsRecordsAtTheirAddresses();
    void deleteRemovesBeforeCleanUp();
    void cleanUpCallbackChoice_data();
    void cleanUpCallbackChoice();
    void indexOutOfBounds_data();
    void indexOutOfBounds();
    void releaseCallsReferencePerRecord();
    void clearWithRaisingCallbackReleasesAll();
    void assignCopies_data();
    void assignCopies();
    void assignWithCopyProcedure();
    void assignCopyIsIndependent();
    void assignNonCopyableRecords();
};

void TestDataList::addGivesEmptyRecord() {
    // The first record gets -1 so the all-zero check on the second one is made next to a record
    // that was written.
    TDataList<TSixteen> list;
    list.Add()->A = -1;
    TSixteen* record = list.Add();
    const char zero[sizeof(TSixteen)] = {};
    QCOMPARE(sizeof(TSixteen), size_t(16));
    QCOMPARE(std::memcmp(record, zero, sizeof(TSixteen)), 0);
    QCOMPARE(list.Count(), qsizetype(2));
    QCOMPARE(list.GetItem(1), record);
}

void TestDataList::failedAddLeavesListUnchanged() {
    TDataList<TFragile> list;
    list.Add()->Name = "first";
    // Kept to prove the failed Add neither moves nor frees the existing record.
    TFragile* first = list.GetItem(0);
    TFragile::Fail = true;
    // bad_alloc must leave Add unchanged; afterwards Count is still 1 and the next Add lands at
    // index 1, so the failed record was never counted.
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, list.Add());
    TFragile::Fail = false;
    QCOMPARE(list.Count(), qsizetype(1));
    QCOMPARE(list.GetItem(0), first);
    QCOMPARE(first->Name, QStringLiteral("first"));
    list.Add()->Name = "second";
    QCOMPARE(list.GetItem(1)->Name, QStringLiteral("second"));
}

void TestDataList::addKeepsRecordsAtTheirAddresses() {
    // The list grows its storage in steps; the records themselves never move.
    TNamedList list;
    // Pointers from each Add are kept and compared at the end; 1000 records make the storage grow
    // in steps, which must move none of them.
    std::vector<TNamed*> added;
    for (int i = 0; i < 1000; ++i) {
        added.push_back(list.Add());
        added.back()->Size = i;
    }
    QCOMPARE(list.Count(), qsizetype(1000));
    for (int i = 0; i < 1000; ++i) {
        QCOMPARE(list.GetItem(i), added[size_t(i)]);
        QCOMPARE(list.GetItem(i)->Size, i);
    }
}

void TestDataList::deleteRemovesBeforeCleanUp() {
    TNamedList list;
    Fill(list, {"first", "second", "third"});
    QStringList seen;
    // The callback checks the list from inside: when it sees "first", Count is already 2 and index
    // 0 is "second", so Delete unlinks before cleaning up.
    list.SetOnDestroyData([&](TNamed* data) {
        seen << data->Name;
        QCOMPARE(list.Count(), qsizetype(2)); // already out of the list
        QCOMPARE(list.GetItem(0)->Name, QStringLiteral("second"));
    });
    list.Delete(0);
    QCOMPARE(seen, QStringList{"first"});
    QCOMPARE(Names(list), (QStringList{"second", "third"}));
    // Removed before the scope ends because seen is declared after list and dies first, and the
    // callback's Count check would not hold during destruction.
    list.SetOnDestroyData(nullptr);
}

// Four rows cover the combinations of the two callbacks: when both are set only OnClearData runs,
// and with neither the records are still freed, since Live stays 0.
void TestDataList::cleanUpCallbackChoice_data() {
    QTest::addColumn<bool>("withEvent");
    QTest::addColumn<bool>("withReference");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedAtDestruction");
    // clang-format off
    QTest::newRow("both: the event only") << true << true << "event a;event b;" << "event c;";
    QTest::newRow("event") << true << false << "event a;event b;" << "event c;";
    QTest::newRow("reference") << false << true << "ref a;ref b;" << "ref c;";
    QTest::newRow("neither: nothing called") << false << false << "" << "";
    // clang-format on
}

void TestDataList::cleanUpCallbackChoice() {
    QFETCH(bool, withEvent);
    QFETCH(bool, withReference);
    QFETCH(QString, expected);
    QFETCH(QString, expectedAtDestruction);
    // Declared outside the inner scope so the destructor's calls can still be read after the list
    // is gone.
    QString log;
    {
        TNamedList list;
        Fill(list, {"a", "b"});
        if (withEvent)
            list.SetOnClearData([&](TNamedList* sender, TNamed* data) {
                // The event also receives the list itself as sender.
                QCOMPARE(sender, &list);
                log += "event " + data->Name + ";";
            });
        if (withReference) list.SetOnDestroyData([&](TNamed* data) { log += "ref " + data->Name + ";"; });
        list.Clear();
        QCOMPARE(list.Count(), qsizetype(0));
        QCOMPARE(Tracked::Live, 0);
        QCOMPARE(log, expected);
        // One record left in the list makes the closing brace go through the same clean-up choice
        // as Clear, which the last column checks.
        Fill(list, {"c"}); // destruction clears through the same step
        // Emptied so expectedAtDestruction sees only what the destructor logs.
        log.clear();
    }
    QCOMPARE(log, expectedAtDestruction);
}

// -1 and Count (3) are the first indexes outside the list on each side.
void TestDataList::indexOutOfBounds_data() {
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<int>("index");
    QTest::newRow("GetItem -1") << false << -1;
    QTest::newRow("GetItem Count") << false << 3;
    QTest::newRow("Delete -1") << true << -1;
    QTest::newRow("Delete Count") << true << 3;
}

void TestDataList::indexOutOfBounds() {
    QFETCH(bool, deleting);
    QFETCH(int, index);
    TNamedList list;
    Fill(list, {"a", "b", "c"});
    int cleaned = 0;
    // Counts clean-ups to prove a rejected Delete frees nothing.
    list.SetOnDestroyData([&](TNamed*) { ++cleaned; });
    try {
        if (deleting)
            list.Delete(index);
        else
            list.GetItem(index);
        QFAIL("no error raised");
    } catch (const EListError& e) {
        // The message names the bad index: Delete(3) on three records gives "List index out of
        // bounds (3)".
        QCOMPARE(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    QCOMPARE(cleaned, 0);
    QCOMPARE(Names(list), (QStringList{"a", "b", "c"}));
    // cleaned dies before list, so the callback must be gone before the destructor runs.
    list.SetOnDestroyData(nullptr);
}

void TestDataList::releaseCallsReferencePerRecord() {
    // Release takes the list, passes each record to the callback in order, then frees everything,
    // as Live shows.
    auto list = std::make_unique<TNamedList>();
    Fill(*list, {"a", "b"});
    QStringList seen;
    TNamedList::Release(std::move(list), [&](TNamed* data) { seen << data->Name; });
    QCOMPARE(seen, (QStringList{"a", "b"}));
    QCOMPARE(Tracked::Live, 0);

    // A null list is accepted and calls nothing.
    TNamedList::Release(nullptr, [&](TNamed*) { QFAIL("called on no list"); });
}

void TestDataList::clearWithRaisingCallbackReleasesAll() {
    TNamedList list;
    Fill(list, {"a", "b", "c"});
    // Throws on the middle record to see whether Clear still frees the rest.
    list.SetOnDestroyData([](TNamed* data) {
        if (data->Name == "b") throw Exception("clean-up failed");
    });
    // The exception still comes out of Clear, yet Count and Live are both 0, so "a" before the
    // throw and "c" after it are freed as well.
    QVERIFY_THROWS_EXCEPTION(Exception, list.Clear());
    QCOMPARE(list.Count(), qsizetype(0));
    QCOMPARE(Tracked::Live, 0);
}

void TestDataList::assignCopies_data() {
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<QStringList>("source");
    // Assign appends rather than replaces: the expected list is target followed by source, e.g.
    // {x} with {a, b} gives x, a, b.
    QTest::newRow("into an empty list") << QStringList{} << QStringList{"a", "b"};
    QTest::newRow("appends after a record") << QStringList{"x"} << QStringList{"a", "b"};
    QTest::newRow("into a longer list") << QStringList{"x", "y", "z"} << QStringList{"a"};
    QTest::newRow("empty source") << QStringList{"x"} << QStringList{};
}

void TestDataList::assignCopies() {
    QFETCH(QStringList, target);
    QFETCH(QStringList, source);
    TNamedList from, to;
    for (const QString& name : source) {
        TNamed* record = from.Add();
        record->Name = name;
        // Derived from the name ("a" gives 11), so a copied record can be told from a default one
        // with Size 0.
        record->Size = name.size() + 10;
    }
    for (const QString& name : target)
        to.Add()->Name = name;
    to.Assign(from);
    QCOMPARE(Names(to), target + source);
    for (qsizetype i = 0; i < from.Count(); ++i)
        QCOMPARE(to.GetItem(target.size() + i)->Size, from.GetItem(i)->Size);
    // The source keeps its records and order.
    QCOMPARE(Names(from), source);
}

void TestDataList::assignWithCopyProcedure() {
    TNamedList from, to;
    Fill(from, {"a", "b"});
    QList<QPair<const TNamed*, TNamed*>> calls;
    to.Assign(from, [&](const TNamed* source, TNamed* dest) {
        // With a procedure given, each destination arrives empty and only the procedure fills it;
        // this one copies nothing, so the names stay empty.
        QVERIFY(dest->Name.isEmpty()); // the list copies nothing itself
        calls.append({source, dest});
    });
    // One call per source record, in order, pairing source i with destination i.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].first, from.GetItem(0));
    QCOMPARE(calls[0].second, to.GetItem(0));
    QCOMPARE(calls[1].first, from.GetItem(1));
    QCOMPARE(calls[1].second, to.GetItem(1));
    QCOMPARE(Names(to), (QStringList{"", ""}));
}

void TestDataList::assignCopyIsIndependent() {
    // Copies of records that own texts must not share them with the source: each list frees its own.
    auto from = std::make_unique<TNamedList>();
    Fill(*from, {"alpha", "beta"});
    TNamedList to;
    to.Assign(*from);
    // Only the two records present at the start are read, so two become four rather than appending
    // forever.
    to.Assign(to); // a list assigned to itself doubles once
    from->GetItem(0)->Name += "-changed";
    // The source is changed and then freed; the copies still read "alpha" and "beta", so they
    // share nothing with it.
    from.reset();
    QCOMPARE(Names(to), (QStringList{"alpha", "beta", "alpha", "beta"}));
    // Only the four copies in to remain alive.
    QCOMPARE(Tracked::Live, 4);
}

void TestDataList::assignNonCopyableRecords() {
    TDataList<TOwner> from;
    TOwner* owner = from.Add();
    owner->Name = "idx";
    owner->Children = std::make_unique<TNamedList>();
    Fill(*owner->Children, {"c1", "c2"});

    TDataList<TOwner> to;
    // A plain copy of a record with a unique_ptr field is refused with EAssertionFailed, and
    // nothing is added.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, to.Assign(from));
    QCOMPARE(to.Count(), qsizetype(0));

    TDataList<TOwner> copied;
    // A deep copy: each destination gets a new child list filled by a plain Assign of TNamed
    // records.
    copied.Assign(from, [](const TOwner* source, TOwner* dest) {
        dest->Name = source->Name;
        dest->Children = std::make_unique<TNamedList>();
        dest->Children->Assign(*source->Children);
    });
    // Clearing the source afterwards shows the copy owns its own children.
    from.Clear();
    QCOMPARE(copied.GetItem(0)->Name, QStringLiteral("idx"));
    QCOMPARE(Names(*copied.GetItem(0)->Children), (QStringList{"c1", "c2"}));
}

QTEST_GUILESS_MAIN(TestDataList)
#include "tst_datalist.moc"
