/*
 * The message is kept as UTF-8 once, at construction, so what() returns a pointer valid for the
 * exception's lifetime.
 */
#include "foundation/Exceptions.h"

#include <utility>

Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EAssertionFailed::EAssertionFailed(const QString& message, QString unitName)
    : Exception(message), FUnitName(std::move(unitName)) {}

void Assert(bool condition, const QString& message, const char* unitName) {
    if (!condition) throw EAssertionFailed(message, QString::fromUtf8(unitName));
}
