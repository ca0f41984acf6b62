#pragma once

#include "foundation/xHash.h"

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

// The registry of classes by name: code that reads a class name from data (a server element's "class", a
// scheme node's "class", a page name) creates the object through the class registered under that name.
// Names compare without regard to case (the Windows-1252 letter rule); the first registration of a name
// wins. Registration is an explicit call made by main() and by test set-up, never a static initialiser.
//
// A family is a base class and the arguments its constructors take; each family declares itself once:
//
//     using TFrameClasses = TClassFamily<TCommonFrame, QWidget*>;
//
//     // in the registration function called from main():
//     RegisterClass<TFrameClasses, TSQLEditFrame>("SQLEditor");
//
//     // where the name comes from data:
//     const TClassRef* cls = ClassManager().GetClass(name);
//     Assert(cls && cls->Is<TFrameClasses>(), "Frame not found: " + name, "Main");
//     std::unique_ptr<TCommonFrame> frame = cls->Create<TFrameClasses>(parent);
//
// or in one step: CreateObject<TFrameClasses>(name, parent), which gives null for an unknown name and for a
// name registered in another family. A registered class may also be given as a factory of the family.

template <class TBase, class... TArgs> struct TClassFamily {
    using Base = TBase;
    using TFactory = std::function<std::unique_ptr<TBase>(TArgs...)>;

    // The factory of the family that constructs T from the family's arguments.
    template <class T> static TFactory FactoryOf() {
        static_assert(std::is_base_of_v<TBase, T>, "a class registers in the family of one of its bases");
        return [](TArgs... args) -> std::unique_ptr<TBase> { return std::make_unique<T>(args...); };
    }
};

// One registered class: its name, its family's factory and the concrete class it makes.
class TClassRef {
public:
    // The class T of the family, made by T's constructor.
    template <class TFamily, class T> static std::unique_ptr<TClassRef> Of(const QString& Name) {
        return FromFactory<TFamily>(Name, TFamily::template FactoryOf<T>(), typeid(T));
    }

    // A class of the family made by Factory; ClassType names the class it makes.
    template <class TFamily>
    static std::unique_ptr<TClassRef> FromFactory(const QString& Name, typename TFamily::TFactory Factory,
                                                  std::type_index ClassType) {
        Assert(bool(Factory), QStringLiteral("Class factory is nil: ") + Name, "ClassMan");
        return std::unique_ptr<TClassRef>(new TClassRef(Name, std::any(std::move(Factory)), ClassType));
    }

    const QString& Name() const { return FName; }
    // The concrete class, to compare with typeid(*object).
    std::type_index ClassType() const { return FClassType; }

    template <class TFamily> bool Is() const {
        return std::any_cast<typename TFamily::TFactory>(&FFactory) != nullptr;
    }

    // A new object of the class; null when the class belongs to another family.
    template <class TFamily, class... TArgs>
    std::unique_ptr<typename TFamily::Base> Create(TArgs&&... Args) const {
        const auto* factory = std::any_cast<typename TFamily::TFactory>(&FFactory);
        if (!factory) return nullptr;
        return (*factory)(std::forward<TArgs>(Args)...);
    }

private:
    TClassRef(QString Name, std::any Factory, std::type_index ClassType)
        : FName(std::move(Name)), FFactory(std::move(Factory)), FClassType(ClassType) {}

    QString FName;
    std::any FFactory;
    std::type_index FClassType;
};

class TClassManager {
public:
    TClassManager();
    TClassManager(const TClassManager&) = delete;
    TClassManager& operator=(const TClassManager&) = delete;

    // Registers the class under AName unless an equal name is registered already; true when registered.
    bool RegisterClass(const QString& AName, std::unique_ptr<TClassRef> AClass);

    template <class TFamily, class T> bool RegisterClass(const QString& AName) {
        return RegisterClass(AName, TClassRef::Of<TFamily, T>(AName));
    }

    // The class registered under an equal name, null when there is none.
    const TClassRef* GetClass(const QString& AName) const;

private:
    TStringObjectHash<TClassRef> FClasses;
};

// The program-wide registry; it must exist (see TClassManagerScope).
TClassManager& ClassManager();
bool ClassManagerExists();

// Makes a registry the program-wide one for its lifetime: main() holds one around everything, a test
// holds one around its cases. A nested scope puts the outer registry back when it ends.
class TClassManagerScope {
public:
    TClassManagerScope();
    ~TClassManagerScope();
    TClassManagerScope(const TClassManagerScope&) = delete;
    TClassManagerScope& operator=(const TClassManagerScope&) = delete;

    TClassManager& Manager() { return FManager; }

private:
    TClassManager FManager;
    TClassManager* FPrevious;
};

// Registers T in the program-wide registry: what the registering units call.
template <class TFamily, class T> bool RegisterClass(const QString& AName) {
    return ClassManager().RegisterClass<TFamily, T>(AName);
}

// A new object of the class registered under AName in the program-wide registry; null when the name is
// unknown or belongs to another family.
template <class TFamily, class... TArgs>
std::unique_ptr<typename TFamily::Base> CreateObject(const QString& AName, TArgs&&... Args) {
    const TClassRef* cls = ClassManager().GetClass(AName);
    return cls ? cls->Create<TFamily>(std::forward<TArgs>(Args)...) : nullptr;
}
