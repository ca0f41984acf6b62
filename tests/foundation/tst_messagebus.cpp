/*
 * Exercises TMessageBus, which hands a subject and a QVariant to the subscribers of that subject.
 * Subscribers come in two kinds: methods bound to an object through TMessageBusClientEvent, and
 * IMessageBusClient objects held by shared_ptr. The tests pin down delivery in subscription order,
 * case-sensitive subjects and the forms of unsubscription. They also cover subscribers that change
 * the subscriptions, free each other or the bus, throw, or publish again in the middle of a
 * delivery. The helper subscribers write into a shared QStringList, so each test checks the order
 * of calls by comparing that log. The rest covers pointers carried in QVariant and the output
 * values the bus creates.
 */
#include "foundation/MessageBus.h"

#include <QTest>
#include <map>

namespace {

// Live subjects of the bus, in slot order.
QStringList Subjects(const TMessageBus& bus) {
    // Events keeps slots that may be marked deleted, so only live ones are listed.
    QStringList subjects;
    for (qsizetype i = 0; i < bus.Events().Count(); ++i)
        if (!bus.Events().IsDeleted(i)) subjects << bus.Events().GetKey(i);
    return subjects;
}

// A subscriber that writes its name and what it got into a shared log.
struct Recorder {
    // Two methods, A and B, on one object let tests tell a method's subscriptions from the
    // object's; a log entry reads name, method and subject, as in "aB:s".
    Recorder(QString name, QStringList* log) : Name(std::move(name)), Log(log) {}
    QString Name;
    QStringList* Log;
    // The bus passes itself as sender, so tests compare this with the bus.
    IMessageBus* LastSender = nullptr;
    QVariant LastData;

    void A(IMessageBus* sender, const QString& subject, const QVariant& data) {
        Note("A", sender, subject, data);
    }
    void B(IMessageBus* sender, const QString& subject, const QVariant& data) {
        Note("B", sender, subject, data);
    }

    void Note(const char* method, IMessageBus* sender, const QString& subject, const QVariant& data) {
        *Log << Name + method + ":" + subject;
        LastSender = sender;
        LastData = data;
    }
    // The pair of object and method is what Unsubscribe(EventA()) matches, while the object
    // pointer alone is what Unsubscribe(&recorder) matches.
    TMessageBusClientEvent EventA() { return TMessageBusClientEvent(this, &Recorder::A); }
    TMessageBusClientEvent EventB() { return TMessageBusClientEvent(this, &Recorder::B); }
};

struct Client : IMessageBusClient {
    QString Name;
    QStringList* Log;
    QVariant LastData;
    Client(QString name, QStringList* log) : Name(std::move(name)), Log(log) {}
    // Logs only name and subject, as in "c:s", so interface deliveries read apart from method
    // ones.
    void HandleMessage(const QString& subject, const QVariant& data) override {
        *Log << Name + ":" + subject;
        LastData = data;
    }
};

// A subscriber that may change the subscriptions while it is being called, and unsubscribes itself when
// it is freed, as every subscriber of the program does.
struct Actor {
    TMessageBus* Bus;
    QString Name;
    QStringList* Log;
    std::function<void()> Action; // runs once, on the first call
    Actor(TMessageBus* bus, QString name, QStringList* log) : Bus(bus), Name(std::move(name)), Log(log) {
        // Subscribes on construction, so the order in which actors are made is their delivery
        // order.
        Bus->Subscribe("tick", TMessageBusClientEvent(this, &Actor::Handle));
    }
    // Leaving the bus in the destructor is what lets a test free an actor mid-delivery without the
    // bus calling it afterwards.
    ~Actor() { Bus->Unsubscribe(this); }
    void Handle(IMessageBus*, const QString&, const QVariant&) {
        *Log << Name;
        // The action is moved out before it runs, so it runs only once, and it stays alive even if
        // it frees this actor; nothing of the actor is touched after it returns.
        if (auto action = std::exchange(Action, nullptr)) action();
    }
};

// An interface client that only the bus holds; when the bus lets it go, its destructor unsubscribes its
// owner's methods from every subject, as a page that is both does when it closes.
struct SelfCleaningClient : IMessageBusClient {
    TMessageBus* Bus;
    const void* Owner;
    SelfCleaningClient(TMessageBus* bus, const void* owner) : Bus(bus), Owner(owner) {}
    // Runs while the bus lets the client go, so the bus is called back from inside its own
    // unsubscription or destructor.
    ~SelfCleaningClient() override { Bus->Unsubscribe(Owner); }
    void HandleMessage(const QString&, const QVariant&) override {}
};

} // namespace

