/*
 * Keeps, for each subject string, a list of subscriptions, each either a client object or an event
 * callback, and calls them when that subject is published. Subscribing creates a subject's list on
 * first use and gives it ClearSubscriber as its clear hook. Unsubscribing removes the first
 * matching subscription of each subject and drops subjects left empty. Publish copies a subject's
 * list before calling anyone, and each copy shares its Alive flag with the stored subscription.
 */
#include "foundation/MessageBus.h"

#include <vector>

namespace {

// Releases what a subscription holds and tells the deliveries under way that it is gone.
void ClearSubscriber(TSubscriberList*, TSubscriber* Data) {
    // The flag is shared with copies already taken by a running Publish, so setting it here
    // reaches them too.
    if (Data->Alive) *Data->Alive = false;
    Data->Client.reset();
    Data->ClientEvent = TMessageBusClientEvent();
}

} // namespace

TMessageBus::TMessageBus() : FEvents(true, true) {}

TMessageBus::~TMessageBus() {
    // Released while the bus is still whole: a client freed here may unsubscribe on its way out.
    FEvents.Clear();
}

void TMessageBus::Publish(const QString& Subject, const QVariant& Data) {
    const TSubscriberList* list = FEvents.Get(Subject);
    if (!list) return;
    // The copies share Client and Alive with the stored entries, so an unsubscribed client stays
    // alive until this delivery ends.
    std::vector<TSubscriber> snapshot;
    snapshot.reserve(size_t(list->Count()));
    for (qsizetype i = 0; i < list->Count(); ++i)
        snapshot.push_back(*list->GetItem(i));
    // Only locals from here on: a handler may change the subscriptions, or even free the bus.
    const QString subject = Subject;
    IMessageBus* sender = this;
    for (const TSubscriber& subscriber : snapshot) {
        // Say A and B are subscribed and A's handler unsubscribes B: B's copy now reads false and
        // is skipped. Subscriptions added meanwhile are not in the snapshot and wait for the next
        // publish.
        if (!*subscriber.Alive) continue;
        if (subscriber.ClientType == TClientType::ctClient)
            subscriber.Client->HandleMessage(subject, Data);
        else
            subscriber.ClientEvent(sender, subject, Data);
    }
}

void TMessageBus::Publish(const QString& Subject) {
    Publish(Subject, QVariant());
}

void TMessageBus::Publish(const QString& Subject, const QVariantList& Data) {
    Publish(Subject, QVariant(Data));
}

void TMessageBus::Subscribe(const QStringList& Subjects, std::shared_ptr<IMessageBusClient> Client) {
    // A null client never gets stored.
    Assert(Client != nullptr, QStringLiteral("Message bus client is nil"), "MessageBus");
    for (const QString& subject : Subjects)
        AddSubscriber(subject, TSubscriber{TClientType::ctClient, Client, {}, {}});
}

void TMessageBus::Subscribe(const QStringList& Subjects, const TMessageBusClientEvent& ClientEvent) {
    Assert(ClientEvent.IsAssigned(), QStringLiteral("Message bus client is nil"), "MessageBus");
    for (const QString& subject : Subjects)
        AddSubscriber(subject, TSubscriber{TClientType::ctEvent, nullptr, ClientEvent, {}});
}

void TMessageBus::Subscribe(const QString& Subject, const TMessageBusClientEvent& ClientEvent) {
    Subscribe(QStringList{Subject}, ClientEvent);
}

void TMessageBus::Unsubscribe(const QStringList& Subjects, const std::shared_ptr<IMessageBusClient>& Client) {
    // A null client removes nothing and leaves every subject as it is.
    if (!Client) return;
    for (const QString& subject : Subjects)
        RemoveSubscription(subject, [&](const TSubscriber& s) { return s.Client == Client; });
}

void TMessageBus::Unsubscribe(const std::shared_ptr<IMessageBusClient>& Client) {
    if (Client) RemoveFromEverySubject([&](const TSubscriber& s) { return s.Client == Client; });
}

namespace {
// Client subscriptions hold no assigned event, so they never match here.
bool IsMethodOf(const TSubscriber& Subscriber, const void* Object) {
    return Subscriber.ClientEvent.IsAssigned() && Subscriber.ClientEvent.Object() == Object;
}
} // namespace

void TMessageBus::Unsubscribe(const QStringList& Subjects, const void* Client) {
    if (!Client) return;
    for (const QString& subject : Subjects)
        RemoveSubscription(subject, [&](const TSubscriber& s) { return IsMethodOf(s, Client); });
}

void TMessageBus::Unsubscribe(const QString& Subject, const void* Client) {
    Unsubscribe(QStringList{Subject}, Client);
}

void TMessageBus::Unsubscribe(const void* Client) {
    if (Client) RemoveFromEverySubject([&](const TSubscriber& s) { return IsMethodOf(s, Client); });
}

void TMessageBus::Unsubscribe(const TMessageBusClientEvent& ClientEvent) {
    if (ClientEvent.IsAssigned())
        RemoveFromEverySubject([&](const TSubscriber& s) { return s.ClientEvent == ClientEvent; });
}

std::shared_ptr<IOutputValue> TMessageBus::CreateOutputValue() {
    return std::make_shared<TOutputValue>();
}

std::shared_ptr<IOutputValue> TMessageBus::CreateOutputValue(const QVariant& Default) {
    return std::make_shared<TOutputValue>(Default);
}

void TMessageBus::AddSubscriber(const QString& Subject, TSubscriber Subscriber) {
    TSubscriberList* list = FEvents.Get(Subject);
    if (!list) {
        auto created = std::make_unique<TSubscriberList>();
        created->SetOnClearData(ClearSubscriber);
        list = created.get();
        FEvents.Add(Subject, std::move(created));
    }
    // Each subscription gets its own flag, so the same client subscribed twice holds two separate
    // entries.
    Subscriber.Alive = std::make_shared<bool>(true);
    *list->Add() = std::move(Subscriber);
}

void TMessageBus::RemoveSubscription(const QString& Subject, const TMatch& Matches) {
    TSubscriberList* list = FEvents.Get(Subject);
    if (!list) return;
    // Only the first match per subject goes, so a duplicate subscription needs one unsubscribe
    // call per copy.
    for (qsizetype i = 0; i < list->Count(); ++i) {
        if (Matches(*list->GetItem(i))) {
            list->Delete(i);
            break;
        }
    }
    // Dropping an empty list keeps Events() to subjects with at least one subscription.
    if (list->Count() == 0) FEvents.Delete(Subject);
}

void TMessageBus::RemoveFromEverySubject(const TMatch& Matches) {
    // Removing a subject vacates its slot only, so every subject present now is visited once.
    for (qsizetype i = FEvents.Count() - 1; i >= 0; --i) {
        // Skips slots already vacated, whose keys no longer name a subject.
        if (!FEvents.IsDeleted(i)) RemoveSubscription(FEvents.GetKey(i), Matches);
    }
}
