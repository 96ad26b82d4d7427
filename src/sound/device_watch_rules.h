// When the sound glue asks whether the device is still there and when it tries to open a new one: a schedule, no
// OpenAL.
#pragma once

// How often the glue runs the watch, in milliseconds: the longest a lost device goes unnoticed.
constexpr int kDeviceWatchPeriodMs = 200;
// The longest wait between two attempts to open a device while none is there, in seconds.
constexpr double kLongestRetryDelay = 2.0;

// What the glue does on one run of the watch.
enum class DeviceStep {
    Check,        // ask the device whether it is still connected
    Reopen,       // start an attempt to open the default device, off the main thread
    AwaitReopen,  // an attempt is running: take its result if it has ended
    Wait,         // the device is lost and the next attempt is not due yet
};

// The watch's state between two runs.
struct DeviceWatch {
    bool lost = false;     // the device said it is gone, and no new one has been taken yet
    int failedTries = 0;   // attempts that found no device since the loss
    double nextTry = 0.0;  // seconds on the caller's clock: no attempt starts before this
};

// The step due at `now` (seconds): AwaitReopen while an attempt runs (the glue keeps
// that, as the attempt itself), Check while the device is there, Reopen once the next
// attempt is due after a loss, Wait before that.
DeviceStep deviceStep(const DeviceWatch& watch, bool attemptRunning, double now);
// The watch after a check found the device connected or not. A loss makes the first
// attempt due at once.
DeviceWatch afterCheck(DeviceWatch watch, bool connected, double now);
// The watch after an attempt ended at `now`: with a device, checks resume; without one,
// the next attempt waits retryDelay(failed attempts so far).
DeviceWatch afterReopenEnded(DeviceWatch watch, bool opened, double now);
// Seconds to wait after `failedTries` (1 or more) fruitless attempts: a quarter second,
// doubling with each failure up to kLongestRetryDelay, so a long outage costs an attempt
// (and OpenAL's line about it on standard error) only every two seconds.
double retryDelay(int failedTries);