// The bus and the subscribers of the unsubscription cases.
struct UnsubscribeScene {
    // Declared first, so it is destroyed after the subscribers that follow it.
    TMessageBus Bus;
    QStringList Log;
    Recorder A{"a", &Log}, B{"b", &Log}, Stranger{"x", &Log};
    // Held by shared_ptr so the same client can be passed again to Unsubscribe.
    std::shared_ptr<Client> C = std::make_shared<Client>("c", &Log);
};
using Unsubscription = std::function<void(UnsubscribeScene&)>;
// Registers the std::function so it can be a table column and be read back with QFETCH.
Q_DECLARE_METATYPE(Unsubscription)

// Publishes one form of data on a bus; a row of a table of cases.
using Publication = std::function<void(IMessageBus&)>;
// Lets a bus client go one way or another; the bus may be freed on the way (then it is reset).
using Release =
    std::function<void(std::unique_ptr<TMessageBus>& bus, const std::weak_ptr<IMessageBusClient>&)>;
// What a subscriber does to the others during a delivery.
enum class DeliveryChange { Unsubscribe, Free, Subscribe, FreeOrSubscribe };
// The same registration for the remaining column types.
Q_DECLARE_METATYPE(Publication)
Q_DECLARE_METATYPE(Release)
Q_DECLARE_METATYPE(DeliveryChange)

class TestMessageBus : public QObject {
    Q_OBJECT
private slots:
    void deliveryInSubscriptionOrder();
    void subjectsAreCaseSensitive_data();
    void subjectsAreCaseSensitive();
    void dataForms_data();
    void dataForms();
    void sameMethodTwice();
    void unsubscribeForms_data();
    void unsubscribeForms();
    void unsubscribeObjectFromEverySubject();
    void changesDuringDelivery_data();
    void changesDuringDelivery();
    void busFreedDuringDelivery();
    void throwingSubscriberStopsDelivery();
    void nestedPublish();
    void releasedClientCallsBack_data();
    void releasedClientCallsBack();
    void nilSubscriberRefused();
    void interfaceClientsAreCounted();
    void objectsInData_data();
    void objectsInData();
    void objectTravelsAtFullWidth();
    void badObjectData_data();
    void badObjectData();
    void outputValues();
};

void TestMessageBus::deliveryInSubscriptionOrder() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log}, b{"b", &log};
    bus.Subscribe("server.connect", a.EventA());
    bus.Subscribe("server.connect", b.EventB());
    auto client = std::make_shared<Client>("c", &log);
    // Interface clients subscribe through a list of subjects.
    bus.Subscribe(QStringList{"server.connect"}, client);
    // A subscription on another subject is not delivered on server.connect.
    bus.Subscribe("server.disconnect", a.EventB());
    bus.Publish("server.connect", QVariant(42));
    QCOMPARE(log, (QStringList{"aA:server.connect", "bB:server.connect", "c:server.connect"}));
    QCOMPARE(a.LastSender, &bus);
    QCOMPARE(b.LastData, QVariant(42));
    QCOMPARE(client->LastData, QVariant(42));
    log.clear();
    // A subject with no subscribers is delivered to nobody.
    bus.Publish("nobody.listens", QVariant(1));
    QVERIFY(log.isEmpty());
}

void TestMessageBus::subjectsAreCaseSensitive_data() {
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("same") << "server.connect" << true;
    QTest::newRow("capital S") << "Server.connect" << false;
    QTest::newRow("capital C") << "server.Connect" << false;
    QTest::newRow("upper case") << "SERVER.CONNECT" << false;
    QTest::newRow("trailing space") << "server.connect " << false;
    // The empty subject matches nothing either.
    QTest::newRow("empty") << "" << false;
}

