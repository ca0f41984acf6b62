/*
 * Runs Work under a watchdog thread that waits on a condition variable until Limit is up. If the
 * finished flag is not set by then, it prints a failure line and ends the process with _Exit,
 * which skips destructors and exit handlers.
 */
#include "support/TimeLimit.h"

#include <QScopeGuard>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

void WithinTimeLimit(std::chrono::milliseconds Limit, const QString& What,
                     const std::function<void()>& Work) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    const QByteArray what = What.toLocal8Bit();
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups and a notify sent before the wait began.
        if (done.wait_for(lock, Limit, [&] { return finished; })) return;
        std::fprintf(stderr, "FAIL! %s ran past its time limit of %lld ms\n", what.constData(),
                     static_cast<long long>(Limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    });
    // The watchdog is let go however Work ends, by an exception too.
    const auto release = qScopeGuard([&] {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
    });
    Work();
}
