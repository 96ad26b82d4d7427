// Sound set-up: listener, two buffers filled from WAV files, two looping sources.
#pragma once

#include <AL/al.h>

// ---- Owned here: made by openal_init; `buffer` and `source` renamed by keepSoundDevice
//      (assets/sound_device.cpp) when it moves the sounds to a device opened afresh ----
extern ALfloat listenerPos[3];  // listener position
extern ALfloat listenerVel[3];  // listener velocity
extern ALfloat listenerOri[6];  // "at" vector, then "up" vector
extern ALfloat source0Pos[3];   // footsteps source position
extern ALfloat source0Vel[3];
extern ALfloat source1Pos[3];  // sphere sound source position
extern ALfloat source1Vel[3];
extern ALuint buffer[2];  // 0 footsteps, 1 sphere sound
extern ALuint source[2];  // 0 footsteps (walking), 1 sphere sound (DO on the sphere)
extern ALenum format;     // WAV loader out-values, reused by both loads
extern ALvoid* data;
extern ALsizei size;
extern ALsizei freq;

// Places the listener, fills both buffers and makes both looping sources.
// Ends the process with status 1 if the buffers cannot be made, 2 if the
// sources cannot. A sound file that does not load leaves its buffer empty
// (its source stays silent) and prints one line naming the file.
void openal_init();

// On the calling thread's current context, one on a device opened afresh:
// places the listener, makes two buffers holding the samples openal_init loaded
// (one whose file did not load stays empty) and two sources set up as openal_init
// set up its own, and writes their names to `buffers` and `sources`. Prints
// nothing and reads no file. False, with nothing made, if the context refuses.
bool remakeSounds(ALuint buffers[2], ALuint sources[2]);

// Called right after alutInit with its result. When the device opened, it is
// closed again at process exit, so a recording back end finishes its file and
// OpenAL reports no device left open. When it did not, one line on standard
// error says why there will be no sound and how to play silently.
void audioDeviceOpened(ALboolean opened);