void TestMessageBus::subjectsAreCaseSensitive() {
    QFETCH(QString, published);
    QFETCH(bool, delivered);
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log};
    auto client = std::make_shared<Client>("c", &log);
    bus.Subscribe("server.connect", a.EventA());
    bus.Subscribe(QStringList{"server.connect"}, client);
    bus.Publish(published);
    // Both the method and the client get the message, or neither does.
    QCOMPARE(log.size(), delivered ? 2 : 0);
}

void TestMessageBus::dataForms_data() {
    QTest::addColumn<Publication>("publish");
    QTest::addColumn<QVariant>("expected");
    // clang-format off
    QTest::newRow("no data: null")  << Publication([](IMessageBus& b) { b.Publish("request.frame"); })
                                    << QVariant();
    // Data arrives as published: a list keeps its mixed types.
    QTest::newRow("array of three") << Publication([](IMessageBus& b) { b.Publish("request.frame", QVariantList{"ObjectAction", 7, 2.5}); })
                                    << QVariant(QVariantList{"ObjectAction", 7, 2.5});
    QTest::newRow("text")           << Publication([](IMessageBus& b) { b.Publish("request.frame", QVariant(u"päth/ö.db3"_qs)); })
                                    << QVariant(u"päth/ö.db3"_qs);
    QTest::newRow("empty array")    << Publication([](IMessageBus& b) { b.Publish("request.frame", QVariantList{}); })
                                    << QVariant(QVariantList{});
    // clang-format on
}

void TestMessageBus::dataForms() {
    QFETCH(Publication, publish);
    QFETCH(QVariant, expected);
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log};
    auto client = std::make_shared<Client>("c", &log);
    bus.Subscribe("request.frame", a.EventA());
    bus.Subscribe(QStringList{"request.frame"}, client);
    publish(bus);
    QCOMPARE(log.size(), 2);
    QCOMPARE(a.LastData, expected);
    // Validity and type id back up the value comparison, so null data cannot arrive as an empty
    // list or string.
    QCOMPARE(a.LastData.isValid(), expected.isValid());
    QCOMPARE(a.LastData.typeId(), expected.typeId());
    QCOMPARE(client->LastData, expected);
}

void TestMessageBus::sameMethodTwice() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log};
    // The same method subscribed twice is called twice per publish.
    bus.Subscribe("s", a.EventA());
    bus.Subscribe("s", a.EventA());
    bus.Subscribe("s", a.EventB());
    bus.Publish("s");
    QCOMPARE(log, (QStringList{"aA:s", "aA:s", "aB:s"}));
    // Unsubscribing a method removes only one of its two subscriptions on s, and B stays.
    bus.Unsubscribe(a.EventA());
    log.clear();
    bus.Publish("s");
    QCOMPARE(log, (QStringList{"aA:s", "aB:s"}));
}

void TestMessageBus::unsubscribeForms_data() {
    QTest::addColumn<Unsubscription>("unsubscribe");
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    // Before: s1 has aA, aB, c, aA; s2 has aA, c, bA.
    // clang-format off
    QTest::newRow("nothing")                 << Unsubscription([](UnsubscribeScene&) {})
                                             << "aA aB c aA" << "aA c bA";
    QTest::newRow("object, listed subjects") << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(QStringList{"s1"}, &x.A); })
                                             << "aB c aA" << "aA c bA";
    QTest::newRow("object, one subject")     << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe("s2", &x.A); })
                                             << "aA aB c aA" << "c bA";
    // Unsubscribing the object removes both of its methods from every subject, while EventA bound
    // to B stays.
    QTest::newRow("object, every subject")   << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(&x.A); })
                                             << "aB c aA" << "c bA";
    // A's B method is subscribed only on s1.
    QTest::newRow("method, every subject")   << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(x.A.EventB()); })
                                             << "aA c aA" << "aA c bA";
    QTest::newRow("client, listed subjects") << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(QStringList{"s2"}, std::shared_ptr<IMessageBusClient>(x.C)); })
                                             << "aA aB c aA" << "aA bA";
    QTest::newRow("client, every subject")   << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(std::shared_ptr<IMessageBusClient>(x.C)); })
                                             << "aA aB aA" << "aA bA";
    // Unsubscribing what was never subscribed, including a fresh client, changes nothing.
    QTest::newRow("object not subscribed")   << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(&x.Stranger);
                                                                                         x.Bus.Unsubscribe(x.Stranger.EventA());
                                                                                         x.Bus.Unsubscribe(std::make_shared<Client>("d", &x.Log)); })
                                             << "aA aB c aA" << "aA c bA";
    // Subjects are matched case-sensitively here as well.
    QTest::newRow("subject of other case")   << Unsubscription([](UnsubscribeScene& x) { x.Bus.Unsubscribe(QStringList{"S1", "S2"}, &x.A); })
                                             << "aA aB c aA" << "aA c bA";
    // clang-format on
}

