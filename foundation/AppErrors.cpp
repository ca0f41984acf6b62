/*
 * Sends each reported exception's message to one replaceable handler, or to the Qt warning log
 * when none is set. Guard and HandleCurrentException turn any thrown value into a message, and an
 * EAbort is dropped silently.
 */
#include "foundation/AppErrors.h"

#include "foundation/Exceptions.h"

#include <QDebug>

namespace AppErrors {
namespace {
Handler current;

void Report(const QString& message) {
    if (current)
        current(message);
    else
        qWarning().noquote() << message;
}
} // namespace

QString MessageOf(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromLocal8Bit(e.what());
}

void HandleException(const std::exception& e) {
    if (!dynamic_cast<const EAbort*>(&e)) Report(MessageOf(e));
}

void HandleCurrentException() {
    try {
        // Rethrowing the exception in flight lets the catch clauses sort it; called outside a
        // catch block, this throw ends the program.
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        Report(QStringLiteral("Unknown exception"));
    }
}

bool Guard(const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

void SetHandler(Handler handler) {
    current = std::move(handler);
}

Replace::Replace(Handler handler) : ScopedReplacement(current, std::move(handler)) {}

} // namespace AppErrors
