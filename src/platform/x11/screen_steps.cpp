// The screen's steps on X11 that need no mode switch: what the desktop says, its monitors, the window manager's full
// screen and the game's own cover of a monitor (game mode's steps are in game_mode.cpp).
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "platform/screen_steps.h"
#include "platform/x11/desktop_facts.h"
#include "platform/x11/display_layout.h"

namespace {

bool current(Display** display, Window* window)
{
    *display = glXGetCurrentDisplay();
    *window = glXGetCurrentDrawable();
    return *display != nullptr && *window != None;
}

}  // namespace

DisplayFacts readDisplayFacts()
{
    Display* display = glXGetCurrentDisplay();
    DisplayFacts facts;
    facts.xwayland = isXwayland(display);
    facts.windowManager = windowManagerName(display);
    facts.windowManagerFullScreen = windowManagerDoesFullScreen(display);
    return facts;
}

std::vector<ScreenMonitor> readScreenMonitors()
{
    return readMonitors(glXGetCurrentDisplay());
}

void askWindowManagerFullScreen(const ScreenArea& monitor, bool moveFirst)
{
    Display* display;
    Window window;
    // Moved onto the monitor first, so that the window manager's full screen covers that one.
    if (moveFirst && current(&display, &window)) {
        XMoveWindow(display, window, monitor.x, monitor.y);
        XFlush(display);
    }
    glutFullScreen();
}

bool leaveWindowManagerFullScreen()
{
    // A size asked for together with leaving full screen is answered by some window
    // managers (sway) with the full screen's size, which they then show only part of:
    // the window is asked for once the window manager has let go of it.
    glutLeaveFullScreen();
    return true;
}

void coverMonitor(const ScreenArea& monitor)
{
    Display* display;
    Window window;
    if (!current(&display, &window)) {
        return;
    }
    XMoveResizeWindow(display, window, monitor.x, monitor.y, static_cast<unsigned>(monitor.width),
                      static_cast<unsigned>(monitor.height));
    XRaiseWindow(display, window);
    XWindowAttributes shown{};
    if (XGetWindowAttributes(display, window, &shown) && shown.map_state == IsViewable) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    XFlush(display);
}

void placeWindow(const ScreenArea& place)
{
    glutReshapeWindow(place.width, place.height);
    glutPositionWindow(place.x, place.y);
}