void TestMessageBus::unsubscribeForms() {
    QFETCH(Unsubscription, unsubscribe);
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    UnsubscribeScene scene;
    TMessageBus& bus = scene.Bus;
    QStringList& log = scene.Log;
    bus.Subscribe("s1", scene.A.EventA());
    bus.Subscribe("s1", scene.A.EventB());
    bus.Subscribe(QStringList{"s1"}, scene.C);
    // One call over two subjects; on s1 it lands after c, so order is kept per subject.
    bus.Subscribe(QStringList{"s1", "s2"}, scene.A.EventA());
    bus.Subscribe(QStringList{"s2"}, scene.C);
    bus.Subscribe("s2", scene.B.EventA());
    unsubscribe(scene);
    const auto delivered = [&](const QString& subject) {
        log.clear();
        bus.Publish(subject);
        // Strips the subject from each entry, so "aA:s1 aB:s1" compares as "aA aB".
        return log.join(' ').remove(":" + subject);
    };
    QCOMPARE(delivered("s1"), s1);
    QCOMPARE(delivered("s2"), s2);
}

void TestMessageBus::unsubscribeObjectFromEverySubject() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log}, b{"b", &log};
    bus.Subscribe(QStringList{"server.connect", "server.disconnect", "servers.change"}, a.EventA());
    bus.Subscribe("servers.change", b.EventA());
    bus.Subscribe(QStringList{"request.frame", "request.sql.editor"}, a.EventB());
    bus.Unsubscribe(&a);
    // Subjects left empty are dropped: only servers.change, still held by b, remains, and
    // Subscribers gives null for the others.
    QCOMPARE(Subjects(bus), QStringList{"servers.change"});
    QVERIFY(bus.Subscribers("server.connect") == nullptr);
    QCOMPARE(bus.Subscribers("servers.change")->Count(), 1);
    bus.Publish("servers.change");
    bus.Publish("server.connect");
    QCOMPARE(log, QStringList{"bA:servers.change"});
}

void TestMessageBus::changesDuringDelivery_data() {
    QTest::addColumn<QStringList>("subscribers");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<DeliveryChange>("action");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QStringList abc{"A", "B", "C"};
    // clang-format off
    QTest::newRow("unsubscribes itself") << abc << "A" << DeliveryChange::Unsubscribe << QStringList{"A"} << "A B C" << "B C";
    // C is removed before its turn, so it is skipped in that same delivery.
    QTest::newRow("unsubscribes a later one") << abc << "A" << DeliveryChange::Unsubscribe << QStringList{"C"} << "A B" << "A B";
    // A has already been called when C removes it, so the first delivery is whole.
    QTest::newRow("unsubscribes an earlier one") << abc << "C" << DeliveryChange::Unsubscribe << QStringList{"A"} << "A B C" << "B C";
    QTest::newRow("only subscriber leaves") << QStringList{"A"} << "A" << DeliveryChange::Unsubscribe << QStringList{"A"} << "A" << "";
    // A frees B and C before their turn, and the bus must not call them.
    QTest::newRow("frees later subscribers") << abc << "A" << DeliveryChange::Free << QStringList{"B", "C"} << "A" << "A";
    QTest::newRow("frees itself") << abc << "B" << DeliveryChange::Free << QStringList{"B"} << "A B C" << "A C";
    // D is subscribed during the delivery but is first called on the next publish.
    QTest::newRow("subscribes a new one") << abc << "B" << DeliveryChange::Subscribe << QStringList{"D"} << "A B C" << "A B C D";
    // A frees A, B and C and creates D: the first delivery ends with A, and only D remains for the
    // next one.
    QTest::newRow("empties the subject, then subscribes anew") << abc << "A" << DeliveryChange::FreeOrSubscribe << QStringList{"A", "B", "C", "D"} << "A" << "D";
    // clang-format on
}

