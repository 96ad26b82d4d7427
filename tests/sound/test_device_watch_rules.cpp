// The sound device watch's schedule: when it checks, when it tries to open a device again, and how it backs off.
#include <gtest/gtest.h>

#include <vector>

#include "sound/device_watch_rules.h"

namespace {

const char* name(DeviceStep s)
{
    switch (s) {
    case DeviceStep::Check:
        return "check";
    case DeviceStep::Reopen:
        return "reopen";
    case DeviceStep::AwaitReopen:
        return "await";
    case DeviceStep::Wait:
        return "wait";
    }
    return "?";
}

// What happened at one run of the watch, as the glue reports it back.
enum class Event { None, Connected, Disconnected, Started, Failed, Opened };

struct Run {
    double at;         // seconds
    const char* step;  // the step the watch must ask for
    Event then;        // what the glue found doing it
};

// Feeds a whole outage through the watch, one timer run after another; `running` plays
// the glue's running attempt.
void play(const std::vector<Run>& runs)
{
    DeviceWatch w;
    bool running = false;
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << "at " << r.at << " s");
        ASSERT_STREQ(r.step, name(deviceStep(w, running, r.at)));
        switch (r.then) {
        case Event::None:
            break;
        case Event::Connected:
        case Event::Disconnected:
            w = afterCheck(w, r.then == Event::Connected, r.at);
            break;
        case Event::Started:
            running = true;
            break;
        case Event::Failed:
        case Event::Opened:
            running = false;
            w = afterReopenEnded(w, r.then == Event::Opened, r.at);
            break;
        }
    }
}

TEST(DeviceWatch, ChecksUntilLostThenRetriesLessAndLessOftenUntilADeviceIsThere)
{
    play({
        {0.0, "check", Event::Connected},
        {0.2, "check", Event::Connected},
        {0.4, "check", Event::Disconnected},
        {0.4, "reopen", Event::Started},  // the first attempt at once
        {0.6, "await", Event::None},      // still running: no second one beside it
        {0.8, "await", Event::Failed},    // nothing there: a quarter second's wait
        {1.0, "wait", Event::None},
        {1.05, "reopen", Event::Started},
        {1.1, "await", Event::Failed},  // then half a second
        {1.5, "wait", Event::None},
        {1.6, "reopen", Event::Started},
        {1.6, "await", Event::Failed},  // then one
        {2.5, "wait", Event::None},
        {2.6, "reopen", Event::Started},
        {2.6, "await", Event::Failed},  // then two, and no more than two from here on
        {4.5, "wait", Event::None},
        {4.6, "reopen", Event::Started},
        {4.6, "await", Event::Failed},
        {6.5, "wait", Event::None},
        {6.6, "reopen", Event::Started},
        {6.8, "await", Event::Opened},  // a device: back to checking it
        {7.0, "check", Event::Connected},
        {7.2, "check", Event::Disconnected},  // lost again: the back-off starts over
        {7.2, "reopen", Event::Started},
        {7.3, "await", Event::Failed},
        {7.55, "reopen", Event::Started},
    });
}

TEST(DeviceWatch, RetryDelayDoublesFromAQuarterSecondToTwoSeconds)
{
    const struct {
        int failed;
        double delay;
    } rows[] = {{1, 0.25}, {2, 0.5}, {3, 1.0}, {4, 2.0}, {5, 2.0}, {1000, 2.0}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(r.delay, retryDelay(r.failed)) << r.failed << " failed attempts";
    }
}

}  // namespace
