// openal_init against a real OpenAL Soft device (null backend): what it leaves
// behind, how it copes with bad sound files, and when it ends the process.
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <AL/alut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "sound/sound.h"
#include "support/wav.h"

namespace fs = std::filesystem;

namespace {

const char kBuffersMade[] = "init() - No errors yet.\n";
const char kSourcesMade[] = "init - no errors after alGenSources\n";

ALint bufferInt(ALuint b, ALenum what)
{
    ALint v = -1;
    alGetBufferi(b, what, &v);
    return v;
}

ALint sourceInt(ALuint s, ALenum what)
{
    ALint v = -1;
    alGetSourcei(s, what, &v);
    return v;
}

ALfloat sourceFloat(ALuint s, ALenum what)
{
    ALfloat v = -1;
    alGetSourcef(s, what, &v);
    return v;
}

void expectTriple(const ALfloat* got, const ALfloat* want)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], want[i]) << "component " << i;
}

// A source as openal_init sets one up, not yet played: looping, at pitch and
// gain 1, at `position`.
void expectSourceSetUp(ALuint s, const ALfloat* position)
{
    EXPECT_EQ(AL_TRUE, sourceInt(s, AL_LOOPING));
    EXPECT_EQ(1.0f, sourceFloat(s, AL_PITCH));
    EXPECT_EQ(1.0f, sourceFloat(s, AL_GAIN));
    EXPECT_EQ(AL_INITIAL, sourceInt(s, AL_SOURCE_STATE));
    ALfloat v[3];
    alGetSourcefv(s, AL_POSITION, v);
    expectTriple(v, position);
}

// A folder holding copies of the generated sounds, made the working directory
// while openal_init runs, since it reads its files from there.
class SoundFolder {
  public:
    SoundFolder()
    {
        char pattern[] = "/tmp/kelvarine_al_XXXXXX";
        path_ = mkdtemp(pattern);
        for (const char* name : {kFootstepsFile, kSphereSoundFile})
            fs::copy_file(fs::path(KELVARINE_ASSET_DIR) / name, path_ / name);
    }
    ~SoundFolder()
    {
        fs::remove_all(path_);
    }
    fs::path file(const char* name) const
    {
        return path_ / name;
    }

    // Runs openal_init inside the folder and returns what it printed.
    std::string runOpenalInit() const
    {
        const fs::path before = fs::current_path();
        fs::current_path(path_);
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        openal_init();
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        fs::current_path(before);
        return out;
    }

  private:
    fs::path path_;
};

class OpenalInit : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        setenv("ALSOFT_DRIVERS", "null", 1);  // a real device that plays nothing aloud
        unsetenv("ALSOFT_CONF");
        ASSERT_EQ(AL_TRUE, alutInit(nullptr, nullptr)) << alutGetErrorString(alutGetError());
    }
    static void TearDownTestSuite()
    {
        alutExit();
    }
};

TEST_F(OpenalInit, LeavesTwoLoopingSourcesReadyOnTheirFilesBuffers)
{
    SoundFolder folder;
    EXPECT_EQ(std::string(kBuffersMade) + kSourcesMade, folder.runOpenalInit());
    ASSERT_EQ(AL_NO_ERROR, alGetError());

    ALfloat v[6];
    alGetListenerfv(AL_POSITION, v);
    expectTriple(v, listenerPos);
    alGetListenerfv(AL_VELOCITY, v);
    expectTriple(v, listenerVel);
    alGetListenerfv(AL_ORIENTATION, v);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i], listenerOri[i]) << "orientation " << i;

    ASSERT_NE(buffer[0], buffer[1]);
    ASSERT_NE(source[0], source[1]);
    const char* const files[2] = {kFootstepsFile, kSphereSoundFile};
    const ALfloat* const positions[2] = {source0Pos, source1Pos};
    const ALfloat* const velocities[2] = {source0Vel, source1Vel};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k]);
        ASSERT_TRUE(alIsSource(source[k]));
        ASSERT_TRUE(alIsBuffer(buffer[k]));
        expectSourceSetUp(source[k], positions[k]);
        alGetSourcefv(source[k], AL_VELOCITY, v);
        expectTriple(v, velocities[k]);
        EXPECT_EQ(static_cast<ALint>(buffer[k]), sourceInt(source[k], AL_BUFFER));

        const support::Wav wav = support::readWav(folder.file(files[k]));
        ASSERT_GT(wav.dataBytes, 0u);
        EXPECT_EQ(wav.rate, bufferInt(buffer[k], AL_FREQUENCY));
        EXPECT_EQ(wav.bits, bufferInt(buffer[k], AL_BITS));
        EXPECT_EQ(wav.channels, bufferInt(buffer[k], AL_CHANNELS));
        EXPECT_EQ(static_cast<ALint>(wav.dataBytes), bufferInt(buffer[k], AL_SIZE));
    }
    EXPECT_NE(bufferInt(buffer[0], AL_SIZE), bufferInt(buffer[1], AL_SIZE)) << "both buffers hold the same sound";

    // Each source plays on its own, keeps playing (it loops), and stops.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k]);
        alSourcePlay(source[k]);
        usleep(50 * 1000);
        EXPECT_EQ(AL_PLAYING, sourceInt(source[k], AL_SOURCE_STATE));
        EXPECT_NE(AL_PLAYING, sourceInt(source[1 - k], AL_SOURCE_STATE));
        alSourceStop(source[k]);
        EXPECT_EQ(AL_STOPPED, sourceInt(source[k], AL_SOURCE_STATE));
    }
    EXPECT_EQ(AL_NO_ERROR, alGetError());
}

