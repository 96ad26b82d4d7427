// The game on a driver that switches modes as real (kernel-modesetting) drivers do: one monitor of two or three
// covered at its own size with the others left usable, F1 out of game mode with the desktop's mode back and the
// pointer free, full screen again exactly over the screen, and every monitor as it was after every way the game
// can end, killed and crashed too.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "first_view.h"
#include "harness.h"
#include "harness_play.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 60;
constexpr double kInputTimeout = 30;
constexpr double kExitTimeout = 10;
const char kDesktopColour[] = "#4060a0";

// The game's window, found by the title it has in this way of holding the screen.
bool windowIs(Game& game, const std::string& title, const Rect& want, double timeoutSeconds = kInputTimeout)
{
    return waitUntil(
        [&] {
            if (!game.waitForWindow(title, 1))
                return false;
            const Geometry g = game.windowGeometry();
            return g.x == want.x && g.y == want.y && g.width == want.width && g.height == want.height;
        },
        timeoutSeconds);
}

std::string str(const Geometry& g)
{
    return str(Rect{g.x, g.y, g.width, g.height});
}

Rect rect(const Monitor& m)
{
    return {m.x, m.y, m.width, m.height};
}

// Waits until the player sees the whole first view, undistorted, in the game's window of
// `size`, with the verb cursor on the lower right of the floor, where no check looks.
std::string wholeRoundView(const Game& game, int width, int height)
{
    game.mouseMove(880 * width / 1024, 700 * height / 768);
    std::string faults;
    waitUntil(
        [&] {
            const Image shot = game.windowShot();
            faults = filledViewFaults(shot, width, height) + sphereFaults(shot, width, height);
            return faults.empty();
        },
        kInputTimeout);
    return faults;
}

// Whether the monitor shows nothing but the empty desktop.
std::string emptyDesktopFaults(const XServer& x, const Monitor& m)
{
    const RegionStats s = monitorShot(x, m).stats();
    if (s.pixels != static_cast<long>(m.width) * m.height)
        return "the shot holds " + std::to_string(s.pixels) + " pixels";
    if (s.maxStddev() > 1 || std::abs(s.mean[0] - 0x40) > 2 || std::abs(s.mean[1] - 0x60) > 2 ||
        std::abs(s.mean[2] - 0xa0) > 2)
        return describe(s);
    return "";
}

// DO on the sphere's drawn centre in a width x height window (doOnTheSphere); true when the
// click played a sound.
bool doOnTheSphereStartsASound(const Game& game, int width, int height)
{
    return doOnTheSphere(game, width, height, kInputTimeout) && game.alCalls().back().rfind("play ", 0) == 0;
}

GameOptions playing()
{
    GameOptions o;
    o.logAlCalls = true;
    return o;
}

struct Layout {
    const char* name;
    std::vector<Monitor> monitors;
    size_t played;                   // the monitor the pointer is on when the game starts
    const char* windowManager = "";  // none, or the window manager that runs
};

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.name;
}

class SeveralMonitors : public ::testing::TestWithParam<Layout> {};

