#pragma once

#include <utility>

// While alive, Slot holds the value given, and what it held before comes back when this goes: how a test
// stands in for one of the program-wide hooks (message boxes, the desktop's URL opener, the error handler,
// the window manager's frame). Replacements nest.
template <typename T> class ScopedReplacement {
public:
    ScopedReplacement(T& Slot, T Value) : FSlot(Slot), FPrevious(std::exchange(Slot, std::move(Value))) {}
    ~ScopedReplacement() { FSlot = std::move(FPrevious); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    T& FSlot;
    T FPrevious;
};
