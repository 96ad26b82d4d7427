// openal_init: the two sounds the game plays, set up once before the first frame, and again on a device opened afresh.
#include "assets/openal_mac.h"

#include "assets/asset_files.h"
#include "assets/sound_device.h"
#include "platform/keeper.h"

#include <AL/alut.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

ALfloat listenerPos[3] = {0.0f, 0.0f, 4.0f};
ALfloat listenerVel[3] = {0.0f, 0.0f, 0.0f};
ALfloat listenerOri[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
ALfloat source0Pos[3] = {-2.0f, 0.0f, 0.0f};
ALfloat source0Vel[3] = {0.0f, 0.0f, 0.0f};
ALfloat source1Pos[3] = {2.0f, 0.0f, 0.0f};
ALfloat source1Vel[3] = {0.0f, 0.0f, 0.0f};
ALuint buffer[2] = {0, 0};
ALuint source[2] = {0, 0};
ALenum format = 0;
ALvoid* data = nullptr;
ALsizei size = 0;
ALsizei freq = 0;

namespace {

// A sound as openal_init loaded it, kept so that a device opened later gets the
// same samples without reading the files again. Empty when its file did not load.
struct KeptSound {
    ALenum format = 0;
    std::vector<char> samples;
    ALsizei freq = 0;
};

KeptSound kept[2];  // 0 footsteps, 1 sphere sound, as in `buffer`

}  // namespace

// Loads one WAV file into `into`. The out-values are cleared first, so a
// failed load can never hand the previous file's released samples on. A file
// that ALUT reads but OpenAL refuses (16-bit samples with an odd byte count,
// say) is reported like an unreadable one; either way the buffer stays empty
// and the game goes on without that sound. What the buffer received is kept in
// `keep`.
static void fillBuffer(ALuint into, const char* fileName, KeptSound& keep)
{
    ALboolean loop = AL_FALSE;
    format = 0;
    data = nullptr;
    size = 0;
    freq = 0;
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

void openal_init()
{
    alListenerfv(AL_POSITION, listenerPos);
    alListenerfv(AL_VELOCITY, listenerVel);
    alListenerfv(AL_ORIENTATION, listenerOri);
    alGetError();  // only buffer creation decides whether sound works

    alGenBuffers(2, buffer);
    if (alGetError() != AL_NO_ERROR) {
        std::cout << "- Error creating buffers !!" << std::endl;
        std::exit(1);
    }
    std::cout << "init() - No errors yet." << std::endl;

    kept[0] = KeptSound{};
    kept[1] = KeptSound{};
    fillBuffer(buffer[0], kFootstepsFile, kept[0]);
    fillBuffer(buffer[1], kSphereSoundFile, kept[1]);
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

bool remakeSounds(ALuint buffers[2], ALuint sources[2])
{
    alGetError();
    alListenerfv(AL_POSITION, listenerPos);
    alListenerfv(AL_VELOCITY, listenerVel);
    alListenerfv(AL_ORIENTATION, listenerOri);
    alGenBuffers(2, buffers);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        if (!kept[k].samples.empty()) {
            alBufferData(buffers[k], kept[k].format, kept[k].samples.data(),
                         static_cast<ALsizei>(kept[k].samples.size()), kept[k].freq);
        }
    }
    alGenSources(2, sources);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(2, buffers);
        return false;
    }
    configureSource(sources[0], source0Pos, source0Vel, buffers[0]);
    configureSource(sources[1], source1Pos, source1Vel, buffers[1]);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(2, sources);
        alDeleteBuffers(2, buffers);
        return false;
    }
    return true;
}

// Runs at exit, after the quit keys' own calls: the device is closed last.
static void closeAudioDevice()
{
    closeSoundDevice();
}

void audioDeviceOpened(ALboolean opened)
{
    if (opened == AL_TRUE) {
        std::atexit(closeAudioDevice);
        return;
    }
    // The game ends at buffer creation; this line says why, also to a player who started it from a menu.
    const std::string line = std::string("Kelvarine: no sound device could be opened (") +
                             alutGetErrorString(alutGetError()) +
                             "); to play without sound, start the game with ALSOFT_DRIVERS=null\n";
    std::cerr << line << std::flush;
    keeperTellPlayer(line);
}