// With several monitors the game covers the one the player is at with the room at that
// monitor's own size, switches no mode, leaves the others showing the desktop and free
// for the pointer; F1 gives the window on that monitor and F1 again covers it exactly;
// after Escape every monitor is as it was.
TEST_P(SeveralMonitors, CoversOneAtItsOwnSizeAndLeavesTheOthersAndTheLayoutAsTheyWere)
{
    const Layout& layout = GetParam();
    const bool managed = *layout.windowManager != '\0';
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, managed
                             ? XServer::withWindowManager(XServer::xorgKmsLike(layout.monitors), layout.windowManager)
                             : XServer::xorgKmsLike(layout.monitors));
    ASSERT_EQ(0, x->run(std::string("xsetroot -solid '") + kDesktopColour + "'"));
    const std::string before = layoutDump(*x);
    const size_t linesBefore = kmsLines(*x).size();
    const Monitor& played = layout.monitors[layout.played];
    x->run("xdotool mousemove " + std::to_string(played.x + played.width / 2) + " " +
           std::to_string(played.y + played.height / 2));

    Game game(*x, playing());
    ASSERT_TRUE(windowIs(game, "Kelvarine", rect(played))) << "the game's window is " << str(game.windowGeometry())
                                                           << ", not over " << str(rect(played)) << diagnostics(game);
    EXPECT_EQ("", wholeRoundView(game, played.width, played.height));
    for (size_t i = 0; i < layout.monitors.size(); ++i) {
        if (i != layout.played) {
            EXPECT_EQ("", emptyDesktopFaults(*x, layout.monitors[i])) << layout.monitors[i].output;
        }
    }
    EXPECT_EQ(linesBefore, kmsLines(*x).size()) << "a monitor was set anew while the game started";

    // The pointer leaves for another monitor and comes back.
    const Monitor& other = layout.monitors[layout.played == 0 ? 1 : 0];
    size_t mark = game.out().size();
    x->run("xdotool mousemove " + std::to_string(other.x + 100) + " " + std::to_string(other.y + 100));
    EXPECT_TRUE(waitUntil([&] { return game.out().find("Mouse left: 0\n", mark) != std::string::npos; }, 10))
        << "the pointer could not leave for " << other.output << diagnostics(game);
    const std::string where = "x:" + std::to_string(other.x + 100) + " y:" + std::to_string(other.y + 100) + " ";
    EXPECT_NE(std::string::npos, x->capture("xdotool getmouselocation").find(where))
        << x->capture("xdotool getmouselocation");
    // Back on the game, whose keys a window manager whose focus follows the mouse (i3) moved away.
    mark = game.out().size();
    x->run("xdotool mousemove " + std::to_string(played.x + played.width / 2) + " " +
           std::to_string(played.y + played.height / 2));
    EXPECT_TRUE(waitUntil([&] { return game.out().find("Mouse entered: 1\n", mark) != std::string::npos; }, 10))
        << diagnostics(game);

    ASSERT_TRUE(doOnTheSphereStartsASound(game, played.width, played.height))
        << "DO on the sphere made no sound" << diagnostics(game);
    EXPECT_GT(levelFromNow(game, kInputTimeout), kAudible) << "the hum is not in the recording";

    game.key("F1");
    const Rect windowed{played.x + 20, played.y + 20, 800, 600};
    if (managed) {
        // The window manager frames the window (i3 tiles it), on the same monitor.
        ASSERT_TRUE(waitUntil(
            [&] {
                game.waitForWindow("Kelvarine", 1);
                const Geometry g = game.windowGeometry();
                return g.x >= played.x && g.y >= played.y && g.x + g.width <= played.x + played.width &&
                       g.y + g.height <= played.y + played.height && g.width < played.width;
            },
            kInputTimeout))
            << "after F1: " << str(game.windowGeometry()) << ", not a window on " << str(rect(played))
            << diagnostics(game);
    } else {
        ASSERT_TRUE(windowIs(game, "Kelvarine", windowed))
            << "after F1: " << str(game.windowGeometry()) << ", wanted " << str(windowed) << diagnostics(game);
    }
    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", rect(played)))
        << "after F1 again: " << str(game.windowGeometry()) << ", wanted " << str(rect(played)) << diagnostics(game);
    EXPECT_EQ("", wholeRoundView(game, played.width, played.height)) << "after F1 again";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ(before, layoutDump(*x)) << "the layout changed";
    EXPECT_EQ(linesBefore, kmsLines(*x).size()) << "a monitor was set anew";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SeveralMonitors,
    ::testing::Values(
        Layout{"SideBySide", {{"DUMMY0", 1920, 1080, 0, 0, true}, {"DUMMY1", 1920, 1080, 1920, 0, false}}, 1},
        Layout{
            "SmallerLeftOfThePrimary", {{"DUMMY0", 1280, 1024, 0, 0, false}, {"DUMMY1", 1920, 1080, 1280, 0, true}}, 0},
        Layout{"Stacked", {{"DUMMY0", 1920, 1080, 0, 0, true}, {"DUMMY1", 1920, 1080, 0, 1080, false}}, 1},
        Layout{"SideBySideUnderOpenbox",
               {{"DUMMY0", 1920, 1080, 0, 0, true}, {"DUMMY1", 1920, 1080, 1920, 0, false}},
               1,
               "openbox"},
        Layout{"SmallerLeftOfThePrimaryUnderI3",
               {{"DUMMY0", 1280, 1024, 0, 0, false}, {"DUMMY1", 1920, 1080, 1280, 0, true}},
               0,
               "i3"}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// How the game is ended, and on how many monitors.
struct Ending {
    const char* name;
    int signal;
    bool twoMonitors;
};

std::ostream& operator<<(std::ostream& os, const Ending& e)
{
    return os << e.name;
}

class AbruptEnd : public ::testing::TestWithParam<Ending> {};

// However abruptly the game ends, within a second the display is as it was before it
// started, and a game started after it finds the desktop's own mode and leaves it.
TEST_P(AbruptEnd, LeavesEveryMonitorAsItWasWithinASecond)
{
    const Ending& ending = GetParam();
    std::vector<Monitor> monitors = {{"DUMMY0", 1920, 1080, 0, 0, true}};
    if (ending.twoMonitors)
        monitors.push_back({"DUMMY1", 1920, 1080, 1920, 0, false});
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike(monitors));
    const std::string before = layoutDump(*x);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first game" : "the game started after it");
        GameOptions o;
        o.soundDriver = "null";
        Game game(*x, o);
        const std::string title = ending.twoMonitors ? "Kelvarine" : "FREEGLUT";
        const Rect full = ending.twoMonitors ? Rect{0, 0, 1920, 1080} : Rect{0, 0, 1024, 768};
        x->run("xdotool mousemove 100 100");
        ASSERT_TRUE(windowIs(game, title, full)) << str(game.windowGeometry()) << diagnostics(game);
        if (!ending.twoMonitors) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    const std::vector<Monitor> now = currentMonitors(*x);
                    return now.size() == 1 && now[0].width == 1024 && now[0].height == 768;
                },
                kInputTimeout))
                << "game mode did not switch the monitor: " << describe(currentMonitors(*x));
        }
        ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(game);

        if (run == 0) {
            const auto killed = std::chrono::steady_clock::now();
            ASSERT_EQ(0, kill(game.pid(), ending.signal));
            ASSERT_EQ(128 + ending.signal, game.waitExit(kExitTimeout)) << diagnostics(game);
            std::string now;
            const bool back = waitUntil(
                [&] {
                    now = layoutDump(*x);
                    return now == before;
                },
                5);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
            std::cout << ending.name << ": the layout was back " << seconds << " s after the signal\n";
            ASSERT_TRUE(back) << "after the game's end the layout is\n" << now << "\nnot\n" << before;
            EXPECT_LT(seconds, 1.0);
        } else {
            game.key("Escape");
            EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
            EXPECT_TRUE(waitUntil([&] { return layoutDump(*x) == before; }, 1)) << "after Escape the layout is\n"
                                                                                << layoutDump(*x) << "\nnot\n"
                                                                                << before;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, AbruptEnd,
    ::testing::Values(Ending{"KillOneMonitor", SIGKILL, false}, Ending{"TermOneMonitor", SIGTERM, false},
                      Ending{"SegvOneMonitor", SIGSEGV, false}, Ending{"KillTwoMonitors", SIGKILL, true},
                      Ending{"TermTwoMonitors", SIGTERM, true}, Ending{"SegvTwoMonitors", SIGSEGV, true}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

class F1InGameMode : public ::testing::TestWithParam<const char*> {};

// Once F1 has made the game a window, the desktop's own mode is back and the pointer is
// free to leave and come back with the verb cursor's entry and exit lines; DO on the
// sphere in the window hums; F1 again takes the game's mode back.
TEST_P(F1InGameMode, GivesTheDesktopsModeBackAndFreesThePointer)
{
    const std::string windowManager = GetParam();
    BringUp desktop = XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}});
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, windowManager == "none" ? std::move(desktop)
                                                 : XServer::withWindowManager(std::move(desktop), windowManager));
    const std::string before = layoutDump(*x);

    Game game(*x, playing());
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {0, 0, 1024, 768})) << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(game);
    ASSERT_EQ(1024, currentMonitors(*x).at(0).width) << "game mode did not switch the monitor";

    game.key("F1");
    ASSERT_TRUE(waitUntil([&] { return layoutDump(*x) == before; }, kInputTimeout))
        << "after F1 the desktop's mode is not back:\n"
        << layoutDump(*x);
    ASSERT_TRUE(waitUntil(
        [&] {
            game.waitForWindow("FREEGLUT", 1);
            return game.windowGeometry().width == 800 && game.windowGeometry().height == 600;
        },
        kInputTimeout))
        << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    const Geometry g = game.windowGeometry();
    EXPECT_EQ("", wholeRoundView(game, 800, 600)) << "after F1";

    // Out of the window and back in, as the player moves the mouse.
    size_t mark = game.out().size();
    x->run("xdotool mousemove 1500 900");
    EXPECT_TRUE(waitUntil([&] { return game.out().find("Mouse left: 0\n", mark) != std::string::npos; }, 10))
        << "the pointer cannot leave the window" << diagnostics(game);
    EXPECT_NE(std::string::npos, x->capture("xdotool getmouselocation").find("x:1500 y:900"))
        << x->capture("xdotool getmouselocation");
    mark = game.out().size();
    x->run("xdotool mousemove " + std::to_string(g.x + 400) + " " + std::to_string(g.y + 300));
    EXPECT_TRUE(waitUntil([&] { return game.out().find("Mouse entered: 1\n", mark) != std::string::npos; }, 10))
        << diagnostics(game);

    ASSERT_TRUE(doOnTheSphereStartsASound(game, 800, 600))
        << "DO on the sphere in the window made no sound" << diagnostics(game);
    EXPECT_GT(levelFromNow(game, kInputTimeout), kAudible) << "the hum is not in the recording";

    game.key("F1");
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {0, 0, 1024, 768})) << "after F1 again: " << str(game.windowGeometry());
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::vector<Monitor> now = currentMonitors(*x);
            return now.size() == 1 && now[0].width == 1024;
        },
        kInputTimeout))
        << "F1 again did not take the game's mode: " << describe(currentMonitors(*x));
    EXPECT_EQ("", wholeRoundView(game, 1024, 768)) << "after F1 again";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_TRUE(waitUntil([&] { return layoutDump(*x) == before; }, 1)) << layoutDump(*x);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, F1InGameMode, ::testing::Values("none", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "none" ? std::string("NoWindowManager")
                                                                      : std::string("Openbox");
                         });

