#pragma once

#include "ui/wizard/PropertyAccess.h"

#include <QString>
#include <QStringList>
#include <vector>

// The table that tells which property of a control holds its value: lines of a control class name (the
// class's metaObject()->className()), "=" and a property name, each serving one kind of property or any
// kind.
class TPropertyManager {
public:
    // Registers the value properties of the controls that wizard pages use, in this order: the radio
    // group's "ItemIndex", the line edit's "text" (it stands for the plain edit box, the edit box with a
    // button and the edit box again, so one line serves the three), the check box's "checked" and the
    // combo box's "currentText".
    TPropertyManager();
    TPropertyManager(const TPropertyManager&) = delete;
    TPropertyManager& operator=(const TPropertyManager&) = delete;

    // Adds the line ClassName=PropName serving TypeKind, unless that very line (compared without regard to
    // case) is there already, whatever kind it serves.
    void RegisterProperty(const QString& ClassName, const QString& PropName, TTypeKind TypeKind = tkAny);
    // The value property of the class: from the first line of that class (compared without regard to case)
    // that serves TypeKind or any kind; else from the first line of that class; else empty.
    QString GetProperty(const QString& ClassName, TTypeKind TypeKind) const;
    // The lines in the order of registration.
    QStringList Props() const;

private:
    struct TLine {
        QString ClassName;
        QString PropName;
        TTypeKind Kind;
    };
    std::vector<TLine> FProps;
};

// The program-wide table; it must exist (see TPropertyManagerScope).
TPropertyManager& PropertyManager();
bool PropertyManagerExists();

// Makes a table the program-wide one for its lifetime: main() holds one around everything, a test around
// its cases. A nested scope puts the outer table back when it ends.
class TPropertyManagerScope {
public:
    TPropertyManagerScope();
    ~TPropertyManagerScope();
    TPropertyManagerScope(const TPropertyManagerScope&) = delete;
    TPropertyManagerScope& operator=(const TPropertyManagerScope&) = delete;

    TPropertyManager& Manager() { return FManager; }

private:
    TPropertyManager FManager;
    TPropertyManager* FPrevious;
};
