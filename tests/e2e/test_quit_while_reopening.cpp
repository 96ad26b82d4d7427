// The sanitizer build quits while its sound server hangs in the middle of the game's attempt to open a device again.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "harness.h"
#include "sanitized_game.h"
#include "sound_server_rows.h"

using namespace e2e;

namespace {

constexpr double kWindowTimeout = 40;
constexpr double kInputTimeout = 30;
// Escape must end the game well within this, exit handlers and the leak check included.
constexpr double kPromptExit = 1.0;
// OpenAL Soft's line for an attempt that found no server.
constexpr char kNoServer[] = "Context did not connect";

// How many of a process's threads have this name: libpulse names the thread of each
// connection's main loop "threaded-ml", so one more than before the server went away is
// a connection the game is still making.
int threadsNamed(int pid, const std::string& name)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return -1;
    int n = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && readFile(tasks + "/" + entry->d_name + "/comm") == name + "\n")
            ++n;
    }
    closedir(dir);
    return n;
}

class QuitWhileAReopenHangs : public OnASoundServer {};

// The server goes away, comes back and hangs at once (SIGSTOP on all its processes), so
// the game's next attempt to open a device connects and never hears back. Escape must
// still end the game at once, with status 0 and nothing for the sanitizers to report:
// the attempt's thread, left behind, must not need anything the exit frees.
TEST_P(QuitWhileAReopenHangs, EscapeEndsTheGameWithinASecond)
{
    SanitizedGame run(*x, "", "pulse", server->clientEnv(), true);
    Game& game = *run.game;
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput(kStartupLines, kWindowTimeout)) << diagnostics(game);

    // Up held: the footsteps play, so a device taken over by the game starts them again
    // (a "play" call), which tells a reopen that finished before the server hung.
    game.keyDown("Up");
    ASSERT_TRUE(game.waitForOutput(kFirstStep, kInputTimeout)) << diagnostics(game);
    ASSERT_TRUE(waitUntil([&] { return game.alCalls().size() == 1; }, kInputTimeout)) << diagnostics(game);
    const int connections = threadsNamed(game.pid(), "threaded-ml");
    ASSERT_GE(connections, 1) << "no thread of libpulse's in the game";

    bool hanging = false;
    for (int round = 0; round < 3 && !hanging; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const size_t tries = occurrences(game.err(), kNoServer);
        const size_t calls = game.alCalls().size();
        server->stop();
        // Three fruitless attempts put the next ones a second and more apart, so the
        // server most likely comes back and hangs between two attempts.
        ASSERT_TRUE(waitUntil([&] { return occurrences(game.err(), kNoServer) >= tries + 3; }, kInputTimeout))
            << "the game did not try for a device while the server was away" << diagnostics(game);
        std::string why;
        ASSERT_TRUE(server->restart(&why)) << why;
        server->pause();
        // An attempt that hangs keeps its connection's thread; one that ends (a device
        // found, or none) lets it go within a few milliseconds.
        int still = 0;
        const bool waited = waitUntil(
            [&] {
                if (game.alCalls().size() > calls)
                    return true;
                still = threadsNamed(game.pid(), "threaded-ml") > connections ? still + 1 : 0;
                return still >= 10;
            },
            kInputTimeout);
        ASSERT_TRUE(waited) << "the game made no attempt while the server hung" << diagnostics(game);
        if (game.alCalls().size() > calls) {
            server->resume();  // the reopen finished before the server hung: once more
            continue;
        }
        ASSERT_EQ(tries + 3, occurrences(game.err(), kNoServer)) << diagnostics(game);
        hanging = true;
    }
    ASSERT_TRUE(hanging) << "every reopen finished before the server hung" << diagnostics(game);

    const auto pressed = std::chrono::steady_clock::now();
    game.key("Escape");
    const int status = game.waitExit(kInputTimeout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    std::printf("%s: Escape to exit while a reopen hung: %.2f s, status %d\n", GetParam().name, seconds, status);
    EXPECT_EQ(0, status) << diagnostics(game);
    EXPECT_LT(seconds, kPromptExit) << diagnostics(game);
    EXPECT_FALSE(hasSanitizerReport(game.err())) << diagnostics(game);
}

INSTANTIATE_TEST_SUITE_P(SanitizedSoundServers, QuitWhileAReopenHangs, soundServerRows(), soundServerRowName);

}  // namespace