// How the game's own restore fails, and how the game then ends.
struct FailedRestoreCase {
    const char* name;
    const char* modeChanges;  // KELVARINE_MODE_CHANGES for the preloaded object: "refused" or "errors"
    bool killed;              // kill -9, else Escape
};

std::ostream& operator<<(std::ostream& os, const FailedRestoreCase& c)
{
    return os << c.name;
}

class FailedRestore : public ::testing::TestWithParam<FailedRestoreCase> {};

// F1 in game mode on a server that refuses the game's own mode changes, or answers them
// with X errors: the game plays on in its window, and the desktop's mode, which the game
// could not put back, is back within a second of its end, killed or by Escape.
TEST_P(FailedRestore, LeavesTheDesktopsModeBackWithinASecondOfTheEnd)
{
    const FailedRestoreCase& c = GetParam();
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}}));
    const std::string before = layoutDump(*x);

    GameOptions o;
    o.soundDriver = "null";
    o.preload = KELVARINE_MODE_CHANGES_FAIL;
    o.env.push_back({"KELVARINE_MODE_CHANGES", c.modeChanges});
    Game game(*x, o);
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {0, 0, 1024, 768}, kStartTimeout))
        << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(game);
    ASSERT_EQ(1024, currentMonitors(*x).at(0).width) << "game mode did not switch the monitor";

    game.key("F1");
    ASSERT_TRUE(waitUntil(
        [&] {
            game.waitForWindow("FREEGLUT", 1);
            return game.windowGeometry().width == 800 && game.windowGeometry().height == 600;
        },
        kInputTimeout))
        << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_TRUE(game.running()) << "the failed restore ended the game" << diagnostics(game);
    ASSERT_EQ(1024, currentMonitors(*x).at(0).width) << "the game's restore was not made to fail";

    const auto ended = std::chrono::steady_clock::now();
    if (c.killed) {
        ASSERT_EQ(0, kill(game.pid(), SIGKILL));
        ASSERT_EQ(128 + SIGKILL, game.waitExit(kExitTimeout)) << diagnostics(game);
    } else {
        game.key("Escape");
        // freeglut's own return of the mode as the game leaves game mode at Escape runs under
        // Xlib's default error handler, which answers the server's error with status 1.
        const int status = game.waitExit(kExitTimeout);
        ASSERT_TRUE(status == 0 || (std::string(c.modeChanges) == "errors" && status == 1))
            << "status " << status << diagnostics(game);
    }
    std::string now;
    const bool back = waitUntil(
        [&] {
            now = layoutDump(*x);
            return now == before;
        },
        5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count();
    std::cout << c.name << ": the layout was back " << seconds << " s after the end\n";
    ASSERT_TRUE(back) << "after the game's end the layout is\n" << now << "\nnot\n" << before;
    EXPECT_LT(seconds, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedRestore,
                         ::testing::Values(FailedRestoreCase{"RefusedThenKilled", "refused", true},
                                           FailedRestoreCase{"RefusedThenEscape", "refused", false},
                                           FailedRestoreCase{"XErrorsThenKilled", "errors", true},
                                           FailedRestoreCase{"XErrorsThenEscape", "errors", false}),
                         [](const ::testing::TestParamInfo<FailedRestoreCase>& info) {
                             return std::string(info.param.name);
                         });

// On a bare X server that cannot switch to the game's mode (kiosks and arcade cabinets run
// one), the game plays in a window; F1 and F1 again give the whole screen, exactly.
TEST(BareXServer, FullScreenAgainCoversTheScreenExactly)
{
    auto x = XServer::xvfb(1920, 1080);
    GameOptions o;
    o.soundDriver = "null";
    Game game(*x, o);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(game);
    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", {20, 20, 800, 600})) << str(game.windowGeometry()) << diagnostics(game);
    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", {0, 0, 1920, 1080})) << str(game.windowGeometry()) << diagnostics(game);
    EXPECT_EQ("", wholeRoundView(game, 1920, 1080));
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

}  // namespace

namespace {

// KDE Plasma's Wayland session with two outputs side by side, the game full screen on the
// second: F1 puts its window at (20, 20) from that output's corner, and F1 again makes it
// full screen there again, as KWin shows it.
TEST(KWinTwoOutputs, F1KeepsTheGameOnTheOutputItIsOn)
{
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::kwinWayland(2));
    std::string why;
    Game game(*x, playing());
    ASSERT_TRUE(windowIs(game, "Kelvarine", {0, 0, 1280, 1024})) << str(game.windowGeometry()) << diagnostics(game);
    // The player moves the game to the other output, as KWin's own shortcut does. KWin may
    // still be settling the new window's full screen on the first output, which then undoes
    // the move: the move is asked for again until it holds.
    const Rect second{1280, 0, 1280, 1024};
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        ASSERT_TRUE(kwinScript(*x,
                               "var cs = workspace.clientList();"
                               "for (var i = 0; i < cs.length; ++i)"
                               "  if (cs[i].caption == 'Kelvarine') workspace.sendClientToScreen(cs[i], 1);",
                               &why))
            << why;
        moved = windowIs(game, "Kelvarine", second, 5);
    }
    ASSERT_TRUE(moved) << str(game.windowGeometry()) << diagnostics(game);

    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", {1300, 20, 800, 600}))
        << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", second))
        << "after F1 again: " << str(game.windowGeometry()) << diagnostics(game);
    const Image shown = kwinOutputShot(*x, "Virtual-1");
    std::string faults = filledViewFaults(shown, 1280, 1024);
    EXPECT_EQ("", faults) << "the second output does not show the game";
    EXPECT_LT(kwinOutputShot(*x, "Virtual-0").stats().maxStddev(), 10.0) << "the first output shows the game";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_TRUE(x->running()) << "KWin did not survive the game";
}

}  // namespace
