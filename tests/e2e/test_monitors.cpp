// The game on a driver that switches modes as real (kernel-modesetting) drivers do: one monitor of two or three
// covered at its own size with the others left usable, F1 out of game mode with the desktop's mode back and the
// pointer free, full screen again exactly over the screen, and every monitor as it was after every way the game
// can end, killed and crashed too; and the desktops players rarely have left as found: a monitor turned to
// portrait, two copies at once, a start that fails, the player's own change after F1.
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
        // The game gave the desktop back at F1 (or tried to): Escape touches the display no more, and
        // a restore's error never ends the game with freeglut's error status.
        game.key("Escape");
        ASSERT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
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

// F1 out of game mode gives the desktop's mode back; F1 again on a server that now refuses the
// game's mode leaves the game the window it was, with the pointer free and the desktop's mode
// on, and each further F1 asks again rather than giving back a mode it never took.
TEST(RefusedGameMode, F1AgainLeavesTheWindowAndTheDesktopsMode)
{
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}}));
    const std::string before = layoutDump(*x);
    GameOptions o;
    o.soundDriver = "null";
    o.preload = KELVARINE_MODE_CHANGES_FAIL;
    o.env.push_back({"KELVARINE_MODE_CHANGES", "game-mode-refused"});
    Game game(*x, o);
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {0, 0, 1024, 768}, kStartTimeout))
        << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(game);
    game.key("F1");
    ASSERT_TRUE(waitUntil([&] { return layoutDump(*x) == before; }, kInputTimeout))
        << "after F1 the desktop's mode is not back:\n"
        << layoutDump(*x);
    const Rect windowed{20, 20, 800, 600};
    ASSERT_TRUE(windowIs(game, "FREEGLUT", windowed)) << "after F1: " << str(game.windowGeometry());

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press == 0 ? "F1 again" : "F1 once more");
        const size_t mark = game.out().size();
        game.key("F1");
        ASSERT_TRUE(e2e::fence(game, kInputTimeout)) << diagnostics(game);
        EXPECT_TRUE(windowIs(game, "FREEGLUT", windowed)) << str(game.windowGeometry()) << diagnostics(game);
        EXPECT_EQ(before, layoutDump(*x)) << "the desktop's layout changed";
        // The pointer is free to leave the window.
        x->run("xdotool mousemove 1500 900");
        EXPECT_TRUE(waitUntil([&] { return game.out().find("Mouse left: 0\n", mark) != std::string::npos; }, 10))
            << "the pointer cannot leave the window" << diagnostics(game);
        x->run("xdotool mousemove 400 300");
    }
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_TRUE(waitUntil([&] { return layoutDump(*x) == before; }, 1)) << layoutDump(*x);
}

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

// Every monitor's mode, place, rotation and panning, the primary flag, and XF86VidMode's mode and
// viewport: what the game must leave as it found it.
std::string shownLayout(const XServer& x)
{
    return layoutDump(x) + "XF86VidMode: " + str(visibleArea(x)) + "\n";
}

// The same in brief, for a failure message.
std::string brief(const XServer& x)
{
    return describe(currentMonitors(x)) + ", XF86VidMode " + str(visibleArea(x));
}

// Whether the driver was asked to switch the video mode since `from` of its log lines.
bool switchedSince(const XServer& x, size_t from)
{
    const std::vector<std::string> lines = kmsLines(x);
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("KMSLIKE SwitchMode", 0) == 0)
            return true;
    return false;
}

// Waits until the player sees the room upright and unstretched in the game's portrait window
// of `size`: it fills the window, ceiling tiles along the top, floor boards along the bottom,
// and the sphere round where the camera puts it. (The first view's regions are laid out for
// a landscape window; a portrait one shows a narrower slice of the room.)
std::string uprightPortraitView(const Game& game, int width, int height)
{
    game.mouseMove(width - 60, height - 60);
    std::string faults;
    waitUntil(
        [&] {
            const Image shot = game.windowShot();
            faults = blackEdges(shot) + sphereFaults(shot, width, height);
            const RegionStats top = shot.stats({width / 4, 12, width / 2, height / 20});
            const RegionStats bottom = shot.stats({width / 4, height - height / 20 - 12, width / 2, height / 20});
            if (luminance(top) <= 120 || chroma(top) >= 25)
                faults += "the top is not the ceiling's tiles: " + describe(top) + "\n";
            if (!warm(bottom) || chroma(bottom) <= 50)
                faults += "the bottom is not the floor's boards: " + describe(bottom) + "\n";
            return faults.empty();
        },
        kInputTimeout);
    return faults;
}

class TurnedMonitor : public ::testing::TestWithParam<const char*> {};

