// The rules for taking the screen and for F1: which way, which monitor, which window.
#include "platform/screen_rules.h"

#include <algorithm>

#include "world/window.h"

ScreenTakeover screenTakeover(bool xwayland, const std::string& windowManager)
{
    // Only the X server's kind and the window manager's name decide here; the number of monitors
    // is weighed by the overload below.
    if (xwayland || windowManager == "Weston WM") {
        return ScreenTakeover::kWindowManagerFullScreen;
    }
    return ScreenTakeover::kGameMode;
}

ScreenTakeover screenTakeover(const DisplayFacts& display)
{
    const ScreenTakeover way = screenTakeover(display.xwayland, display.windowManager);
    // Example: monitors 2, xwayland false, windowManagerFullScreen true: the first rule gives
    // kGameMode, and with more than one monitor the answer becomes kWindowManagerFullScreen. A
    // count of 0 or 1 keeps game mode.
    if (way != ScreenTakeover::kGameMode || display.monitors <= 1) {
        return way;
    }
    return fullScreenWithoutGameMode(display.windowManagerFullScreen);
}

ScreenTakeover fullScreenWithoutGameMode(bool windowManagerFullScreen)
{
    return windowManagerFullScreen ? ScreenTakeover::kWindowManagerFullScreen : ScreenTakeover::kCoverMonitor;
}

namespace {

bool holds(const ScreenArea& area, int x, int y)
{
    // Right and bottom edges are outside, so a point on the border of two side-by-side monitors
    // belongs to only one. Example: area x 0, width 1920: x 1920 is not held.
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

long overlap(const ScreenArea& a, const ScreenArea& b)
{
    // Example: a {0,0,1920,1080}, b {1800,100,800,600}: w = 1920-1800 = 120, h = 700-100 = 600,
    // overlap 72000. A zero or negative side gives 0.
    const long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

int primaryOrFirst(const std::vector<ScreenMonitor>& monitors)
{
    // The first primary monitor in list order wins; with none marked, index 0; an empty list gives
    // -1.
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary) {
            return static_cast<int>(i);
        }
    }
    return monitors.empty() ? -1 : 0;
}

}  // namespace

int monitorAt(const std::vector<ScreenMonitor>& monitors, int x, int y)
{
    // Monitors are tried in list order, so where areas overlap, the earlier one wins.
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (holds(monitors[i].area, x, y)) {
            return static_cast<int>(i);
        }
    }
    return primaryOrFirst(monitors);
}

int monitorOf(const std::vector<ScreenMonitor>& monitors, const ScreenArea& window)
{
    // Integer halves: window {1800,100,800,600} has its centre at (2200,400).
    const int centreX = window.x + window.width / 2, centreY = window.y + window.height / 2;
    int best = -1;
    long bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (holds(monitors[i].area, centreX, centreY)) {
            return static_cast<int>(i);
        }
        const long o = overlap(monitors[i].area, window);
        // Only a strictly larger overlap replaces the best, so a tie keeps the earlier monitor and
        // a window touching no monitor leaves best at -1.
        if (o > bestOverlap) {
            best = static_cast<int>(i);
            bestOverlap = o;
        }
    }
    return best >= 0 ? best : primaryOrFirst(monitors);
}

