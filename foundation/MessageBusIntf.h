#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

// The publish/subscribe bus through which the parts of the program announce events by subject. Subjects
// compare with regard to case; data is a QVariant (a QVariantList for an array); delivery is synchronous,
// in the order of subscription.

class IMessageBus;

// A subscriber that is an interface, held by the bus as a counted reference.
class IMessageBusClient {
public:
    virtual ~IMessageBusClient() = default;
    virtual void HandleMessage(const QString& Subject, const QVariant& Data) = 0;
};

// A counted holder of one value, for a subscriber to hand an answer back to the publisher.
class IOutputValue {
public:
    virtual ~IOutputValue() = default;
    virtual QVariant GetValue() const = 0;
    virtual void SetValue(const QVariant& Value) = 0;
};

// A subscriber that is a method of an object: the bus keeps the object as a plain pointer, so the object
// unsubscribes before it is freed. Two events are equal when they name the same method of the same object.
//
//     bus->Subscribe("server.connect", TMessageBusClientEvent(this, &TMainForm::ServerConnect));
//     ...
//     bus->Unsubscribe(this);
class TMessageBusClientEvent {
public:
    using THandler = void(IMessageBus* Sender, const QString& Subject, const QVariant& Data);

    TMessageBusClientEvent() = default;

    template <class C>
    TMessageBusClientEvent(C* Object, void (C::*Method)(IMessageBus*, const QString&, const QVariant&))
        : FObject(Object) {
        if (Object && Method) FMethod = std::make_shared<TBoundMethod<C>>(Object, Method);
    }

    bool IsAssigned() const { return FMethod != nullptr; }
    const void* Object() const { return FObject; }

    void operator()(IMessageBus* Sender, const QString& Subject, const QVariant& Data) const {
        FMethod->Call(Sender, Subject, Data);
    }

    friend bool operator==(const TMessageBusClientEvent& A, const TMessageBusClientEvent& B) {
        return A.IsAssigned() && B.IsAssigned() && A.FObject == B.FObject &&
               A.FMethod->SameMethod(*B.FMethod);
    }

private:
    // A method bound to its object; two of them compare their member pointers as the language compares
    // them, when both are methods of the same class.
    class TMethod {
    public:
        virtual ~TMethod() = default;
        virtual void Call(IMessageBus* Sender, const QString& Subject, const QVariant& Data) const = 0;
        virtual bool SameMethod(const TMethod& Other) const = 0;
    };

    template <class C> class TBoundMethod final : public TMethod {
    public:
        using TMember = void (C::*)(IMessageBus*, const QString&, const QVariant&);
        TBoundMethod(C* Object, TMember Method) : FObject(Object), FMember(Method) {}

        void Call(IMessageBus* Sender, const QString& Subject, const QVariant& Data) const override {
            (FObject->*FMember)(Sender, Subject, Data);
        }
        bool SameMethod(const TMethod& Other) const override {
            const auto* other = dynamic_cast<const TBoundMethod*>(&Other);
            return other && other->FMember == FMember;
        }

    private:
        C* FObject;
        TMember FMember;
    };

    const void* FObject = nullptr;
    std::shared_ptr<const TMethod> FMethod;
};

// The bus as the rest of the program sees it.
class IMessageBus {
public:
    virtual ~IMessageBus() = default;

    // Calls every subscriber of Subject with Data, in subscription order, before returning.
    virtual void Publish(const QString& Subject, const QVariant& Data) = 0;
    // Delivers a null QVariant.
    virtual void Publish(const QString& Subject) = 0;
    // Delivers one QVariantList of the given elements, in order.
    virtual void Publish(const QString& Subject, const QVariantList& Data) = 0;

    virtual void Subscribe(const QStringList& Subjects, std::shared_ptr<IMessageBusClient> Client) = 0;
    virtual void Subscribe(const QStringList& Subjects, const TMessageBusClientEvent& ClientEvent) = 0;
    virtual void Subscribe(const QString& Subject, const TMessageBusClientEvent& ClientEvent) = 0;

    // Each form removes, per subject it visits, the first matching subscription only.
    virtual void Unsubscribe(const QStringList& Subjects,
                             const std::shared_ptr<IMessageBusClient>& Client) = 0;
    virtual void Unsubscribe(const std::shared_ptr<IMessageBusClient>& Client) = 0;
    // Method subscriptions of the object Client.
    virtual void Unsubscribe(const QStringList& Subjects, const void* Client) = 0;
    virtual void Unsubscribe(const QString& Subject, const void* Client) = 0;
    virtual void Unsubscribe(const void* Client) = 0;
    virtual void Unsubscribe(const TMessageBusClientEvent& ClientEvent) = 0;

    virtual std::shared_ptr<IOutputValue> CreateOutputValue() = 0;
    virtual std::shared_ptr<IOutputValue> CreateOutputValue(const QVariant& Default) = 0;
};

// Packs an object into message data at full pointer width. The data carries no ownership and no type:
// the subject tells the receiver what the object is.
QVariant ObjectToVariant(const void* Object);

// The object packed by ObjectToVariant; null for an empty QVariant. Integer data is taken as an address
// at full width; anything else (a text, a list ...) raises Exception.
void* VariantToObject(const QVariant& Data);

template <class T> T* VariantToObject(const QVariant& Data) {
    return static_cast<T*>(VariantToObject(Data));
}
