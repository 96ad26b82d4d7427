// The game's sound: the two looping sounds set up before the first frame, started and stopped by the input handlers,
// moved to a device opened afresh when a sound server's restart takes theirs away, and closed at exit.
#include "sound/sound.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "assets/asset_files.h"
#include "platform/keeper.h"
#include "platform/system_words.h"
#include "sound/device_watch_rules.h"
#include "world/player.h"
#include "world/sounds.h"
#include "world/sphere.h"

const ALfloat listenerPos[3] = {0.0f, 0.0f, 4.0f};
const ALfloat listenerVel[3] = {0.0f, 0.0f, 0.0f};
const ALfloat listenerOri[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
const ALfloat source0Pos[3] = {-2.0f, 0.0f, 0.0f};
const ALfloat source0Vel[3] = {0.0f, 0.0f, 0.0f};
const ALfloat source1Pos[3] = {2.0f, 0.0f, 0.0f};
const ALfloat source1Vel[3] = {0.0f, 0.0f, 0.0f};
ALuint buffer[2] = {0, 0};
ALuint source[2] = {0, 0};

namespace {

// A device opened by an attempt, with a context whose sounds are ready to play.
// Null pointers when the attempt found no device.
struct OpenedDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint buffers[2] = {0, 0};
    ALuint sources[2] = {0, 0};
};

// One attempt to open the default device. The main thread and the attempt's thread
// each hold it, so it lives as long as either needs it: an attempt left running at
// exit still has its sounds and its result slot while static destruction goes on.
struct ReopenAttempt {
    explicit ReopenAttempt(std::shared_ptr<const KeptSounds> s) : sounds(std::move(s)) {}
    const std::shared_ptr<const KeptSounds> sounds;  // what the new device gets
    OpenedDevice opened;                             // written by the attempt's thread before `ended`
    std::atomic<bool> ended{false};                  // `opened` is written and the thread touches it no more
};

// ---- Written by openal_init ----
std::shared_ptr<const KeptSounds> kept;  // what a device opened afresh gets

// ---- Written by keepSoundDevice and closeSoundDevice, on the main thread ----
DeviceWatch watch;                       // the schedule's state
std::shared_ptr<ReopenAttempt> attempt;  // the running attempt, null while none runs
bool replaced = false;                   // true once ALUT's device has given way to one opened afresh

// How long the exit waits for an attempt to end, in 10 ms steps: long enough for one
// that talks to a live server, short enough that a hung server does not hold the quit.
constexpr int kExitWaitSteps = 10;

}  // namespace

static void placeListener(const ALfloat* pos, const ALfloat* vel, const ALfloat* ori)
{
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_VELOCITY, vel);
    alListenerfv(AL_ORIENTATION, ori);
}

// Loads one WAV file into `into`. The loader's out-values start cleared, so a
// failed load can never hand the previous file's released samples on. A file
// that ALUT reads but OpenAL refuses (16-bit samples with an odd byte count,
// say) is reported like an unreadable one; either way the buffer stays empty
// and the game goes on without that sound. What the buffer received is kept in
// `keep`.
static void fillBuffer(ALuint into, const char* fileName, KeptSound& keep)
{
    ALboolean loop = AL_FALSE;
    ALenum format = 0;
    ALvoid* data = nullptr;
    ALsizei size = 0;
    ALsizei freq = 0;
    alutLoadWAVFile(const_cast<ALbyte*>(reinterpret_cast<const ALbyte*>(fileName)), &format, &data, &size, &freq,
                    &loop);
    if (data == nullptr) {
        std::printf("Error: could not load sound file %s\n", fileName);
        return;
    }
    alBufferData(into, format, data, size, freq);
    const bool refused = alGetError() != AL_NO_ERROR;
    if (!refused) {
        keep.format = format;
        keep.samples.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        keep.freq = freq;
    }
    alutUnloadWAV(format, data, size, freq);
    if (refused) {
        std::printf("Error: could not load sound file %s\n", fileName);
    }
}

static void configureSource(ALuint s, const ALfloat* pos, const ALfloat* vel, ALuint b)
{
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcef(s, AL_GAIN, 1.0f);
    alSourcefv(s, AL_POSITION, pos);
    alSourcefv(s, AL_VELOCITY, vel);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(s, AL_LOOPING, AL_TRUE);
}

// The places openal_init gives the listener and the two sources, with no samples yet.
static std::shared_ptr<KeptSounds> placesToKeep()
{
    auto k = std::make_shared<KeptSounds>();
    std::copy(listenerPos, listenerPos + 3, k->listenerPos.begin());
    std::copy(listenerVel, listenerVel + 3, k->listenerVel.begin());
    std::copy(listenerOri, listenerOri + 6, k->listenerOri.begin());
    const ALfloat* const positions[2] = {source0Pos, source1Pos};
    const ALfloat* const velocities[2] = {source0Vel, source1Vel};
    for (int i = 0; i < 2; ++i) {
        std::copy(positions[i], positions[i] + 3, k->sounds[i].position.begin());
        std::copy(velocities[i], velocities[i] + 3, k->sounds[i].velocity.begin());
    }
    return k;
}

