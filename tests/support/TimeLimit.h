#pragma once

#include <QString>
#include <chrono>
#include <functional>

// Runs Work on this thread under a time limit. Code that runs on for ever cannot be stopped from outside,
// and ctest's own limit is minutes away: when Work has not returned within Limit, the program ends at once
// (exit code 1) with a line naming What.
void WithinTimeLimit(std::chrono::milliseconds Limit, const QString& What, const std::function<void()>& Work);

// The limit for one read of a small text: far above what a read takes, even under the sanitizers.
inline constexpr std::chrono::seconds ReadTimeLimit{10};
