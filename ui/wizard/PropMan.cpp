/*
 * Keeps the program-wide table of "class=property" lines that ControlMap asks for a control's
 * value property. The constructor fills in the default lines, RegisterProperty skips any line
 * already present, and GetProperty looks a line up by class and kind. A TPropertyManagerScope
 * installs its table as the global one and restores the previous table when it ends.
 */
#include "ui/wizard/PropMan.h"

#include "foundation/Exceptions.h"
#include "foundation/TextKit.h"

namespace {
// Points at the table of the innermost live scope; it is null outside every scope.
TPropertyManager* GPropertyManager = nullptr;
} // namespace

TPropertyManager::TPropertyManager() {
    RegisterProperty(QStringLiteral("TRadioGroup"), QStringLiteral("ItemIndex"));
    RegisterProperty(QStringLiteral("QLineEdit"), QStringLiteral("text"));
    RegisterProperty(QStringLiteral("QLineEdit"), QStringLiteral("text"));
    RegisterProperty(QStringLiteral("QCheckBox"), QStringLiteral("checked"));
    RegisterProperty(QStringLiteral("QLineEdit"), QStringLiteral("text"));
    RegisterProperty(QStringLiteral("QComboBox"), QStringLiteral("currentText"));
}

void TPropertyManager::RegisterProperty(const QString& ClassName, const QString& PropName,
                                        TTypeKind TypeKind) {
    // The joined texts are compared, so "qlineedit=TEXT" matches "QLineEdit=text". The kind is not
    // compared, so registering the same line again with another kind adds nothing.
    for (const TLine& line : FProps)
        if (TextKit::SameText(line.ClassName + u'=' + line.PropName, ClassName + u'=' + PropName)) return;
    FProps.push_back({ClassName, PropName, TypeKind});
}

QString TPropertyManager::GetProperty(const QString& ClassName, TTypeKind TypeKind) const {
    const TLine* first = nullptr;
    for (const TLine& line : FProps) {
        if (!TextKit::SameText(line.ClassName, ClassName)) continue;
        // Every default line serves tkAny, so GetProperty("qcheckbox", tkEnumeration) returns
        // "checked".
        if (line.Kind == TypeKind || line.Kind == tkAny) return line.PropName;
        if (!first) first = &line;
    }
    return first ? first->PropName : QString();
}

QStringList TPropertyManager::Props() const {
    QStringList lines;
    for (const TLine& line : FProps)
        lines << line.ClassName + u'=' + line.PropName;
    return lines;
}

TPropertyManager& PropertyManager() {
    Assert(GPropertyManager != nullptr, QStringLiteral("Property manager is not created"), "PropMan");
    return *GPropertyManager;
}

bool PropertyManagerExists() {
    return GPropertyManager != nullptr;
}

// The previous table is saved before this one is installed. Scopes must end in the reverse order
// of their creation, or a table that has already been freed is put back.
TPropertyManagerScope::TPropertyManagerScope() : FPrevious(GPropertyManager) {
    GPropertyManager = &FManager;
}

TPropertyManagerScope::~TPropertyManagerScope() {
    GPropertyManager = FPrevious;
}
