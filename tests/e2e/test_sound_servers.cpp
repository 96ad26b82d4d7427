// End-to-end runs through PipeWire and PulseAudio: what reaches the sink's monitor, and sound back after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "harness.h"
#include "harness_play.h"
#include "sound_server_rows.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 60;
constexpr double kInputTimeout = 30;
constexpr double kExitTimeout = 10;
// At the monitor the footsteps measure about 0.007 RMS over a second (a step every half
// second, to the listener's left), the hum 0.025 to 0.035; a null sink's silence is 0.
constexpr double kAudibleAtMonitor = 0.002;
constexpr double kSilent = 0.0005;

// Frames shown so far and when the count was last written (seconds, monotonic), from the
// preloaded swap watcher's log.
struct Frames {
    unsigned long long shown = 0;
    double seconds = 0;
};

Frames framesShown(const std::string& log)
{
    Frames f;
    std::istringstream(readFile(log)) >> f.shown >> f.seconds;
    return f;
}

// Standard error without the lines OpenAL Soft itself prints while the server is away:
// the loss, each attempt that found no server, and a stream that a server still coming
// up could not make ready. Whatever else is left (a device not closed at exit, say) is
// a fault.
std::string withoutOutageLines(const std::string& err)
{
    std::istringstream in(err);
    std::string line, kept;
    while (std::getline(in, line)) {
        const bool outage =
            line.rfind("AL lib: (EE) ", 0) == 0 && (line.find("Received context failure!") != std::string::npos ||
                                                    line.find("Received stream failure!") != std::string::npos ||
                                                    line.find("Context did not connect") != std::string::npos ||
                                                    line.find("Stream did not get ready") != std::string::npos);
        if (!outage)
            kept += line + "\n";
    }
    return kept;
}

