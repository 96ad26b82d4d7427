// Toolchain probe for the Windows build (not the game): a GLUT window cleared to one colour and a looping tone
// through ALUT and OpenAL Soft, whose samples a std::thread computes; q or Escape ends it with status 0.
#include <AL/al.h>
#include <AL/alut.h>
#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// The colour run-probe.sh looks for on the screen: exact in 8 bits per channel (51, 102, 204).
const float kClearRed = 0.2f;
const float kClearGreen = 0.4f;
const float kClearBlue = 0.8f;

const int kSampleRate = 22050;
const double kToneHz = 441.0;  // a whole number of periods in one second, so the loop has no seam

ALuint toneSource = 0;
ALuint toneBuffer = 0;

void display()
{
    glClearColor(kClearRed, kClearGreen, kClearBlue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void keyboard(unsigned char key, int, int)
{
    if (key != 'q' && key != 27)
        return;
    std::printf("probe: quit on key %d\n", key);
    std::fflush(stdout);
    alSourceStop(toneSource);
    alDeleteSources(1, &toneSource);
    alDeleteBuffers(1, &toneBuffer);
    // Closes the device, so OpenAL Soft's wave writer finishes the WAV header.
    if (!alutExit()) {
        std::fprintf(stderr, "probe: alutExit: %s\n", alutGetErrorString(alutGetError()));
        std::exit(3);
    }
    std::exit(0);
}

// One second of a half-amplitude sine, computed on a thread of its own to prove std::thread.
std::vector<short> toneSamples()
{
    std::vector<short> samples(kSampleRate);
    std::thread worker([&samples] {
        const double pi = std::acos(-1.0);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<short>(16383.0 * std::sin(2.0 * pi * kToneHz * i / kSampleRate));
    });
    worker.join();
    return samples;
}

bool startTone()
{
    std::vector<short> samples = toneSamples();
    alGetError();
    alGenBuffers(1, &toneBuffer);
    alBufferData(toneBuffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(short)),
                 kSampleRate);
    alGenSources(1, &toneSource);
    alSourcei(toneSource, AL_BUFFER, static_cast<ALint>(toneBuffer));
    alSourcei(toneSource, AL_LOOPING, AL_TRUE);
    alSourcePlay(toneSource);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        std::fprintf(stderr, "probe: OpenAL error 0x%x\n", error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowPosition(40, 40);
    glutInitWindowSize(320, 240);
    if (!alutInit(nullptr, nullptr)) {
        std::fprintf(stderr, "probe: alutInit: %s\n", alutGetErrorString(alutGetError()));
        return 2;
    }
    glutCreateWindow("KelvarineProbe");
    std::printf("probe: GL_RENDERER %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("probe: AL_RENDERER %s\n", reinterpret_cast<const char*>(alGetString(AL_RENDERER)));
    if (!startTone())
        return 2;
    std::printf("probe: tone playing\n");
    std::fflush(stdout);
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutMainLoop();
    return 1;
}
