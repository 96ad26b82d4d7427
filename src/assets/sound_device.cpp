// The sound device watch: notices a lost device, opens a new one off the main thread and moves the sounds to it.
#include "assets/sound_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "assets/device_watch.h"
#include "assets/openal_mac.h"
#include "world/player.h"
#include "world/sounds.h"
#include "world/sphere.h"

namespace {

// A device opened by an attempt, with a context whose sounds are ready to play.
// Null pointers when the attempt found no device.
struct OpenedDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffers[2] = {0, 0};
    ALuint sources[2] = {0, 0};
};

// ---- Written by keepSoundDevice and closeSoundDevice, on the main thread ----
DeviceWatch watch;      // the schedule's state
std::thread attempt;    // the running attempt, joinable until its result is taken
bool replaced = false;  // true once ALUT's device has given way to one opened afresh

// ---- Written by the attempt's thread, read by the main thread once attemptEnded is set ----
OpenedDevice opened;                    // what the last attempt found
std::atomic<bool> attemptEnded{false};  // the attempt has written `opened` and is about to end

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The attempt's thread: opening a device and making a context talk to the sound server
// and may take a good part of a second, so they never run on the main thread. The new
// context is current on this thread only while its sounds are made.
void openDefaultDevice()
{
    OpenedDevice d;
    d.device = alcOpenDevice(nullptr);
    if (d.device != nullptr) {
        d.context = alcCreateContext(d.device, nullptr);
    }
    if (d.context != nullptr) {
        const bool made = alcSetThreadContext(d.context) == ALC_TRUE && remakeSounds(d.buffers, d.sources);
        alcSetThreadContext(nullptr);
        if (!made) {
            alcDestroyContext(d.context);
            d.context = nullptr;
        }
    }
    if (d.context == nullptr && d.device != nullptr) {
        alcCloseDevice(d.device);
        d.device = nullptr;
    }
    opened = d;
    attemptEnded.store(true, std::memory_order_release);
}

// Plays from now on through the new device: the lost one is closed, the sounds take
// their new names, and what should be sounding starts again from its beginning.
void takeOver(const OpenedDevice& d)
{
    ALCcontext* lost = alcGetCurrentContext();
    ALCdevice* lostDevice = alcGetContextsDevice(lost);
    alcMakeContextCurrent(d.context);
    alcDestroyContext(lost);
    alcCloseDevice(lostDevice);
    replaced = true;
    for (int k = 0; k < 2; ++k) {
        buffer[k] = d.buffers[k];
        source[k] = d.sources[k];
    }
    const SoundsToRestore restore = soundsAfterReopen(isDirectionalKeyDown, isSphereNoisy);
    if (restore.footsteps == SoundChange::Start) {
        alSourcePlay(source[0]);
    }
    if (restore.hum == SoundChange::Start) {
        alSourcePlay(source[1]);
    }
}

}  // namespace

void keepSoundDevice()
{
    ALCcontext* context = alcGetCurrentContext();
    if (context == nullptr) {
        return;  // no device was ever opened: there is nothing to keep
    }
    const double now = secondsNow();
    switch (deviceStep(watch, now)) {
    case DeviceStep::Check: {
        // A device without the extension leaves the answer as it is: connected.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(alcGetContextsDevice(context), ALC_CONNECTED, 1, &connected);
        watch = afterCheck(watch, connected != ALC_FALSE, now);
        break;
    }
    case DeviceStep::Reopen:
        attemptEnded.store(false, std::memory_order_relaxed);
        attempt = std::thread(openDefaultDevice);
        watch = afterReopenStarted(watch);
        break;
    case DeviceStep::AwaitReopen:
        if (attemptEnded.load(std::memory_order_acquire)) {
            attempt.join();
            const bool found = opened.context != nullptr;
            if (found) {
                takeOver(opened);
            }
            watch = afterReopenEnded(watch, found, now);
        }
        break;
    case DeviceStep::Wait:
        break;
    }
}

void closeSoundDevice()
{
    if (attempt.joinable()) {
        for (int i = 0; i < 150 && !attemptEnded.load(std::memory_order_acquire); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (attemptEnded.load(std::memory_order_acquire)) {
            attempt.join();
            if (opened.context != nullptr) {
                alcDestroyContext(opened.context);
                alcCloseDevice(opened.device);
            }
        } else {
            attempt.detach();
        }
    }
    if (!replaced) {
        alutExit();
        return;
    }
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
