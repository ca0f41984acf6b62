/*
 * Keeps the registry of wizard page classes keyed by the case-folded name, and hands out page
 * factories that fall back to the program's class registry for names never registered. One global
 * pointer names the current registry. TWizardManagerScope sets it when built and puts the previous
 * value back when destroyed, so nested scopes must end in the reverse order of their start.
 * WizardManager() asserts that some scope is alive.
 */
#include "ui/wizard/WizardMan.h"

#include "foundation/xHash.h"
#include "ui/wizard/cmWizardFrame.h"

namespace {
TWizardManager* GWizardManager = nullptr;

QString FoldedName(const QString& Name) {
    return NormalizeKey(Name, TKeyCaseRule::SimpleCaseFold);
}
} // namespace

bool TWizardManager::RegisterClass(TCommonWizardFrameClass FrameClass, const QString& Name) {
    Assert(bool(FrameClass), QStringLiteral("Class factory is nil: ") + Name, "WizardMan");
    // try_emplace leaves an existing entry alone, so registering "Foo" after "foo" returns false
    // and keeps the first name and factory. The entry keeps the name as given, for Names().
    return FClasses.try_emplace(FoldedName(Name), TEntry{Name, std::move(FrameClass)}).second;
}

TCommonWizardFrameClass TWizardManager::FindFrameClass(const QString& Name) const {
    if (const auto found = FClasses.find(FoldedName(Name)); found != FClasses.end())
        return found->second.FrameClass;
    if (ClassManagerExists()) {
        // The class registry gets the name as given, not the folded key.
        if (const TClassRef* cls = ClassManager().GetClass(Name)) {
            if (!cls->Is<TWizardFrameClasses>())
                throw EClassNotFound(QStringLiteral("Class %1 is not a wizard page class").arg(Name));
            // The registry outlives every page made from it, but the name is looked up again on each use
            // so that the factory never holds on to a registry entry.
            return [Name](QWidget* Owner) {
                const TClassRef* again = ClassManager().GetClass(Name);
                Assert(again != nullptr, QStringLiteral("Class %1 not found").arg(Name), "WizardMan");
                return again->Create<TWizardFrameClasses>(Owner);
            };
        }
    }
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(Name));
}

QStringList TWizardManager::Names() const {
    QStringList names;
    for (const auto& [key, entry] : FClasses)
        names << entry.Name;
    return names;
}

TWizardManager& WizardManager() {
    Assert(GWizardManager != nullptr, QStringLiteral("Wizard manager is not created"), "WizardMan");
    return *GWizardManager;
}

bool WizardManagerExists() {
    return GWizardManager != nullptr;
}

TWizardManagerScope::TWizardManagerScope() : FPrevious(GWizardManager) {
    GWizardManager = &FManager;
}

TWizardManagerScope::~TWizardManagerScope() {
    // This puts back the registry that was current when the scope began, even if that is null.
    GWizardManager = FPrevious;
}
