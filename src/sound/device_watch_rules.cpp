// The sound device watch's schedule: when to check the device and when to try to open a new one.
#include "sound/device_watch_rules.h"

#include <algorithm>

DeviceStep deviceStep(const DeviceWatch& watch, bool attemptRunning, double now)
{
    // A running attempt comes first: even a lost watch waits for its result before anything else.
    if (attemptRunning) {
        return DeviceStep::AwaitReopen;
    }
    if (!watch.lost) {
        return DeviceStep::Check;
    }
    return now >= watch.nextTry ? DeviceStep::Reopen : DeviceStep::Wait;
}

DeviceWatch afterCheck(DeviceWatch watch, bool connected, double now)
{
    // Only the first failed check starts a loss; failedTries restarts at 0 and the first attempt
    // is due at once.
    if (!connected && !watch.lost) {
        watch.lost = true;
        watch.failedTries = 0;
        watch.nextTry = now;
    }
    return watch;
}

DeviceWatch afterReopenEnded(DeviceWatch watch, bool opened, double now)
{
    if (opened) {
        // A default watch is not lost and has no failures, so the next run checks again.
        return DeviceWatch{};
    }
    ++watch.failedTries;
    watch.nextTry = now + retryDelay(watch.failedTries);
    return watch;
}

double retryDelay(int failedTries)
{
    double delay = 0.25;
    // failedTries 1 gives 0.25, 2 gives 0.5, 3 gives 1.0, 4 gives 2.0, and 5 or more stay at 2.0;
    // 0 or less also gives 0.25.
    for (int i = 1; i < failedTries && delay < kLongestRetryDelay; ++i) {
        delay *= 2.0;
    }
    return std::min(delay, kLongestRetryDelay);
}