// The only monitor turned to portrait: the game covers it upright at its own size and
// switches no mode (a real driver's switch would drop the rotation); F1 gives the window on
// it and F1 again covers it again; after Escape its mode, place and rotation and
// XF86VidMode's mode and viewport are as before.
TEST_P(TurnedMonitor, IsCoveredUprightAtItsOwnSizeAndLeftTurned)
{
    const std::string windowManager = GetParam();
    const Monitor turned{"DUMMY0", 1080, 1920, 0, 0, true, true};
    BringUp desktop = XServer::xorgKmsLike({turned});
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, windowManager == "none" ? std::move(desktop)
                                                 : XServer::withWindowManager(std::move(desktop), windowManager));
    ASSERT_TRUE(currentMonitors(*x) == std::vector<Monitor>{turned}) << describe(currentMonitors(*x));
    const std::string before = shownLayout(*x);
    const size_t linesBefore = kmsLines(*x).size();

    Game game(*x, playing());
    ASSERT_TRUE(windowIs(game, "Kelvarine", rect(turned)))
        << "the game's window is " << str(game.windowGeometry()) << ", not over " << str(rect(turned))
        << "; the display is " << brief(*x) << diagnostics(game);
    EXPECT_EQ("", uprightPortraitView(game, turned.width, turned.height));
    EXPECT_FALSE(switchedSince(*x, linesBefore)) << "the game switched the video mode";
    EXPECT_TRUE(before == shownLayout(*x)) << "the game changed the layout: " << brief(*x);

    game.key("F1");
    ASSERT_TRUE(waitUntil(
        [&] {
            game.waitForWindow("Kelvarine", 1);
            const Geometry g = game.windowGeometry();
            return g.width == 800 && g.height == 600 && g.x >= 0 && g.y >= 0 && g.x + 800 <= turned.width &&
                   g.y + 600 <= turned.height;
        },
        kInputTimeout))
        << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    EXPECT_EQ("", wholeRoundView(game, 800, 600)) << "after F1";
    game.key("F1");
    ASSERT_TRUE(windowIs(game, "Kelvarine", rect(turned)))
        << "after F1 again: " << str(game.windowGeometry()) << diagnostics(game);
    EXPECT_EQ("", uprightPortraitView(game, turned.width, turned.height)) << "after F1 again";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_TRUE(waitUntil([&] { return shownLayout(*x) == before; }, 1))
        << "after Escape the display is " << brief(*x) << ", not as before:\n"
        << before;
    EXPECT_FALSE(switchedSince(*x, linesBefore)) << "the game switched the video mode";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TurnedMonitor, ::testing::Values("none", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "none" ? std::string("NoWindowManager")
                                                                      : std::string("Openbox");
                         });

// How two copies of the game end: both by Escape, or killed one after the other.
enum class TwoEnd { kEscapeTwice, kKillFirstThenSecond, kKillSecondThenFirst };

struct TwoCopiesEnding {
    const char* name;
    TwoEnd end;
};

std::ostream& operator<<(std::ostream& os, const TwoCopiesEnding& e)
{
    return os << e.name;
}

class TwoCopies : public ::testing::TestWithParam<TwoCopiesEnding> {};

// A second copy started while the first plays in game mode: whatever order they end in,
// within a second of the last end the display is as the player had it before the first,
// and stays so.
TEST_P(TwoCopies, LeaveTheDesktopThePlayerHadBeforeTheFirst)
{
    const TwoCopiesEnding& ending = GetParam();
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}}));
    const std::string before = shownLayout(*x);
    const std::string beforeBrief = brief(*x);
    GameOptions o;
    o.soundDriver = "null";

    Game first(*x, o);
    ASSERT_TRUE(windowIs(first, "FREEGLUT", {0, 0, 1024, 768})) << str(first.windowGeometry()) << diagnostics(first);
    ASSERT_TRUE(first.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(first);
    Game second(*x, o);
    // The second has taken the screen once it has set up its sound.
    ASSERT_TRUE(second.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(second);
    Game::settle(500);
    ASSERT_TRUE(first.running()) << diagnostics(first);
    ASSERT_TRUE(second.running()) << diagnostics(second);

    std::chrono::steady_clock::time_point lastEnd;
    if (ending.end == TwoEnd::kEscapeTwice) {
        // The keys go to whichever copy holds them; each Escape ends one.
        for (int escape = 0; escape < 2; ++escape) {
            SCOPED_TRACE(escape == 0 ? "the first Escape" : "the second Escape");
            const int running = (first.running() ? 1 : 0) + (second.running() ? 1 : 0);
            ASSERT_EQ(2 - escape, running);
            first.key("Escape");
            ASSERT_TRUE(waitUntil([&] { return (first.running() ? 1 : 0) + (second.running() ? 1 : 0) < running; },
                                  kExitTimeout))
                << "Escape ended no copy" << diagnostics(first) << diagnostics(second);
        }
        EXPECT_EQ(0, first.waitExit(0)) << diagnostics(first);
        EXPECT_EQ(0, second.waitExit(0)) << diagnostics(second);
        lastEnd = std::chrono::steady_clock::now();
    } else {
        Game& killedFirst = ending.end == TwoEnd::kKillFirstThenSecond ? first : second;
        Game& killedLast = ending.end == TwoEnd::kKillFirstThenSecond ? second : first;
        ASSERT_EQ(0, kill(killedFirst.pid(), SIGKILL));
        ASSERT_EQ(128 + SIGKILL, killedFirst.waitExit(kExitTimeout)) << diagnostics(killedFirst);
        Game::settle(2000);
        ASSERT_TRUE(killedLast.running()) << diagnostics(killedLast);
        ASSERT_EQ(0, kill(killedLast.pid(), SIGKILL));
        ASSERT_EQ(128 + SIGKILL, killedLast.waitExit(kExitTimeout)) << diagnostics(killedLast);
        lastEnd = std::chrono::steady_clock::now();
    }
    const bool back = waitUntil([&] { return shownLayout(*x) == before; }, 5);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastEnd).count();
    std::cout << ending.name << ": the desktop was back " << seconds << " s after the last end\n";
    ASSERT_TRUE(back) << "after both ends the display is " << brief(*x) << ", not " << beforeBrief;
    EXPECT_LT(seconds, 1.0);
    Game::settle(1500);
    EXPECT_TRUE(before == shownLayout(*x)) << "the desktop was changed again after it was back: " << brief(*x);
}

