// The game's sound: set-up of the two looping sounds, starting and stopping them, keeping the device through a sound
// server's restart, and closing it at exit.
#pragma once

#include <AL/al.h>

#include <array>
#include <memory>
#include <vector>

// ---- Owned here: the places are fixed; `buffer` and `source` are made by openal_init and renamed by
//      keepSoundDevice when the sounds move to a device opened afresh ----
extern const ALfloat listenerPos[3];  // listener position
extern const ALfloat listenerVel[3];  // listener velocity
extern const ALfloat listenerOri[6];  // "at" vector, then "up" vector
extern const ALfloat source0Pos[3];   // footsteps source position
extern const ALfloat source0Vel[3];
extern const ALfloat source1Pos[3];  // sphere sound source position
extern const ALfloat source1Vel[3];
extern ALuint buffer[2];  // 0 footsteps, 1 sphere sound
extern ALuint source[2];  // 0 footsteps (walking), 1 sphere sound (DO on the sphere)

// Called right after alutInit with its result. When the device opened, it is
// closed again at process exit, so a recording back end finishes its file and
// OpenAL reports no device left open. When it did not, one line on standard
// error says why there will be no sound and how to play silently. Returns whether
// the start can go on: without a device it ends at openal_init's buffer creation.
bool audioDeviceOpened(ALboolean opened);

// Places the listener, fills both buffers and makes both looping sources.
// Ends the process with status 1 if the buffers cannot be made, 2 if the
// sources cannot. A sound file that does not load leaves its buffer empty
// (its source stays silent) and prints one line naming the file.
void openal_init();

// Start (from its beginning) or stop the looping footsteps, source 0.
void startFootsteps();
void stopFootsteps();
// Start (from its beginning) or stop the sphere's looping hum, source 1.
void startHum();
void stopHum();

// One run of the device watch, every kDeviceWatchPeriodMs (sound/device_watch_rules.h) from a
// GLUT timer. Asks the device whether it is still connected (ALC_EXT_disconnect); once it
// is lost, opens the default device again on a thread of its own, as often as the watch's
// schedule allows; when a new device is there, moves the sounds to it (`buffer` and
// `source` get the new names) and starts again what should be sounding (world/sounds).
// Only quick, non-blocking calls happen on the calling thread; it prints nothing.
void keepSoundDevice();

// ---- For the attempts to open a device afresh, and their unit test ----

// One sound as openal_init set it up: its source's place and what its buffer received
// (no samples when its file did not load).
struct KeptSound {
    std::array<ALfloat, 3> position{};
    std::array<ALfloat, 3> velocity{};
    ALenum format = 0;
    std::vector<char> samples;
    ALsizei freq = 0;
};
// Both sounds and the listener, a value of its own: an attempt keeps it alive as long
// as it runs, whatever the rest of the program has freed by then.
struct KeptSounds {
    std::array<ALfloat, 3> listenerPos{};
    std::array<ALfloat, 3> listenerVel{};
    std::array<ALfloat, 6> listenerOri{};
    KeptSound sounds[2];  // 0 footsteps, 1 sphere sound, as in `buffer`
};

// What the last openal_init set up; null before it ran.
std::shared_ptr<const KeptSounds> keptSounds();

// On the calling thread's current context, one on a device opened afresh: places the
// listener, makes two buffers holding `kept`'s samples (one without samples stays empty)
// and two sources set up as `kept` says, and writes their names to `buffers` and
// `sources`. Prints nothing, reads no file and no variable of the program. False, with
// nothing made, if the context refuses.
bool remakeSounds(const KeptSounds& kept, ALuint buffers[2], ALuint sources[2]);
