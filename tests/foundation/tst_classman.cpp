/*
 * Tests the class registry. Classes are registered by name into families; a TClassFamily names a
 * base type and the types of the constructor's arguments. Lookups ignore case, and a class can be
 * created only through the family it was registered in. The anonymous namespace supplies three
 * families: producers taking a parent name, server items taking no arguments, and pages that count
 * their constructions. It also supplies RegisterAll and Made, which turn a lookup into a short
 * text to compare. The last test covers the program-wide registry that nested TClassManagerScope
 * objects install and restore.
 */
#include "foundation/ClassMan.h"

#include <QTest>

namespace {

struct TProducer {
    explicit TProducer(const QString& parent) : Parent(parent) {}
    virtual ~TProducer() = default;
    virtual QString Kind() const = 0;
    QString Parent;
};
using TProducers = TClassFamily<TProducer, const QString&>;

// Each expansion declares a producer that inherits TProducer's constructor and only returns a
// fixed kind text.
#define PRODUCER(Name, Text)                                                                                 \
    struct Name : TProducer {                                                                                \
        using TProducer::TProducer;                                                                          \
        QString Kind() const override { return Text; }                                                       \
    };
PRODUCER(TDatabaseProducer, "database")
PRODUCER(TTableProducer, "table")
PRODUCER(TViewProducer, "view")
PRODUCER(TIndexProducer, "index")
PRODUCER(TIndexColumnProducer, "index_column")
#undef PRODUCER

struct TServerItem {
    virtual ~TServerItem() = default;
};
struct TSQLiteServerItem : TServerItem {};
using TServerItems = TClassFamily<TServerItem>;

struct TPage {
    // The counter lets a test tell whether a page was really constructed, not only whether a
    // pointer came back.
    explicit TPage(int* created) { ++*created; }
    virtual ~TPage() = default;
};
struct TTableDataPage : TPage {
    using TPage::TPage;
};
using TPages = TClassFamily<TPage, int*>;

// Registers the classes the way the program's start-up does, in its order.
void RegisterAll(TClassManager& manager) {
    manager.RegisterClass<TProducers, TDatabaseProducer>("database");
    manager.RegisterClass<TProducers, TTableProducer>("table");
    manager.RegisterClass<TProducers, TViewProducer>("view");
    manager.RegisterClass<TProducers, TIndexProducer>("index");
    manager.RegisterClass<TProducers, TIndexColumnProducer>("index_column");
    manager.RegisterClass<TServerItems, TSQLiteServerItem>("sqlite");
    manager.RegisterClass<TPages, TTableDataPage>("TableData");
    // A second name for the view producer, with a non-ASCII letter, so that case folding can be
    // checked beyond ASCII.
    manager.RegisterClass<TProducers, TViewProducer>(u"Vue_Façade"_qs);
}

// What the registry makes for a name: the producer's kind, "server", "page" or "" when nothing.
QString Made(const TClassManager& manager, const QString& name) {
    const TClassRef* cls = manager.GetClass(name);
    if (!cls) return {};
    // Made tries the families in turn. Create through a family the class was not registered in
    // gives null, so the first non-null result names the family. The page branch also requires
    // exactly one construction.
    if (auto producer = cls->Create<TProducers>(QStringLiteral("parent"))) return producer->Kind();
    if (cls->Create<TServerItems>()) return QStringLiteral("server");
    int created = 0;
    if (cls->Create<TPages>(&created) && created == 1) return QStringLiteral("page");
    return QStringLiteral("?");
}

} // namespace

class TestClassMan : public QObject {
    Q_OBJECT
private slots:
    void lookupIgnoresCase_data();
    void lookupIgnoresCase();
    void firstRegistrationWins();
    void familiesAreKeptApart();
    void argumentsReachTheConstructor();
    void factoryRegistration();
    void programWideRegistry();
};

void TestClassMan::lookupIgnoresCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made");
    // clang-format off
    QTest::newRow("as registered") << "table" << "table";
    QTest::newRow("capitalised") << "Table" << "table";
    QTest::newRow("server class in other case") << "SQLite" << "server";
    QTest::newRow("upper case") << "INDEX" << "index";
    QTest::newRow("index_column is its own name") << "Index_Column" << "index_column";
    QTest::newRow("page") << "tabledata" << "page";
    QTest::newRow("accented letters in other case") << u"VUE_FAÇADE"_qs << "view";
    QTest::newRow("never registered") << "trigger" << "";
    // Lookup matches whole names only: "tabl" finds nothing although "table" is registered.
    QTest::newRow("prefix of a name") << "tabl" << "";
    QTest::newRow("empty name") << "" << "";
    // clang-format on
}