void TestMessageBus::changesDuringDelivery() {
    QFETCH(QStringList, subscribers);
    QFETCH(QString, actor);
    QFETCH(DeliveryChange, action);
    QFETCH(QStringList, targets);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TMessageBus bus;
    QStringList log;
    std::map<QString, std::unique_ptr<Actor>> actors;
    for (const QString& name : subscribers)
        actors[name] = std::make_unique<Actor>(&bus, name, &log);
    // FreeOrSubscribe frees each target that exists and creates each one that does not; Free and
    // Subscribe each do only one half.
    actors[actor]->Action = [&] {
        for (const QString& target : targets) {
            // Removes the target's tick subscription by object, and leaves the actor alive.
            if (action == DeliveryChange::Unsubscribe)
                bus.Unsubscribe("tick", actors[target].get());
            else if (action != DeliveryChange::Subscribe && actors.count(target))
                actors.erase(target); // its destructor unsubscribes it; the sanitizers see any later call
            else if (action != DeliveryChange::Free)
                actors[target] = std::make_unique<Actor>(&bus, target, &log);
        }
    };
    // Only this first delivery runs the action, since the action runs once.
    bus.Publish("tick");
    QCOMPARE(log.join(' '), first);
    log.clear();
    bus.Publish("tick");
    QCOMPARE(log.join(' '), second);
}

void TestMessageBus::busFreedDuringDelivery() {
    auto bus = std::make_unique<TMessageBus>();
    QStringList log;
    Recorder later{"later", &log};
    struct Owner {
        std::unique_ptr<TMessageBus>* Bus;
        void Free(IMessageBus*, const QString&, const QVariant&) { Bus->reset(); }
    } owner{&bus};
    bus->Subscribe("close", TMessageBusClientEvent(&owner, &Owner::Free));
    bus->Subscribe("close", later.EventA());
    bus->Publish("close");
    // The owner freed the bus during delivery; the later subscriber must not be called.
    QVERIFY(bus == nullptr);
    QVERIFY(log.isEmpty());
}

void TestMessageBus::throwingSubscriberStopsDelivery() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log}, c{"c", &log};
    struct Thrower {
        QStringList* Log;
        bool Armed = true;
        void Handle(IMessageBus*, const QString&, const QVariant&) {
            *Log << "throw";
            // Throws on the first call only, so the second publish reaches c.
            if (std::exchange(Armed, false)) throw Exception("Can not expand node");
        }
    } thrower{&log};
    bus.Subscribe("s", a.EventA());
    bus.Subscribe("s", TMessageBusClientEvent(&thrower, &Thrower::Handle));
    bus.Subscribe("s", c.EventA());
    try {
        // The exception leaves Publish, and c, subscribed after the thrower, is not called.
        bus.Publish("s");
        QFAIL("the exception did not reach the publisher");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("Can not expand node"));
    }
    QCOMPARE(log, (QStringList{"aA:s", "throw"}));
    log.clear();
    // The bus stays usable after the exception and delivers to all three.
    bus.Publish("s");
    QCOMPARE(log, (QStringList{"aA:s", "throw", "cA:s"}));
}

