#pragma once

#include "foundation/ScopedReplacement.h"

#include <QString>
#include <exception>
#include <functional>

// The application-wide exception handler: every entry point of the program (a slot, an event handler, a
// timer) catches what it cannot handle itself and hands it here, so no exception crosses a Qt boundary.
// The user interface installs the handler that shows the message; tests install one that records it.
namespace AppErrors {

using Handler = std::function<void(const QString& message)>;

// The text an exception carries: the program's own message, else what() in the local encoding.
QString MessageOf(const std::exception& e);

// Reports the exception: the handler gets its message. An EAbort is silent.
void HandleException(const std::exception& e);
// Reports the exception being handled; call it only inside a catch block. Anything that is not a
// std::exception is reported as "Unknown exception".
void HandleCurrentException();

// Runs Action and reports what it throws; true when it ran to its end.
bool Guard(const std::function<void()>& Action);

// Installs the handler for the program's lifetime (the default only logs the message).
void SetHandler(Handler handler);

// While alive, the given handler takes the reports.
class Replace : public ScopedReplacement<Handler> {
public:
    explicit Replace(Handler handler);
};

} // namespace AppErrors