INSTANTIATE_TEST_SUITE_P(Endings, TwoCopies,
                         ::testing::Values(TwoCopiesEnding{"EscapeTwice", TwoEnd::kEscapeTwice},
                                           TwoCopiesEnding{"KillFirstThenSecond", TwoEnd::kKillFirstThenSecond},
                                           TwoCopiesEnding{"KillSecondThenFirst", TwoEnd::kKillSecondThenFirst}),
                         [](const ::testing::TestParamInfo<TwoCopiesEnding>& info) {
                             return std::string(info.param.name);
                         });

// A start that fails for want of a sound device switches no video mode: a real monitor
// would blank twice for nothing. Its console lines and exit status are those of any such start.
TEST(FailedStart, WithoutSoundDeviceTakesNoScreen)
{
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}}));
    const std::string before = shownLayout(*x);
    const size_t linesBefore = kmsLines(*x).size();
    GameOptions o;
    o.soundDriver = "none_available";
    Game game(*x, o);
    ASSERT_EQ(1, game.waitExit(kStartTimeout)) << diagnostics(game);
    const std::string out = game.out();
    EXPECT_EQ(0u, out.rfind("Texture 0 BPP: 32\n", 0)) << diagnostics(game);
    EXPECT_TRUE(out.size() > 28 && out.compare(out.size() - 28, 28, "- Error creating buffers !!\n") == 0)
        << diagnostics(game);
    EXPECT_NE(std::string::npos, game.err().find("Kelvarine: no sound device could be opened (")) << diagnostics(game);
    EXPECT_FALSE(switchedSince(*x, linesBefore)) << "the failed start switched the video mode";
    EXPECT_TRUE(before == shownLayout(*x)) << brief(*x);
}

// After F1 has given the desktop back, the player sets another mode in the display's
// settings: Escape leaves it as the player set it, at 0,0.
TEST(PlayersOwnChange, IsKeptAfterEscape)
{
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike({{"DUMMY0", 1920, 1080, 0, 0, true}}));
    const std::string before = shownLayout(*x);
    Game game(*x, playing());
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {0, 0, 1024, 768})) << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", kStartTimeout)) << diagnostics(game);
    game.key("F1");
    ASSERT_TRUE(waitUntil([&] { return shownLayout(*x) == before; }, kInputTimeout))
        << "after F1 the desktop's mode is not back: " << brief(*x);
    ASSERT_TRUE(windowIs(game, "FREEGLUT", {20, 20, 800, 600})) << str(game.windowGeometry()) << diagnostics(game);

    ASSERT_EQ(0, x->run("xrandr --output DUMMY0 --mode 1280x1024_60"));
    const Monitor set{"DUMMY0", 1280, 1024, 0, 0, true};
    ASSERT_TRUE(waitUntil([&] { return currentMonitors(*x) == std::vector<Monitor>{set}; }, kInputTimeout))
        << describe(currentMonitors(*x));
    const std::string players = shownLayout(*x);

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    Game::settle(1500);
    EXPECT_TRUE(currentMonitors(*x) == std::vector<Monitor>{set}) << describe(currentMonitors(*x));
    EXPECT_TRUE(players == shownLayout(*x)) << "the player's layout was changed: " << brief(*x);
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