// A device opened afresh after a loss gets the sounds openal_init loaded, from
// memory: each buffer the same samples as on the lost device (none when its file did not
// load), each source set up the same, the listener in its place, nothing printed.
TEST_F(OpenalInit, RemakesTheSameSoundsOnADeviceOpenedAfresh)
{
    for (const bool sphereSoundMissing : {false, true}) {
        SCOPED_TRACE(sphereSoundMissing ? "sphere sound missing" : "both sounds loaded");
        SoundFolder folder;
        if (sphereSoundMissing)
            fs::remove(folder.file(kSphereSoundFile));
        folder.runOpenalInit();
        ALint before[2][4];
        for (int k = 0; k < 2; ++k) {
            int i = 0;
            for (ALenum what : {AL_SIZE, AL_FREQUENCY, AL_BITS, AL_CHANNELS})
                before[k][i++] = bufferInt(buffer[k], what);
        }
        ASSERT_GT(before[0][0], 0);
        ASSERT_EQ(sphereSoundMissing, before[1][0] == 0);
        const std::shared_ptr<const KeptSounds> kept = keptSounds();
        ASSERT_TRUE(kept);

        ALCdevice* device = alcOpenDevice(nullptr);
        ASSERT_NE(nullptr, device);
        ALCcontext* context = alcCreateContext(device, nullptr);
        ASSERT_NE(nullptr, context);
        ASSERT_EQ(ALC_TRUE, alcSetThreadContext(context));
        ALuint buffers[2] = {0, 0}, sources[2] = {0, 0};
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        const bool made = remakeSounds(*kept, buffers, sources);
        std::fflush(stdout);
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_TRUE(made);

        ALfloat v[6];
        alGetListenerfv(AL_POSITION, v);
        expectTriple(v, listenerPos);
        alGetListenerfv(AL_ORIENTATION, v);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(v[i], listenerOri[i]) << "orientation " << i;
        const ALfloat* const positions[2] = {source0Pos, source1Pos};
        for (int k = 0; k < 2 && made; ++k) {
            SCOPED_TRACE(k);
            int i = 0;
            for (ALenum what : {AL_SIZE, AL_FREQUENCY, AL_BITS, AL_CHANNELS})
                EXPECT_EQ(before[k][i++], bufferInt(buffers[k], what));
            EXPECT_EQ(static_cast<ALint>(buffers[k]), sourceInt(sources[k], AL_BUFFER));
            expectSourceSetUp(sources[k], positions[k]);
            alSourcePlay(sources[k]);
            EXPECT_EQ(before[k][0] > 0 ? AL_PLAYING : AL_STOPPED, sourceInt(sources[k], AL_SOURCE_STATE));
        }
        EXPECT_EQ(AL_NO_ERROR, alGetError());
        alcSetThreadContext(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        // The game's own device is untouched and still current.
        EXPECT_TRUE(alIsSource(source[0]));
    }
}

// What an attempt to open a device holds is its own: the next set-up makes a new value
// and leaves the one already handed out as it was, samples and places alike.
TEST_F(OpenalInit, KeptSoundsStayAsTheyWereThroughTheNextSetUp)
{
    SoundFolder folder;
    folder.runOpenalInit();
    const std::shared_ptr<const KeptSounds> first = keptSounds();
    ASSERT_TRUE(first);
    fs::remove(folder.file(kSphereSoundFile));
    folder.runOpenalInit();
    const std::shared_ptr<const KeptSounds> second = keptSounds();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->sounds[1].samples.empty());

    const char* const files[2] = {kFootstepsFile, kSphereSoundFile};
    const ALfloat* const positions[2] = {source0Pos, source1Pos};
    const ALfloat* const velocities[2] = {source0Vel, source1Vel};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(files[k]);
        const support::Wav wav = support::readWav(fs::path(KELVARINE_ASSET_DIR) / files[k]);
        EXPECT_EQ(wav.dataBytes, first->sounds[k].samples.size());
        EXPECT_EQ(wav.rate, first->sounds[k].freq);
        expectTriple(first->sounds[k].position.data(), positions[k]);
        expectTriple(first->sounds[k].velocity.data(), velocities[k]);
    }
    expectTriple(first->listenerPos.data(), listenerPos);
    expectTriple(first->listenerVel.data(), listenerVel);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(first->listenerOri[i], listenerOri[i]) << "orientation " << i;
}

