/*
 * Now() and TickCount() read the system clock unless a live FixedNow has set the shared optionals;
 * each FixedNow restores what it replaced, so nested ones unwind in order.
 */
#include "foundation/Clock.h"

#include <QElapsedTimer>

namespace Clock {
namespace {
std::optional<QDateTime> fixedNow;
std::optional<std::uint32_t> fixedTick;

const QElapsedTimer& startTimer() {
    // Started on first use, so ticks count from the first unfixed TickCount() call.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

QDateTime Now() {
    return fixedNow ? *fixedNow : QDateTime::currentDateTime();
}

std::uint32_t TickCount() {
    return fixedTick ? *fixedTick : static_cast<std::uint32_t>(startTimer().elapsed());
}

FixedNow::FixedNow(const QDateTime& now, std::uint32_t tick)
    : FPreviousNow(fixedNow), FPreviousTick(fixedTick) {
    fixedNow = now;
    fixedTick = tick;
}

FixedNow::~FixedNow() {
    fixedNow = FPreviousNow;
    fixedTick = FPreviousTick;
}

} // namespace Clock
