// How the game takes the whole screen: game mode where the X server switches modes,
// the window manager's full screen on a Wayland compositor's X server.
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

TEST(ScreenTakeoverOnOneMonitor, GameModeOnlyWhereTheXServerReallySwitchesModes)
{
    const struct {
        bool xwayland;
        const char* windowManager;
        ScreenTakeover way;
    } cases[] = {
        {false, "", ScreenTakeover::kGameMode},         // Xorg, Xvfb, no window manager
        {false, "Openbox", ScreenTakeover::kGameMode},  // Xorg under an X window manager
        {false, "i3", ScreenTakeover::kGameMode},
        {false, "KWin", ScreenTakeover::kGameMode},
        {true, "", ScreenTakeover::kWindowManagerFullScreen},  // any compositor's Xwayland
        {true, "KWin", ScreenTakeover::kWindowManagerFullScreen},
        {true, "wlroots wm", ScreenTakeover::kWindowManagerFullScreen},
        {true, "GNOME Shell", ScreenTakeover::kWindowManagerFullScreen},
        // weston's window manager aborts on the game-mode window's full-screen request,
        // even on an Xwayland that does not announce itself.
        {false, "Weston WM", ScreenTakeover::kWindowManagerFullScreen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenTakeover(c.xwayland, c.windowManager), c.way)
            << (c.xwayland ? "Xwayland, " : "X, ") << "'" << c.windowManager << "'";
    }
}

}  // namespace