FullScreenPlan fullScreenKey(const ScreenState& state)
{
    FullScreenPlan plan;
    // The saved window starts as it was, so going from full screen to a window keeps those values
    // for next time.
    plan.window_xpos = state.window_xpos;
    plan.window_ypos = state.window_ypos;
    plan.window_xsize = state.window_xsize;
    plan.window_ysize = state.window_ysize;
    if (state.fullscreen == 0) {
        // Back to full screen, on the monitor the window is on now.
        plan.fullscreen = 1;
        // The saved place is kept from the monitor's corner: a window at (2000,150) on a monitor
        // at (1920,0) saves (80,150).
        plan.window_xpos = state.window.x - state.monitor.x;
        plan.window_ypos = state.window.y - state.monitor.y;
        plan.window_xsize = state.window.width;
        plan.window_ysize = state.window.height;
        plan.place = state.monitor;
        switch (state.returnTo) {
        case ScreenTakeover::kGameMode:
            plan.takeVideoMode = true;
            break;
        case ScreenTakeover::kWindowManagerFullScreen:
            plan.askWindowManagerFullScreen = true;
            break;
        case ScreenTakeover::kCoverMonitor:
            plan.coverMonitor = true;
            break;
        }
        return plan;
    }
    // To the saved window, at its place on the monitor the game is on.
    plan.fullscreen = 0;
    // Example: monitor at (1920,0), saved (20,20) 800x600: place becomes (1940,20,800,600).
    plan.place = {state.monitor.x + state.window_xpos, state.monitor.y + state.window_ypos, state.window_xsize,
                  state.window_ysize};
    plan.releaseVideoMode = state.holdsVideoMode;
    // At most one of the two releases is set: a held video mode is released and the window manager
    // is not asked to let go.
    plan.leaveWindowManagerFullScreen = !state.holdsVideoMode && state.windowManagerFullScreen;
    plan.placeWindow = true;
    return plan;
}

ScreenState screenStateNow(ScreenTakeover returnTo, bool holdsVideoMode, bool windowManagerFullScreen,
                           const ScreenArea& window, const ScreenArea& monitor)
{
    ScreenState state;
    // The F1 variables come from the world's globals; only the hold and the areas come from the
    // caller.
    state.fullscreen = fullscreen;
    state.returnTo = returnTo;
    state.holdsVideoMode = holdsVideoMode;
    state.windowManagerFullScreen = windowManagerFullScreen;
    state.window_xpos = window_xpos;
    state.window_ypos = window_ypos;
    state.window_xsize = window_xsize;
    state.window_ysize = window_ysize;
    state.window = window;
    state.monitor = monitor;
    return state;
}

void keepScreenPlan(const FullScreenPlan& plan)
{
    // Written back so the next screenStateNow, and so the next F1, reads what this plan left.
    fullscreen = plan.fullscreen;
    window_xpos = plan.window_xpos;
    window_ypos = plan.window_ypos;
    window_xsize = plan.window_xsize;
    window_ysize = plan.window_ysize;
}

ScreenHold holdAfter(const ScreenHold& before, const FullScreenPlan& plan, const StepsDone& done)
{
    // Fields the plan does not touch, returnTo and away among them, carry over unchanged.
    ScreenHold after = before;
    if (plan.releaseVideoMode) {
        after.holdsVideoMode = false;
    }
    if (plan.takeVideoMode) {
        // Checked after the release, so were both set, the take's result would decide.
        after.holdsVideoMode = done.videoModeTaken;
    }
    if (plan.leaveWindowManagerFullScreen) {
        after.windowManagerFullScreen = false;
    }
    if (plan.askWindowManagerFullScreen) {
        after.windowManagerFullScreen = true;
    }
    return after;
}

FullScreenPlan afterFailedTake(const ScreenState& state)
{
    FullScreenPlan plan;
    plan.fullscreen = 0;
    plan.window_xpos = state.window_xpos;
    plan.window_ypos = state.window_ypos;
    plan.window_xsize = state.window_xsize;
    plan.window_ysize = state.window_ysize;
    plan.releaseVideoMode = true;
    plan.placeWindow = true;
    // From a window the game stays exactly where it is and the world's variables stay as they
    // were; from full screen it goes to the saved window on its monitor.
    plan.place = state.fullscreen == 0
                     ? state.window
                     : ScreenArea{state.monitor.x + state.window_xpos, state.monitor.y + state.window_ypos,
                                  state.window_xsize, state.window_ysize};
    return plan;
}

bool tellKeeperModeIsBack(const FullScreenPlan& plan, const StepsDone& done)
{
    // A release whose fresh read did not show the desktop keeps the keeper holding what to put
    // back at the end.
    return plan.releaseVideoMode && done.desktopModeBack;
}
