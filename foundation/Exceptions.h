#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception base of the program: every failure the program raises carries a readable message.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Broken data or registration, found by a check that names the unit it sits in.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& message, QString unitName);

    const QString& UnitName() const noexcept { return FUnitName; }

private:
    QString FUnitName;
};

// A silent stop: the application-wide handler shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// An index or capacity outside a list's range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// Raises EAssertionFailed with the message and the unit name unless the condition holds.
void Assert(bool condition, const QString& message, const char* unitName);