void TestMessageBus::nestedPublish() {
    TMessageBus bus;
    QStringList log;
    Recorder inner{"inner", &log}, last{"last", &log};
    struct Relay {
        QStringList* Log;
        void Handle(IMessageBus* sender, const QString& subject, const QVariant& data) {
            *Log << "relay:" + subject;
            // Publishes inner from within the outer delivery; inner's subscribers all run before
            // the outer delivery goes on to last.
            if (subject == "outer") sender->Publish("inner", data);
        }
    } relay{&log};
    // The relay is subscribed to both subjects, so the nested publish calls it again.
    bus.Subscribe(QStringList{"outer", "inner"}, TMessageBusClientEvent(&relay, &Relay::Handle));
    bus.Subscribe("inner", inner.EventA());
    bus.Subscribe("outer", last.EventA());
    bus.Publish("outer", QVariant(5));
    QCOMPARE(log, (QStringList{"relay:outer", "relay:inner", "innerA:inner", "lastA:outer"}));
    QCOMPARE(inner.LastData, QVariant(5));
}

void TestMessageBus::releasedClientCallsBack_data() {
    QTest::addColumn<Release>("release");
    QTest::addColumn<QStringList>("left"); // subjects still subscribed afterwards
    // clang-format off
    QTest::newRow("unsubscribed from its subject")   << Release([](auto& bus, const auto& client) { bus->Unsubscribe(QStringList{"s"}, client.lock()); })
                                                     << QStringList{"other"};
    QTest::newRow("unsubscribed from every subject") << Release([](auto& bus, const auto& client) { bus->Unsubscribe(client.lock()); })
                                                     << QStringList{"other"};
    QTest::newRow("bus freed")                       << Release([](auto& bus, const auto&) { bus.reset(); })
                                                     << QStringList{};
    // clang-format on
}

void TestMessageBus::releasedClientCallsBack() {
    QFETCH(Release, release);
    QFETCH(QStringList, left);
    auto bus = std::make_unique<TMessageBus>();
    QStringList log;
    Recorder owner{"owner", &log}, other{"other", &log};
    std::weak_ptr<IMessageBusClient> watch;
    {
        // After this block the bus holds the only reference to the client.
        auto client = std::make_shared<SelfCleaningClient>(bus.get(), &owner);
        watch = client;
        bus->Subscribe(QStringList{"s"}, client);
        // The owner's method on the same subject; the client's destructor removes it.
        bus->Subscribe("s", owner.EventA());
        bus->Subscribe("other", other.EventA());
    }
    // Releasing the client runs its destructor, which unsubscribes owner from inside the bus's own
    // release; in the "bus freed" row that happens during the bus's destruction.
    release(bus, watch);
    QVERIFY(watch.expired());
    if (bus) {
        // Subject s is gone, because both its client and the owner's method were removed.
        QCOMPARE(Subjects(*bus), left);
        bus->Publish("s");
        bus->Publish("other");
        QCOMPARE(log, QStringList{"otherA:other"});
    }
}

void TestMessageBus::nilSubscriberRefused() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log};
    // A null client, an empty event and an event with a null method are each refused with
    // EAssertionFailed.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, bus.Subscribe(QStringList{"s"}, nullptr));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, bus.Subscribe("s", TMessageBusClientEvent()));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             bus.Subscribe(QStringList{"s", "t"}, TMessageBusClientEvent()));
    void (Recorder::*none)(IMessageBus*, const QString&, const QVariant&) = nullptr;
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, bus.Subscribe("s", TMessageBusClientEvent(&a, none)));
    // Refused subscriptions leave no subject behind, and publishing s afterwards calls nothing.
    QVERIFY(Subjects(bus).isEmpty());
    bus.Publish("s");
}

void TestMessageBus::interfaceClientsAreCounted() {
    QStringList log;
    std::weak_ptr<Client> watch;
    {
        TMessageBus bus;
        auto client = std::make_shared<Client>("c", &log);
        watch = client;
        bus.Subscribe(QStringList{"a", "b"}, client);
        client.reset();
        QVERIFY(!watch.expired()); // the bus holds it
        bus.Publish("a");
        // Unsubscribed from a only, so the bus still holds the client for b.
        bus.Unsubscribe(QStringList{"a"}, watch.lock());
        QVERIFY(!watch.expired());
        QCOMPARE(Subjects(bus), QStringList{"b"});
    }
    QVERIFY(watch.expired()); // released with the bus
    QCOMPARE(log, QStringList{"c:a"});
}