void TestClassMan::lookupIgnoresCase() {
    QFETCH(QString, name);
    QFETCH(QString, made);
    // Each row builds its own manager, so no registration carries over between rows.
    TClassManager manager;
    RegisterAll(manager);
    QCOMPARE(Made(manager, name), made);
}

void TestClassMan::firstRegistrationWins() {
    TClassManager manager;
    QVERIFY(manager.RegisterClass("table", TClassRef::Of<TProducers, TTableProducer>("table")));
    // A second registration under the same name, in any case and for any family or class, is
    // refused and leaves the first in place.
    QVERIFY((!manager.RegisterClass<TProducers, TViewProducer>("TABLE")));
    QVERIFY((!manager.RegisterClass<TServerItems, TSQLiteServerItem>("Table")));
    QCOMPARE(Made(manager, "table"), QStringLiteral("table"));
    // Name() keeps the spelling given at the first registration, not the spelling used for the
    // lookup.
    QCOMPARE(manager.GetClass("TABLE")->Name(), QStringLiteral("table"));
}

void TestClassMan::familiesAreKeptApart() {
    TClassManager manager;
    RegisterAll(manager);
    const TClassRef* cls = manager.GetClass("table");
    QVERIFY(cls->Is<TProducers>());
    QVERIFY(!cls->Is<TPages>());
    int created = 0;
    // Creating through a wrong family returns null without running any constructor, as the
    // unchanged counter shows.
    QVERIFY(cls->Create<TPages>(&created) == nullptr);
    QCOMPARE(created, 0);
    QVERIFY(manager.GetClass("sqlite")->Create<TProducers>(QStringLiteral("p")) == nullptr);
}

void TestClassMan::argumentsReachTheConstructor() {
    TClassManager manager;
    RegisterAll(manager);
    const TClassRef* cls = manager.GetClass("index");
    std::unique_ptr<TProducer> producer = cls->Create<TProducers>(QStringLiteral("idx_users"));
    QCOMPARE(producer->Parent, QStringLiteral("idx_users"));
    // The registered class is the class of the object made, and no other.
    QCOMPARE(cls->ClassType(), std::type_index(typeid(*producer)));
    QVERIFY(manager.GetClass("index_column")->ClassType() != std::type_index(typeid(*producer)));
}

void TestClassMan::factoryRegistration() {
    TClassManager manager;
    QString seen;
    // FromFactory registers a callable instead of a class; its last argument names the class the
    // factory makes, and the callable receives the creation arguments as given.
    manager.RegisterClass("custom", TClassRef::FromFactory<TProducers>(
                                        "custom",
                                        [&](const QString& parent) -> std::unique_ptr<TProducer> {
                                            seen = parent;
                                            return std::make_unique<TTableProducer>(parent + "!");
                                        },
                                        typeid(TTableProducer)));
    QCOMPARE(manager.GetClass("CUSTOM")->Create<TProducers>(QStringLiteral("x"))->Parent,
             QStringLiteral("x!"));
    QCOMPARE(seen, QStringLiteral("x"));
    // A null factory raises EAssertionFailed, both when building the reference and when
    // registering a null one.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             TClassRef::FromFactory<TProducers>("nil", nullptr, typeid(TTableProducer)));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, manager.RegisterClass("nil", nullptr));
}

void TestClassMan::programWideRegistry() {
    // Outside any TClassManagerScope there is no registry, and asking for one raises
    // EAssertionFailed.
    QVERIFY(!ClassManagerExists());
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, ClassManager());
    {
        TClassManagerScope outer;
        QVERIFY((RegisterClass<TProducers, TTableProducer>("table")));
        QCOMPARE(&ClassManager(), &outer.Manager());
        {
            TClassManagerScope inner;
            // The inner scope starts with an empty registry, so "table", registered in the outer
            // scope, is not found while it is active.
            QVERIFY(CreateObject<TProducers>("table", QStringLiteral("p")) == nullptr);
            RegisterClass<TServerItems, TSQLiteServerItem>("sqlite");
        }
        QCOMPARE(&ClassManager(), &outer.Manager());
        QCOMPARE(CreateObject<TProducers>("TABLE", QStringLiteral("p"))->Kind(), QStringLiteral("table"));
        // Once the inner scope has ended, "sqlite" is gone with it. "table" belongs to the
        // producer family, so asking for it as a server item also gives null.
        QVERIFY(CreateObject<TServerItems>("sqlite") == nullptr);
        QVERIFY(CreateObject<TServerItems>("table") == nullptr);
    }
    QVERIFY(!ClassManagerExists());
}

QTEST_GUILESS_MAIN(TestClassMan)
#include "tst_classman.moc"