// Writes a PCM WAV file of `dataBytes` bytes of silence.
void writeWav(const fs::path& path, int channels, int bits, int rate, std::uint32_t dataBytes)
{
    std::string b;
    auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const std::uint32_t padded = dataBytes + (dataBytes & 1);
    b += "RIFF";
    put(4 + 24 + 8 + padded, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    b += "data";
    put(dataBytes, 4);
    b.append(padded, '\0');
    std::ofstream(path, std::ios::binary) << b;
}

// Missing, Text and Truncated are files ALUT cannot read; OddLength is one it
// reads and OpenAL refuses, since 16-bit samples cannot fill an odd byte count.
enum class Fault { Missing, Text, Truncated, OddLength };

struct BadSoundCase {
    const char* name;
    std::vector<std::pair<const char*, Fault>> damaged;  // in load order
};

// A bad file costs its own buffer only: the buffer stays empty, one line names
// the file, and the set-up goes on. A failed second load must not hand the
// first file's (already released) samples on to its buffer.
TEST_F(OpenalInit, BadSoundFileLeavesOnlyItsBufferEmptyAndNamesIt)
{
    const std::vector<BadSoundCase> cases = {
        {"second_missing", {{kSphereSoundFile, Fault::Missing}}},
        {"second_text", {{kSphereSoundFile, Fault::Text}}},
        {"first_truncated", {{kFootstepsFile, Fault::Truncated}}},
        {"first_odd_length", {{kFootstepsFile, Fault::OddLength}}},
        {"both_missing", {{kFootstepsFile, Fault::Missing}, {kSphereSoundFile, Fault::Missing}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFolder folder;
        bool bad[2] = {false, false};
        std::string errorLines;
        for (const auto& [file, fault] : c.damaged) {
            const fs::path path = folder.file(file);
            if (fault == Fault::Missing) {
                fs::remove(path);
            } else if (fault == Fault::Text) {
                std::ofstream(path) << "not a sound\n";
            } else if (fault == Fault::Truncated) {
                fs::resize_file(path, fs::file_size(path) / 2);
            } else {
                writeWav(path, 1, 16, 22050, 1001);
                // ALUT must read it, or this row would only repeat the unreadable ones.
                ALenum wavFormat = 0;
                ALsizei wavBytes = 0;
                ALfloat wavRate = 0;
                ALvoid* samples = alutLoadMemoryFromFile(path.c_str(), &wavFormat, &wavBytes, &wavRate);
                ASSERT_NE(nullptr, samples) << alutGetErrorString(alutGetError());
                EXPECT_EQ(AL_FORMAT_MONO16, wavFormat);
                EXPECT_EQ(1001, wavBytes);
                std::free(samples);
            }
            bad[std::string(file) == kSphereSoundFile] = true;
            errorLines += std::string("Error: could not load sound file ") + file + "\n";
        }

        EXPECT_EQ(kBuffersMade + errorLines + kSourcesMade, folder.runOpenalInit());
        alGetError();
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const support::Wav wav = support::readWav(folder.file(k == 0 ? kFootstepsFile : kSphereSoundFile));
            EXPECT_EQ(bad[k] ? 0 : static_cast<ALint>(wav.dataBytes), bufferInt(buffer[k], AL_SIZE));
            EXPECT_EQ(static_cast<ALint>(buffer[k]), sourceInt(source[k], AL_BUFFER));
            EXPECT_EQ(AL_TRUE, sourceInt(source[k], AL_LOOPING));
            // The game may still play and stop the source; an empty one stays silent.
            alSourcePlay(source[k]);
            EXPECT_EQ(bad[k] ? AL_STOPPED : AL_PLAYING, sourceInt(source[k], AL_SOURCE_STATE));
            alSourceStop(source[k]);
            EXPECT_EQ(AL_NO_ERROR, alGetError());
        }
    }
}

// Death tests re-run the binary, so each child opens (or does not open) its own device.
class OpenalInitExit : public testing::Test {
  protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// A working folder for a death test's child. The child ends through exit, which
// runs no destructors, so the folder is removed by an exit handler instead.
fs::path childFolderRemovedAtExit()
{
    static fs::path path;
    char pattern[] = "/tmp/kelvarine_al_XXXXXX";
    path = mkdtemp(pattern);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(path, ec);
    });
    fs::current_path(path);
    return path;
}

// A death test child's working folder holding copies of the generated sounds.
fs::path childFolderWithTheSounds()
{
    const fs::path dir = childFolderRemovedAtExit();
    for (const char* name : {kFootstepsFile, kSphereSoundFile})
        fs::copy_file(fs::path(KELVARINE_ASSET_DIR) / name, dir / name);
    return dir;
}

// Sends what the set-up prints to stderr, which the death test matches; what
// the test runner printed before is flushed to the old stdout first.
void stdoutJoinsStderr()
{
    std::fflush(stdout);
    dup2(2, 1);
}

TEST_F(OpenalInitExit, WithoutAnAudioContextPrintsOnlyTheBufferErrorAndEndsWithOne)
{
    // No alutInit, so there is no context and buffer creation fails. The folder
    // has no sound files: any attempt to read one would print a line of its own.
    EXPECT_EXIT(
        {
            childFolderRemovedAtExit();
            stdoutJoinsStderr();
            openal_init();
        },
        testing::ExitedWithCode(1), "^- Error creating buffers !!\n$");
}

// An AL error left pending by earlier calls is not the set-up's own: it must
// not pass for a failure to make buffers. The child exits 0 only when both
// sources came out playable on their loaded buffers.
TEST_F(OpenalInitExit, ErrorPendingBeforehandIsNotTakenForItsOwn)
{
    EXPECT_EXIT(
        {
            const fs::path dir = childFolderWithTheSounds();
            setenv("ALSOFT_DRIVERS", "null", 1);
            unsetenv("ALSOFT_CONF");
            if (alutInit(nullptr, nullptr) != AL_TRUE)
                std::exit(99);
            // No source has this name; the first call shows the error is raised.
            alSourcei(0xFFFF, AL_LOOPING, AL_FALSE);
            if (alGetError() != AL_INVALID_NAME)
                std::exit(98);
            alSourcei(0xFFFF, AL_LOOPING, AL_FALSE);
            stdoutJoinsStderr();
            openal_init();
            for (int k = 0; k < 2; ++k) {
                if (!alIsSource(source[k]) || bufferInt(buffer[k], AL_SIZE) <= 0 ||
                    sourceInt(source[k], AL_BUFFER) != static_cast<ALint>(buffer[k])) {
                    std::fprintf(stderr, "source %d not set up\n", k);
                    std::exit(3);
                }
                alSourcePlay(source[k]);
                if (sourceInt(source[k], AL_SOURCE_STATE) != AL_PLAYING) {
                    std::fprintf(stderr, "source %d does not play\n", k);
                    std::exit(4);
                }
                alSourceStop(source[k]);
            }
            alutExit();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^init\\(\\) - No errors yet\\.\ninit - no errors after alGenSources\n$");
}

TEST_F(OpenalInitExit, WhenSourcesCannotBeMadePrintsTheSourceErrorAndEndsWithTwo)
{
    EXPECT_EXIT(
        {
            const fs::path dir = childFolderWithTheSounds();
            // OpenAL Soft's source limit of one makes the request for two fail.
            std::ofstream(dir / "alsoft.conf") << "[general]\nsources = 1\n";
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
            if (alutInit(nullptr, nullptr) != AL_TRUE)
                std::exit(99);
            stdoutJoinsStderr();
            openal_init();
        },
        // OpenAL Soft may add its own complaint about the device left open.
        testing::ExitedWithCode(2),
        "^init\\(\\) - No errors yet\\.\n- Error creating sources !!\n(AL lib: [^\n]*\n)*$");
}

}  // namespace
