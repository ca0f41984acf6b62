#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

// The program's one way to read the time, so that tests can fix it.
namespace Clock {

// The current local date and time (or the fixed one while a FixedNow is alive).
QDateTime Now();
// Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps like a system tick count.
std::uint32_t TickCount();

// While alive, Now() returns the given moment and TickCount() the given tick.
class FixedNow {
public:
    explicit FixedNow(const QDateTime& now, std::uint32_t tick = 0);
    ~FixedNow();
    FixedNow(const FixedNow&) = delete;
    FixedNow& operator=(const FixedNow&) = delete;

private:
    std::optional<QDateTime> FPreviousNow;
    std::optional<std::uint32_t> FPreviousTick;
};

} // namespace Clock
