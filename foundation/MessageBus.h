#pragma once

#include "foundation/DataList.h"
#include "foundation/MessageBusIntf.h"
#include "foundation/xHash.h"

#include <functional>
#include <memory>

enum class TClientType { ctClient, ctEvent };

// One subscription of a subject.
struct TSubscriber {
    TClientType ClientType = TClientType::ctClient;
    std::shared_ptr<IMessageBusClient> Client; // ctClient
    TMessageBusClientEvent ClientEvent;        // ctEvent
    // Shared with the deliveries under way, which skip the subscription once it is removed.
    std::shared_ptr<bool> Alive;
};

using TSubscriberList = TDataList<TSubscriber>;

// The message bus. A delivery works on a snapshot of the subject's subscriptions taken when it starts:
// a subscriber may publish, subscribe and unsubscribe (itself or others) from its handler; subscriptions
// removed meanwhile are not called any more, new ones are called from the next publish on.
// One bus serves the program: its owner (the project data module) keeps it for the program's life and hands
// it out as a std::shared_ptr<IMessageBus>.
class TMessageBus : public IMessageBus {
public:
    TMessageBus();
    ~TMessageBus() override;
    TMessageBus(const TMessageBus&) = delete;
    TMessageBus& operator=(const TMessageBus&) = delete;

    void Publish(const QString& Subject, const QVariant& Data) override;
    void Publish(const QString& Subject) override;
    void Publish(const QString& Subject, const QVariantList& Data) override;

    void Subscribe(const QStringList& Subjects, std::shared_ptr<IMessageBusClient> Client) override;
    void Subscribe(const QStringList& Subjects, const TMessageBusClientEvent& ClientEvent) override;
    void Subscribe(const QString& Subject, const TMessageBusClientEvent& ClientEvent) override;

    void Unsubscribe(const QStringList& Subjects, const std::shared_ptr<IMessageBusClient>& Client) override;
    void Unsubscribe(const std::shared_ptr<IMessageBusClient>& Client) override;
    void Unsubscribe(const QStringList& Subjects, const void* Client) override;
    void Unsubscribe(const QString& Subject, const void* Client) override;
    void Unsubscribe(const void* Client) override;
    void Unsubscribe(const TMessageBusClientEvent& ClientEvent) override;

    std::shared_ptr<IOutputValue> CreateOutputValue() override;
    std::shared_ptr<IOutputValue> CreateOutputValue(const QVariant& Default) override;

    // The subjects with at least one subscription, and the subscriptions of one of them (null if none).
    const TWideStringObjectHash<TSubscriberList>& Events() const { return FEvents; }
    const TSubscriberList* Subscribers(const QString& Subject) const { return FEvents.Get(Subject); }

private:
    using TMatch = std::function<bool(const TSubscriber&)>;

    void AddSubscriber(const QString& Subject, TSubscriber Subscriber);
    void RemoveSubscription(const QString& Subject, const TMatch& Matches);
    void RemoveFromEverySubject(const TMatch& Matches);

    TWideStringObjectHash<TSubscriberList> FEvents; // subject -> subscriptions, owned, case-sensitive
};

// A counted holder of one value.
class TOutputValue : public IOutputValue {
public:
    explicit TOutputValue(QVariant Value = {}) : FValue(std::move(Value)) {}
    QVariant GetValue() const override { return FValue; }
    void SetValue(const QVariant& Value) override { FValue = Value; }

private:
    QVariant FValue;
};
