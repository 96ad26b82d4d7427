// How the game takes the screen on displays of one and of several monitors, which monitor it takes, and what F1
// does from each way of holding full screen.
#include <gtest/gtest.h>

#include "platform/screen_rules.h"
#include "world/window.h"

namespace {

std::string str(const ScreenArea& a)
{
    return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) + "+" +
           std::to_string(a.y);
}

TEST(ScreenTakeover, SeveralMonitorsNeverGetGameModeButOneCoveredAtItsOwnSize)
{
    const struct {
        bool xwayland;
        const char* windowManager;
        bool windowManagerFullScreen;
        int monitors;
        ScreenTakeover way;
    } cases[] = {
        {false, "", false, 1, ScreenTakeover::kGameMode},  // one monitor keeps game mode
        {false, "Openbox", true, 1, ScreenTakeover::kGameMode},
        {false, "", false, 2, ScreenTakeover::kCoverMonitor},  // no window manager to ask
        {false, "Openbox", true, 2, ScreenTakeover::kWindowManagerFullScreen},
        {false, "i3", true, 3, ScreenTakeover::kWindowManagerFullScreen},
        {false, "twm", false, 2, ScreenTakeover::kCoverMonitor},  // a window manager without EWMH full screen
        {true, "KWin", true, 2, ScreenTakeover::kWindowManagerFullScreen},
        {true, "", false, 1, ScreenTakeover::kWindowManagerFullScreen},
        {false, "Weston WM", true, 1, ScreenTakeover::kWindowManagerFullScreen},
    };
    for (const auto& c : cases) {
        DisplayFacts facts;
        facts.xwayland = c.xwayland;
        facts.windowManager = c.windowManager;
        facts.windowManagerFullScreen = c.windowManagerFullScreen;
        facts.monitors = c.monitors;
        EXPECT_EQ(screenTakeover(facts), c.way)
            << (c.xwayland ? "Xwayland, " : "X, ") << "'" << c.windowManager << "', " << c.monitors << " monitors";
    }
    EXPECT_EQ(fullScreenWithoutGameMode(true), ScreenTakeover::kWindowManagerFullScreen);
    EXPECT_EQ(fullScreenWithoutGameMode(false), ScreenTakeover::kCoverMonitor);
}

// A 1280x1024 monitor left of a primary 1920x1080 one, and a third stacked below the primary.
const std::vector<ScreenMonitor> kMonitors = {
    {{0, 0, 1280, 1024}, false},
    {{1280, 0, 1920, 1080}, true},
    {{1280, 1080, 1920, 1080}, false},
};

TEST(GameMonitor, IsTheOneUnderThePointerElseThePrimary)
{
    EXPECT_EQ(0, monitorAt(kMonitors, 0, 0));
    EXPECT_EQ(0, monitorAt(kMonitors, 1279, 1023));
    EXPECT_EQ(1, monitorAt(kMonitors, 1280, 0));
    EXPECT_EQ(2, monitorAt(kMonitors, 1500, 1080));
    EXPECT_EQ(1, monitorAt(kMonitors, 100, 1100)) << "below the small monitor, on none: the primary";
    EXPECT_EQ(0, monitorAt({{{0, 0, 800, 600}, false}, {{800, 0, 800, 600}, false}}, -5, -5))
        << "no primary: the first";
    EXPECT_EQ(-1, monitorAt({}, 0, 0));
}

TEST(GameMonitor, OfAWindowIsTheOneHoldingItsCentreElseTheMostOverlapped)
{
    EXPECT_EQ(1, monitorOf(kMonitors, {1300, 20, 800, 600}));
    EXPECT_EQ(1, monitorOf(kMonitors, {900, 20, 800, 600}))
        << "most of it on the left one, its centre (x 1300) on the primary";
    EXPECT_EQ(1, monitorOf(kMonitors, {1000, 20, 800, 600})) << "centre at x 1400";
    EXPECT_EQ(2, monitorOf(kMonitors, {1280, 1080, 1920, 1080})) << "covering the monitor itself";
    EXPECT_EQ(0, monitorOf(kMonitors, {-700, 1000, 800, 100})) << "centre off every monitor";
    EXPECT_EQ(1, monitorOf(kMonitors, {-900, -900, 10, 10})) << "on no monitor at all: the primary";
}

ScreenState windowedAt(const ScreenArea& window, const ScreenArea& monitor, ScreenTakeover returnTo)
{
    ScreenState s;
    s.fullscreen = 0;
    s.returnTo = returnTo;
    s.window = window;
    s.monitor = monitor;
    return s;
}

