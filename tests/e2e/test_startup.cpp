// End-to-end tests of start-up and quitting: window or game mode, first output, exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include "harness.h"
#include "support/wav.h"

using e2e::Game;
using e2e::GameOptions;
using e2e::kStartupLines;
using e2e::XServer;

namespace {

// A fresh build compiles Mesa's shaders on first use, so the first window can be slow.
constexpr double kWindowTimeout = 20;
constexpr double kExitTimeout = 5;

GameOptions withSoundDriver(const std::string& driver)
{
    GameOptions options;
    options.soundDriver = driver;
    return options;
}

// The sphere bobs every frame, so two shots a moment apart differ while the frame
// loop runs; a loop that drew once and stopped leaves them equal.
long changedBytes(const Game& game)
{
    e2e::Image before = game.windowShot();
    Game::settle(300);
    e2e::Image after = game.windowShot();
    long changed = 0;
    for (size_t i = 0; i < before.rgb.size() && i < after.rgb.size(); ++i)
        changed += before.rgb[i] != after.rgb[i];
    return changed;
}

class Startup : public ::testing::Test {
  protected:
    std::unique_ptr<XServer> x = XServer::xvfb();
};

TEST_F(Startup, RunsWindowedOnXvfbPrintsStartupLinesAndQuitsOnEscape)
{
    Game game(*x);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    e2e::Geometry g = game.windowGeometry();
    EXPECT_EQ(1024, g.width);
    EXPECT_EQ(768, g.height);

    // Xvfb cannot switch video modes, so the game must carry on in its window.
    Game::settle(1000);
    ASSERT_TRUE(game.running()) << diagnostics(game);
    e2e::RegionStats scene = game.windowShot().stats();
    EXPECT_GT(scene.pixels, 1000L * 700);
    EXPECT_GT(scene.maxStddev(), 10.0) << "the window shows one flat colour: nothing drawn";
    EXPECT_GT(changedBytes(game), 0L) << "the picture does not change: the frame loop is not running";

    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", 1)) << diagnostics(game);
    std::string out = game.out();
    EXPECT_EQ(kStartupLines, out.substr(0, std::string(kStartupLines).size())) << diagnostics(game);

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

// libdbus serves only the notice of a failed start, so a game that plays has not loaded it, nor what it brings.
TEST_F(Startup, APlayingGameHasNotLoadedLibdbusOrWhatItBrings)
{
    Game game(*x);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kWindowTimeout)) << diagnostics(game);
    const std::string maps = e2e::readFile("/proc/" + std::to_string(game.pid()) + "/maps");
    ASSERT_NE(std::string::npos, maps.find("libGL")) << "no libraries read from the game's maps:\n" << maps;
    for (const char* library : {"libdbus-1.so", "libsystemd.so", "libgcrypt.so"})
        EXPECT_EQ(std::string::npos, maps.find(library)) << library << " is loaded";
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

class QuitKey : public Startup, public ::testing::WithParamInterface<const char*> {};

// Every quit key ends with status 0, closes the sound device (the recording's header
// is finished) and leaves nothing on standard error but freeglut's mode notice.
TEST_P(QuitKey, EndsWithStatusZeroAndClosesTheSoundDevice)
{
    Game game(*x);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources", kWindowTimeout)) << diagnostics(game);
    Game::settle();
    ASSERT_TRUE(game.running()) << diagnostics(game);

    game.key(GetParam());
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ("", e2e::unexpectedStderr(game.err())) << diagnostics(game);
    EXPECT_TRUE(support::readWav(game.wavFile()).headerComplete) << "the sound device was left open";
}

INSTANTIATE_TEST_SUITE_P(AllQuitKeys, QuitKey, ::testing::Values("Escape", "q", "Q"));

TEST_F(Startup, WithoutSoundDeviceReportsBufferErrorAndExitsWithOne)
{
    // OpenAL Soft tries only the listed backends; one that does not exist leaves no
    // device, just as on a machine without a sound card.
    Game game(*x, withSoundDriver("none_available"));
    ASSERT_EQ(1, game.waitExit(kWindowTimeout)) << diagnostics(game);

    std::string out = game.out();
    ASSERT_FALSE(out.empty());
    ASSERT_EQ('\n', out.back()) << diagnostics(game);
    std::string last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    EXPECT_EQ("- Error creating buffers !!\n", last) << diagnostics(game);
    EXPECT_EQ(std::string::npos, out.find("init - no errors after alGenSources")) << diagnostics(game);

    // Standard error says why, in ALUT's words, and how to play without sound.
    const std::string err = game.err();
    EXPECT_NE(std::string::npos,
              err.find("Kelvarine: no sound device could be opened (There was an error opening the ALC device); "
                       "to play without sound, start the game with ALSOFT_DRIVERS=null\n"))
        << diagnostics(game);
}

// Escape leaves game mode before destroying the window, Q and q destroy it first.
class GameMode : public ::testing::TestWithParam<const char*> {};

TEST_P(GameMode, RunsFullScreenOnXorgDummyAndQuitsWithStatusZero)
{
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgDummy());

    Game game(*x, withSoundDriver("null"));
    // freeglut names the game-mode window itself.
    ASSERT_TRUE(game.waitForWindow("FREEGLUT", kWindowTimeout)) << diagnostics(game);
    e2e::Geometry g = game.windowGeometry();
    EXPECT_EQ(0, g.x);
    EXPECT_EQ(0, g.y);
    EXPECT_EQ(1024, g.width);
    EXPECT_EQ(768, g.height);

    // freeglut stops the main loop at once if any window it knows lacks a display
    // callback; a second later the game must still be there and drawing.
    Game::settle(1000);
    ASSERT_TRUE(game.running()) << diagnostics(game);
    EXPECT_TRUE(game.waitForOutput("init - no errors after alGenSources", 1)) << diagnostics(game);
    EXPECT_GT(game.windowShot().stats().maxStddev(), 10.0) << "the game-mode window shows one flat colour";
    EXPECT_GT(changedBytes(game), 0L) << "the picture does not change: the frame loop is not running";

    game.key(GetParam());
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

INSTANTIATE_TEST_SUITE_P(QuitKeys, GameMode, ::testing::Values("Escape", "q"));

// The installed launcher must find the game and its assets from anywhere: started
// from a folder without assets, the game still loads every image and sound.
TEST_F(Startup, InstalledLauncherStartsTheGameFromItsAssetFolder)
{
    e2e::TempDir prefix;
    int status = -1;
    std::string log =
        e2e::shell("cmake --install '" KELVARINE_BUILD_DIR "' --prefix '" + prefix.path() + "' 2>&1", &status);
    ASSERT_EQ(0, status) << log;

    e2e::TempDir elsewhere;
    GameOptions options = withSoundDriver("null");
    options.program = prefix.file(KELVARINE_INSTALL_COMMAND);
    options.workDir = elsewhere.path();
    Game game(*x, options);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kWindowTimeout)) << diagnostics(game);
    std::string out = game.out();
    EXPECT_EQ(kStartupLines, out.substr(0, std::string(kStartupLines).size())) << diagnostics(game);

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

}  // namespace