void openal_init()
{
    placeListener(listenerPos, listenerVel, listenerOri);
    alGetError();  // only buffer creation decides whether sound works

    alGenBuffers(2, buffer);
    if (alGetError() != AL_NO_ERROR) {
        std::cout << "- Error creating buffers !!" << std::endl;
        std::exit(1);
    }
    std::cout << "init() - No errors yet." << std::endl;

    const std::shared_ptr<KeptSounds> loaded = placesToKeep();
    fillBuffer(buffer[0], kFootstepsFile, loaded->sounds[0]);
    fillBuffer(buffer[1], kSphereSoundFile, loaded->sounds[1]);
    kept = loaded;
    alGetError();  // a bad sound file leaves a silent buffer, not a dead game

    alGenSources(2, source);
    if (alGetError() != AL_NO_ERROR) {
        std::cout << "- Error creating sources !!" << std::endl;
        std::exit(2);
    }
    std::cout << "init - no errors after alGenSources" << std::endl;

    configureSource(source[0], source0Pos, source0Vel, buffer[0]);
    configureSource(source[1], source1Pos, source1Vel, buffer[1]);
}

std::shared_ptr<const KeptSounds> keptSounds()
{
    return kept;
}

bool remakeSounds(const KeptSounds& k, ALuint buffers[2], ALuint sources[2])
{
    alGetError();
    placeListener(k.listenerPos.data(), k.listenerVel.data(), k.listenerOri.data());
    alGenBuffers(2, buffers);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        const KeptSound& s = k.sounds[i];
        if (!s.samples.empty()) {
            alBufferData(buffers[i], s.format, s.samples.data(), static_cast<ALsizei>(s.samples.size()), s.freq);
        }
    }
    alGenSources(2, sources);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(2, buffers);
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        configureSource(sources[i], k.sounds[i].position.data(), k.sounds[i].velocity.data(), buffers[i]);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(2, sources);
        alDeleteBuffers(2, buffers);
        return false;
    }
    return true;
}

void startFootsteps()
{
    alSourcePlay(source[0]);
}

void stopFootsteps()
{
    alSourceStop(source[0]);
}

void startHum()
{
    alSourcePlay(source[1]);
}

void stopHum()
{
    alSourceStop(source[1]);
}

namespace {

double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The attempt's thread: opening a device and making a context talk to the sound server
// and may take a good part of a second, or never end when the server hangs, so they
// never run on the main thread. The new context is current on this thread only while
// its sounds are made. It reads and writes only what `a` holds.
void openDefaultDevice(std::shared_ptr<ReopenAttempt> a)
{
    OpenedDevice d;
    d.device = alcOpenDevice(nullptr);
    if (d.device != nullptr) {
        d.context = alcCreateContext(d.device, nullptr);
    }
    if (d.context != nullptr) {
        const bool made = alcSetThreadContext(d.context) == ALC_TRUE && remakeSounds(*a->sounds, d.buffers, d.sources);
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
    a->opened = d;
    a->ended.store(true, std::memory_order_release);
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
        startFootsteps();
    }
    if (restore.hum == SoundChange::Start) {
        startHum();
    }
}

// Runs at exit, after the quit keys' own calls: closes the device the game plays on,
// ALUT's own (alutExit) while it was never replaced, the one opened afresh otherwise
// (ALUT only knows the first). An attempt that ends within a moment has its device
// closed too; one that hangs (a sound server that stopped answering) is left to itself:
// its thread holds all it reads, and the process ends around it.
void closeSoundDevice()
{
    if (attempt) {
        for (int i = 0; i < kExitWaitSteps && !attempt->ended.load(std::memory_order_acquire); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (attempt->ended.load(std::memory_order_acquire) && attempt->opened.context != nullptr) {
            alcDestroyContext(attempt->opened.context);
            alcCloseDevice(attempt->opened.device);
        }
        attempt.reset();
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

}  // namespace

void keepSoundDevice()
{
    ALCcontext* context = alcGetCurrentContext();
    if (context == nullptr || !kept) {
        return;  // no device was ever opened, or no sounds set up: there is nothing to keep
    }
    const double now = secondsNow();
    switch (deviceStep(watch, attempt != nullptr, now)) {
    case DeviceStep::Check: {
        // A device without the extension leaves the answer as it is: connected.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(alcGetContextsDevice(context), ALC_CONNECTED, 1, &connected);
        watch = afterCheck(watch, connected != ALC_FALSE, now);
        break;
    }
    case DeviceStep::Reopen:
        attempt = std::make_shared<ReopenAttempt>(kept);
        std::thread(openDefaultDevice, attempt).detach();
        break;
    case DeviceStep::AwaitReopen:
        if (attempt->ended.load(std::memory_order_acquire)) {
            const OpenedDevice d = attempt->opened;
            attempt.reset();
            const bool found = d.context != nullptr;
            if (found) {
                takeOver(d);
            }
            watch = afterReopenEnded(watch, found, now);
        }
        break;
    case DeviceStep::Wait:
        break;
    }
}

void audioDeviceOpened(ALboolean opened)
{
    if (opened == AL_TRUE) {
        std::atexit(closeSoundDevice);
        return;
    }
    // The game then ends at buffer creation (status 1); this line says why, also to a player
    // who started it from a menu.
    const std::string line = std::string("Kelvarine: no sound device could be opened (") +
                             alutGetErrorString(alutGetError()) + "); " + noSoundAdvice() + "\n";
    std::cerr << line << std::flush;
    keeperTellPlayer(line);
}