class ThroughASoundServer : public OnASoundServer {
  protected:
    // The game on the server's default sink, through OpenAL Soft's PulseAudio back end,
    // which is what both servers offer their clients.
    std::unique_ptr<Game> startGame()
    {
        GameOptions o;
        o.soundDriver = "pulse";
        o.logAlCalls = true;
        o.preload = KELVARINE_SWAP_COUNTER;
        o.env = server->clientEnv();
        o.env.push_back({"KELVARINE_SWAP_LOG", dir.file("swaps")});
        auto game = std::make_unique<Game>(*x, o);
        EXPECT_TRUE(game->waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(*game);
        EXPECT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
        EXPECT_EQ(kStartupLines, game->out().substr(0, sizeof kStartupLines - 1)) << diagnostics(*game);
        return game;
    }

    // Tab three times from LOOK gives DO; then a left click on the sphere, seen from z =
    // `eyeZ`, starts its hum.
    void startHum(Game& game, double eyeZ)
    {
        std::string printed;
        ASSERT_TRUE(chooseDo(game, kInputTimeout, &printed)) << diagnostics(game);
        EXPECT_EQ(kLookToDo, printed) << diagnostics(game);
        ASSERT_TRUE(clickSphere(game, sphereCentre(1024, 768, eyeZ), 1))
            << "ten clicks at the sphere's column made no sound call" << diagnostics(game);
        ASSERT_EQ("play ", game.alCalls().back().substr(0, 5)) << diagnostics(game);
    }

    // The level over `length` seconds, starting `after` seconds after `from` in the
    // recording, once that much has been recorded.
    static double levelAfter(const MonitorRecording& rec, double from, double after, double length)
    {
        if (!rec.waitFor(from + after + length, kInputTimeout))
            ADD_FAILURE() << "the monitor's recording stopped at " << rec.recordedSeconds() << " s";
        return rec.rms(from + after, length);
    }

    void restartWhileTheHumPlays(bool covered);

    TempDir dir;
};

TEST_P(ThroughASoundServer, FootstepsAndHumReachTheSinksMonitor)
{
    MonitorRecording rec(*server, dir.file("monitor.wav"));
    auto game = startGame();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(rec.waitFor(0.5, kInputTimeout)) << server->logs();
    const double quiet = rec.recordedSeconds();
    EXPECT_LT(levelAfter(rec, quiet, 0, 0.5), kSilent) << "the monitor is not silent before any sound";

    // Up held: one step's lines, and the footsteps until the key is let go. Each level
    // is measured from the moment the game has taken the key (its lines, its sound call).
    const size_t mark = game->out().size();
    game->keyDown("Up");
    ASSERT_TRUE(game->waitForOutput(kFirstStep, kInputTimeout)) << diagnostics(*game);
    const double pressed = rec.recordedSeconds();
    const double walking = levelAfter(rec, pressed, 0.3, 1.0);
    game->keyUp("Up");
    ASSERT_TRUE(waitUntil([&] { return game->alCalls().size() >= 2; }, kInputTimeout)) << diagnostics(*game);
    const double released = rec.recordedSeconds();
    EXPECT_GT(walking, kAudibleAtMonitor) << "the footsteps did not reach the monitor";
    EXPECT_LT(levelAfter(rec, released, 0.4, 0.5), kSilent) << "the footsteps went on after the key was let go";
    EXPECT_EQ(kFirstStep, game->out().substr(mark)) << diagnostics(*game);

    // DO on the sphere: its hum.
    startHum(*game, 2.95);
    const double clicked = rec.recordedSeconds();
    EXPECT_GT(levelAfter(rec, clicked, 0.3, 0.8), kAudibleAtMonitor) << "the hum did not reach the monitor";

    game->key("Escape");
    EXPECT_EQ(0, game->waitExit(kExitTimeout)) << diagnostics(*game);
    EXPECT_EQ("", unexpectedStderr(game->err())) << diagnostics(*game);
}

// The hum plays, the server stops and starts again: the hum comes back without a key and
// the console stays as it was. A `covered` game (another window over it, so it draws
// nothing and sleeps between X events) must notice and come back all the same.
void ThroughASoundServer::restartWhileTheHumPlays(bool covered)
{
    auto game = startGame();
    ASSERT_FALSE(HasFailure());
    Frames playing;
    {
        MonitorRecording rec(*server, dir.file("before.wav"));
        ASSERT_TRUE(rec.waitFor(0.2, kInputTimeout)) << server->logs();
        startHum(*game, 3.0);
        ASSERT_FALSE(HasFailure());
        playing = framesShown(dir.file("swaps"));
        const double clicked = rec.recordedSeconds();
        ASSERT_GT(levelAfter(rec, clicked, 0.3, 0.5), kAudibleAtMonitor) << "the hum did not reach the monitor";
    }
    std::unique_ptr<Process> cover;
    if (covered) {
        // An X client's window over the whole screen; without a window manager it maps on
        // top. Once no frame has come for half a second, the game sleeps.
        cover = openXmessage(*x, dir, {"-geometry", "1100x800+0+0"}, "a window over the game");
        unsigned long long last = framesShown(dir.file("swaps")).shown;
        int still = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                const unsigned long long now = framesShown(dir.file("swaps")).shown;
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 25;
            },
            kInputTimeout))
            << "the covered game goes on drawing" << diagnostics(*game);
    }
    // What the game printed so far, the pointer leaving for the covering window included.
    const std::string transcript = game->out();

    // The server goes away while the hum plays. The game notices the loss and tries for a
    // new device (OpenAL Soft says so on standard error) before the server is back; shown,
    // it keeps drawing all the while.
    const Frames before = framesShown(dir.file("swaps"));
    server->stop();
    ASSERT_TRUE(
        waitUntil([&] { return game->err().find("Context did not connect") != std::string::npos; }, kInputTimeout))
        << "the game never tried to open a device while the server was away" << diagnostics(*game);
    ASSERT_TRUE(game->running()) << diagnostics(*game);
    if (!covered) {
        Frames during;
        const bool drawing = waitUntil(
            [&] {
                during = framesShown(dir.file("swaps"));
                return during.shown >= before.shown + 20;
            },
            kInputTimeout);
        ASSERT_TRUE(drawing) << "only " << during.shown - before.shown << " frames while the server was away"
                             << diagnostics(*game);
        // The figures are printed, not judged: the rate depends on the machine and its load.
        auto rate = [](const Frames& from, const Frames& to) {
            return (to.shown - from.shown) / (to.seconds - from.seconds);
        };
        std::printf("%s: %.0f frames per second while the hum played, %.0f while the server was away (%.1f s)\n",
                    GetParam().name, rate(playing, before), rate(before, during), during.seconds - before.seconds);
    }

    std::string why;
    ASSERT_TRUE(server->restart(&why)) << why;
    MonitorRecording rec(*server, dir.file("after.wav"));
    // No key: the hum comes back on its own.
    double level = 0;
    const bool back = waitUntil(
        [&] {
            const double now = rec.recordedSeconds();
            if (now < 0.5)
                return false;
            level = rec.rms(now - 0.5, 0.5);
            return level > kAudibleAtMonitor;
        },
        kInputTimeout);
    EXPECT_TRUE(back) << "the hum did not come back; last level " << level << diagnostics(*game) << server->logs();
    EXPECT_EQ(transcript, game->out()) << "the restart changed the console";

    cover.reset();
    game->key("Escape");
    EXPECT_EQ(0, game->waitExit(kExitTimeout)) << diagnostics(*game);
    EXPECT_EQ("", unexpectedStderr(withoutOutageLines(game->err()))) << diagnostics(*game);
}

TEST_P(ThroughASoundServer, HumComesBackAfterTheServerRestarts)
{
    restartWhileTheHumPlays(false);
}

TEST_P(ThroughASoundServer, HumComesBackAfterTheServerRestartsWhileTheGameIsCovered)
{
    if (!notInstalled({kXmessage}).empty())
        GTEST_SKIP() << "xmessage (x11-utils) is not installed";
    restartWhileTheHumPlays(true);
}

INSTANTIATE_TEST_SUITE_P(SoundServers, ThroughASoundServer, soundServerRows(), soundServerRowName);

}  // namespace