void TestMessageBus::objectsInData_data() {
    QTest::addColumn<quintptr>("address");
    // Addresses at zero, below and above 4 GiB, with zero low 32 bits, and near the top must all
    // come back whole.
    QTest::newRow("nil") << quintptr(0);
    QTest::newRow("below 4 GiB") << quintptr(0x1000);
    QTest::newRow("above 4 GiB") << quintptr(0x7f12'3456'789aULL);
    QTest::newRow("low 32 bits zero") << quintptr(0x5'0000'0000ULL);
    QTest::newRow("highest") << ~quintptr(0) - 7;
}

void TestMessageBus::objectsInData() {
    QFETCH(quintptr, address);
    void* object = reinterpret_cast<void*>(address);
    QCOMPARE(VariantToObject(ObjectToVariant(object)), object);
    // Only the null pointer becomes a null variant.
    QCOMPARE(ObjectToVariant(object).isNull(), address == 0);
    // Integers taken as addresses keep every bit.
    QCOMPARE(VariantToObject(QVariant::fromValue(qulonglong(address))), object);
}

void TestMessageBus::objectTravelsAtFullWidth() {
    TMessageBus bus;
    QStringList log;
    Recorder a{"a", &log};
    auto c = std::make_shared<Client>("c", &log);
    bus.Subscribe("server.connect", a.EventA());
    bus.Subscribe(QStringList{"server.connect"}, c);
    QString connection = "a connection";
    // A null variant turns into a null pointer.
    QCOMPARE(VariantToObject<QString>(QVariant()), nullptr);
    // A heap object of this process, wherever it lies, and an address above 4 GiB.
    for (void* object : {static_cast<void*>(&connection), reinterpret_cast<void*>(0x1'2345'6780ULL)}) {
        bus.Publish("server.connect", ObjectToVariant(object));
        QCOMPARE(VariantToObject(a.LastData), object);
        QCOMPARE(VariantToObject(c->LastData), object);
    }
    // Nobody subscribes to request.frame, so only the next publish sets a.LastData: a list whose
    // second element is the pointer, read back as the QString it points to.
    bus.Publish("request.frame", QVariantList{"ObjectAction", ObjectToVariant(&connection)});
    bus.Publish("server.connect", QVariantList{"ObjectAction", ObjectToVariant(&connection)});
    QCOMPARE(*VariantToObject<QString>(a.LastData.toList().at(1)), connection);
}

void TestMessageBus::badObjectData_data() {
    QTest::addColumn<QVariant>("data");
    // Strings, even of digits, as well as lists and floating values, cannot be taken as pointers.
    QTest::newRow("number text") << QVariant("12345");
    QTest::newRow("text") << QVariant("abc");
    QTest::newRow("array") << QVariant(QVariantList{1});
    QTest::newRow("float") << QVariant(1.5);
}

void TestMessageBus::badObjectData() {
    QFETCH(QVariant, data);
    try {
        VariantToObject(data);
        QFAIL("no error raised");
    } catch (const Exception& e) {
        // The message names the variant's type in parentheses; only its fixed start and end are
        // checked.
        QVERIFY(e.Message().startsWith("Could not convert variant of type ("));
        QVERIFY(e.Message().endsWith(") into type (Pointer)"));
    }
}

void TestMessageBus::outputValues() {
    TMessageBus bus;
    auto empty = bus.CreateOutputValue();
    QVERIFY(empty->GetValue().isNull());
    QVariantList list{1, 2};
    // The list is held as a value, so appending to list afterwards does not change the output
    // value.
    auto value = bus.CreateOutputValue(list);
    list.append(3);
    QCOMPARE(value->GetValue(), QVariant(QVariantList{1, 2}));
    // Setting one output value leaves the other one null.
    value->SetValue("answer");
    QCOMPARE(value->GetValue(), QVariant("answer"));
    QVERIFY(empty->GetValue().isNull());
}

QTEST_GUILESS_MAIN(TestMessageBus)
#include "tst_messagebus.moc"
