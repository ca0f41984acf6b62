/*
 * Registers named class references in a manager reached through a global pointer that only a
 * TClassManagerScope sets, each scope restoring, on destruction, the manager current when it was
 * made.
 */
#include "foundation/ClassMan.h"

namespace {
TClassManager* GClassManager = nullptr;
}

TClassManager::TClassManager() : FClasses(true) {}

bool TClassManager::RegisterClass(const QString& AName, std::unique_ptr<TClassRef> AClass) {
    // A null reference fails the assertion, which names the class.
    Assert(AClass != nullptr, QStringLiteral("Class is nil: ") + AName, "ClassMan");
    return FClasses.Add(AName, std::move(AClass));
}

const TClassRef* TClassManager::GetClass(const QString& AName) const {
    return FClasses.Get(AName);
}

TClassManager& ClassManager() {
    Assert(GClassManager != nullptr, QStringLiteral("Class manager is not created"), "ClassMan");
    return *GClassManager;
}

bool ClassManagerExists() {
    return GClassManager != nullptr;
}

TClassManagerScope::TClassManagerScope() : FPrevious(GClassManager) {
    GClassManager = &FManager;
}

TClassManagerScope::~TClassManagerScope() {
    GClassManager = FPrevious;
}