TEST(FullScreenKey, FromAWindowReturnsToTheWayTheGameStartedOnTheWindowsMonitorSavingItsPlaceThere)
{
    const ScreenArea second{1920, 0, 1280, 1024};
    const struct {
        ScreenTakeover returnTo;
        bool takeVideoMode, askWindowManager, cover;
    } ways[] = {
        {ScreenTakeover::kGameMode, true, false, false},
        {ScreenTakeover::kWindowManagerFullScreen, false, true, false},
        {ScreenTakeover::kCoverMonitor, false, false, true},
    };
    for (const auto& w : ways) {
        const FullScreenPlan plan = fullScreenKey(windowedAt({1950, 40, 640, 480}, second, w.returnTo));
        EXPECT_EQ(1, plan.fullscreen);
        EXPECT_EQ(w.takeVideoMode, plan.takeVideoMode);
        EXPECT_EQ(w.askWindowManager, plan.askWindowManagerFullScreen);
        EXPECT_EQ(w.cover, plan.coverMonitor);
        EXPECT_FALSE(plan.releaseVideoMode || plan.leaveWindowManagerFullScreen || plan.placeWindow);
        EXPECT_EQ(str(second), str(plan.place));
        // The place is kept from the monitor's corner, so F1 puts it back on this monitor.
        EXPECT_EQ(30, plan.window_xpos);
        EXPECT_EQ(40, plan.window_ypos);
        EXPECT_EQ(640, plan.window_xsize);
        EXPECT_EQ(480, plan.window_ysize);
    }
}

TEST(FullScreenKey, FromFullScreenGivesTheSavedWindowOnTheGamesMonitorLettingGoOfWhatHoldsIt)
{
    const ScreenArea second{1920, 0, 1280, 1024};
    const struct {
        const char* name;
        bool holdsVideoMode, windowManagerHolds;
        bool release, leaveWindowManager;
    } holders[] = {
        {"game mode", true, false, true, false},
        {"window manager", false, true, false, true},
        {"the game itself, or the start window", false, false, false, false},
    };
    for (const auto& h : holders) {
        ScreenState s;  // the world's start values: full screen, 800x600 at (20, 20)
        s.holdsVideoMode = h.holdsVideoMode;
        s.windowManagerFullScreen = h.windowManagerHolds;
        s.window = second;
        s.monitor = second;
        const FullScreenPlan plan = fullScreenKey(s);
        EXPECT_EQ(0, plan.fullscreen) << h.name;
        EXPECT_EQ(h.release, plan.releaseVideoMode) << h.name;
        EXPECT_EQ(h.leaveWindowManager, plan.leaveWindowManagerFullScreen) << h.name;
        EXPECT_TRUE(plan.placeWindow) << h.name;
        EXPECT_FALSE(plan.takeVideoMode || plan.askWindowManagerFullScreen || plan.coverMonitor) << h.name;
        EXPECT_EQ("800x600+1940+20", str(plan.place)) << h.name;
        EXPECT_EQ(20, plan.window_xpos);
        EXPECT_EQ(600, plan.window_ysize);
    }
}

TEST(FullScreenKey, TwiceOnOneMonitorAtTheOriginKeepsTheWindowsPlaceAndSize)
{
    ScreenState s;
    s.returnTo = ScreenTakeover::kGameMode;
    s.holdsVideoMode = true;
    s.window = {0, 0, 1024, 768};
    s.monitor = {0, 0, 1024, 768};
    const FullScreenPlan out = fullScreenKey(s);
    EXPECT_EQ("800x600+20+20", str(out.place));

    // The player moves and resizes the window, then F1 again, then F1: the saved place
    // goes through the world's F1 variables, as the platform keeps it between presses.
    const int saved[] = {fullscreen, window_xpos, window_ypos, window_xsize, window_ysize};
    ScreenState windowed = windowedAt({100, 50, 700, 500}, {0, 0, 1920, 1080}, ScreenTakeover::kGameMode);
    const FullScreenPlan in = fullScreenKey(windowed);
    keepScreenPlan(in);
    EXPECT_EQ(1, fullscreen);
    const ScreenState back =
        screenStateNow(ScreenTakeover::kGameMode, in.takeVideoMode, false, {0, 0, 1024, 768}, {0, 0, 1024, 768});
    EXPECT_EQ("700x500+100+50", str(fullScreenKey(back).place));
    fullscreen = saved[0];
    window_xpos = saved[1];
    window_ypos = saved[2];
    window_xsize = saved[3];
    window_ysize = saved[4];
}

