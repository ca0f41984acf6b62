#pragma once

#include "foundation/ClassMan.h"
#include "foundation/Exceptions.h"

#include <QString>
#include <map>

class QWidget;
class TCommonWizardFrame;

// The wizard page classes: made with the widget that will hold the page.
using TWizardFrameClasses = TClassFamily<TCommonWizardFrame, QWidget*>;
// A wizard page class, as the factory that makes its pages.
using TCommonWizardFrameClass = TWizardFrameClasses::TFactory;

// A page class name that neither the wizard's registry nor the class registry knows.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};

// The registry of wizard page classes by name (compared without regard to case); a wizard description
// names the class of each of its pages. The first registration of a name wins.
class TWizardManager {
public:
    TWizardManager() = default;
    TWizardManager(const TWizardManager&) = delete;
    TWizardManager& operator=(const TWizardManager&) = delete;

    // Adds the class under Name unless the name is there already; true when added.
    bool RegisterClass(TCommonWizardFrameClass FrameClass, const QString& Name);
    template <class T> bool RegisterClass(const QString& Name) {
        return RegisterClass(TWizardFrameClasses::FactoryOf<T>(), Name);
    }

    // The class registered under Name; else the wizard page class of that name in the program's class
    // registry (ClassManager, when it exists). Raises EClassNotFound when neither has one.
    TCommonWizardFrameClass FindFrameClass(const QString& Name) const;
    // The registered names, in sorted order of their folded forms.
    QStringList Names() const;

private:
    struct TEntry {
        QString Name;
        TCommonWizardFrameClass FrameClass;
    };
    std::map<QString, TEntry> FClasses; // by the name's case-folded form
};

// The program-wide registry; it must exist (see TWizardManagerScope).
TWizardManager& WizardManager();
bool WizardManagerExists();

// Makes a registry the program-wide one for its lifetime: main() holds one around everything, a test
// around its cases. A nested scope puts the outer registry back when it ends.
class TWizardManagerScope {
public:
    TWizardManagerScope();
    ~TWizardManagerScope();
    TWizardManagerScope(const TWizardManagerScope&) = delete;
    TWizardManagerScope& operator=(const TWizardManagerScope&) = delete;

    TWizardManager& Manager() { return FManager; }

private:
    TWizardManager FManager;
    TWizardManager* FPrevious;
};