// What F1 keeps once its steps have run: a video mode counts as held only where the switch and
// its grabs happened, the keeper hears "back" only from a fresh read, and a failed take leaves a
// window that the next F1 takes full screen from again, with no release of a mode never taken.
TEST(FullScreenKey, KeepsWhatTheStepsReallyDid)
{
    const ScreenArea monitor{0, 0, 1920, 1080};
    ScreenState inGameMode;
    inGameMode.holdsVideoMode = true;
    inGameMode.window = {0, 0, 1024, 768};
    inGameMode.monitor = monitor;
    const ScreenState windowed = windowedAt({100, 50, 700, 500}, monitor, ScreenTakeover::kGameMode);
    ScreenHold held;
    held.holdsVideoMode = true;
    const ScreenHold notHeld;

    const struct {
        const char* what;
        ScreenState state;
        ScreenHold hold;
        StepsDone done;
        bool holdsAfter, tellKeeper;
    } cases[] = {
        {"F1 out, the desktop's mode back", inGameMode, held, {false, true}, false, true},
        {"F1 out, the desktop's mode not back", inGameMode, held, {false, false}, false, false},
        {"F1 in, the mode taken", windowed, notHeld, {true, false}, true, false},
        {"F1 in, the switch or its grabs failed", windowed, notHeld, {false, false}, false, false},
    };
    for (const auto& c : cases) {
        const FullScreenPlan plan = fullScreenKey(c.state);
        EXPECT_EQ(c.holdsAfter, holdAfter(c.hold, plan, c.done).holdsVideoMode) << c.what;
        EXPECT_EQ(c.tellKeeper, tellKeeperModeIsBack(plan, c.done)) << c.what;
    }

    // The take failed: the window the game was, where it was, and whatever was taken let go.
    const FullScreenPlan failed = afterFailedTake(windowed);
    EXPECT_EQ(0, failed.fullscreen);
    EXPECT_TRUE(failed.releaseVideoMode && failed.placeWindow);
    EXPECT_FALSE(failed.takeVideoMode || failed.askWindowManagerFullScreen || failed.coverMonitor);
    EXPECT_EQ("700x500+100+50", str(failed.place));
    EXPECT_EQ(20, failed.window_xpos) << "the saved window's place is the one from before";
    EXPECT_EQ(800, failed.window_xsize);
    EXPECT_TRUE(tellKeeperModeIsBack(failed, {false, true})) << "a take undone and seen undone";
    EXPECT_FALSE(tellKeeperModeIsBack(failed, {false, false})) << "the keeper keeps what it was given";

    // The next F1 from there asks for the mode again and releases nothing never taken.
    ScreenState next = windowed;
    next.holdsVideoMode = holdAfter(notHeld, failed, {false, true}).holdsVideoMode;
    const FullScreenPlan again = fullScreenKey(next);
    EXPECT_TRUE(again.takeVideoMode);
    EXPECT_FALSE(again.releaseVideoMode);

    // Back from another program, the mode could not be taken again: the saved window on the game's monitor.
    ScreenState returning = inGameMode;
    returning.holdsVideoMode = false;
    returning.monitor = {1920, 0, 1280, 1024};
    EXPECT_EQ("800x600+1940+20", str(afterFailedTake(returning).place));
    EXPECT_EQ(0, afterFailedTake(returning).fullscreen);
}

TEST(FullScreenKey, HoldsTheWindowManagersFullScreenFromTheAskToTheLeave)
{
    ScreenHold hold;
    hold.returnTo = ScreenTakeover::kWindowManagerFullScreen;
    ScreenState windowed = windowedAt({100, 50, 700, 500}, {0, 0, 1920, 1080}, hold.returnTo);
    hold = holdAfter(hold, fullScreenKey(windowed), {});
    EXPECT_TRUE(hold.windowManagerFullScreen);
    EXPECT_FALSE(hold.holdsVideoMode);
    ScreenState full;
    full.windowManagerFullScreen = true;
    full.window = full.monitor = {0, 0, 1920, 1080};
    hold = holdAfter(hold, fullScreenKey(full), {});
    EXPECT_FALSE(hold.windowManagerFullScreen);
    EXPECT_EQ(ScreenTakeover::kWindowManagerFullScreen, hold.returnTo);
}

}  // namespace
