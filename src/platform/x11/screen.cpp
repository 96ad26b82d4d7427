// Full screen: how the game takes it at start-up, on which monitor, and F1, carrying out the screen rules.
#include "platform/screen.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include "platform/keeper.h"
#include "platform/pointer_place.h"
#include "platform/x11/desktop_facts.h"
#include "platform/x11/display_layout.h"
#include "platform/x11/game_mode.h"
#include "world/window.h"

namespace {

// ---- Written by takeScreen and toggleFullScreen ----
ScreenTakeover returnTo = ScreenTakeover::kGameMode;  // how F1 takes full screen again
bool holdsVideoMode = false;                          // game mode's video mode is switched and its grabs held
bool windowManagerHolds = false;  // the window manager was asked for full screen and not yet to let go
int placeOnceLetGo = 0;           // 1 while the window manager lets go: the window is placed at reshape
ScreenArea letGoPlace;            // where it goes then

bool current(Display** display, Window* window)
{
    *display = glXGetCurrentDisplay();
    *window = glXGetCurrentDrawable();
    return *display != nullptr && *window != None;
}

// The monitor holding the game's window, or the whole screen.
ScreenArea monitorOfWindow(const ScreenArea& window)
{
    const std::vector<ScreenMonitor> monitors = readMonitors(glXGetCurrentDisplay());
    const int at = monitorOf(monitors, window);
    return at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{0, 0, window.width, window.height};
}

// Moves the window onto `monitor` so that a window manager's full screen covers that one.
void moveOnto(const ScreenArea& monitor)
{
    Display* display;
    Window window;
    if (current(&display, &window)) {
        XMoveWindow(display, window, monitor.x, monitor.y);
        XFlush(display);
    }
}

// Covers `monitor` exactly with the game's window, where no window manager does it.
void cover(const ScreenArea& monitor)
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

void askWindowManagerFullScreen(const ScreenArea& monitor, bool move)
{
    if (move) {
        moveOnto(monitor);
    }
    glutFullScreen();
    windowManagerHolds = true;
}

void placeWindow(const ScreenArea& place)
{
    glutReshapeWindow(place.width, place.height);
    glutPositionWindow(place.x, place.y);
}

}  // namespace

bool inGameMode()
{
    return glutGameModeGet(GLUT_GAME_MODE_ACTIVE) != 0;
}

void takeScreen()
{
    glutGameModeString("1024x768:24@72");
    Display* display = glXGetCurrentDisplay();
    DisplayFacts facts;
    facts.xwayland = isXwayland(display);
    facts.windowManager = windowManagerName(display);
    facts.windowManagerFullScreen = windowManagerDoesFullScreen(display);
    const std::vector<ScreenMonitor> monitors = readMonitors(display);
    facts.monitors = static_cast<int>(monitors.size());
    int pointerX = 0, pointerY = 0;
    pointerOnScreen(&pointerX, &pointerY);
    const int at = monitorAt(monitors, pointerX, pointerY);
    const ScreenArea monitor = at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{};

    returnTo = screenTakeover(facts);
    switch (returnTo) {
    case ScreenTakeover::kWindowManagerFullScreen:
        // A compositor puts the window on the output it chooses; an X window manager
        // covers the monitor the window is on.
        askWindowManagerFullScreen(monitor, !facts.xwayland && facts.monitors > 1);
        return;
    case ScreenTakeover::kCoverMonitor:
        cover(monitor);
        return;
    case ScreenTakeover::kGameMode:
        break;
    }
    const DisplayLayout desktop = display != nullptr ? readDisplayLayout(display) : DisplayLayout{};
    keeperBeforeModeSwitch();
    const int gameModeWindow = glutEnterGameMode();
    if (!inGameMode()) {
        // No such video mode: the game plays in its first window, and F1 takes full screen another way.
        keeperModeIsBack();
        returnTo = fullScreenWithoutGameMode(facts.windowManagerFullScreen);
        return;
    }
    holdsVideoMode = true;
    glutSetWindow(window);
    glutHideWindow();
    glutSetWindow(gameModeWindow);
    gameModeEntered(desktop);
}

void toggleFullScreen()
{
    const ScreenArea shown = {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                              glutGet(GLUT_WINDOW_HEIGHT)};
    const FullScreenPlan plan =
        fullScreenKey(screenStateNow(returnTo, holdsVideoMode, windowManagerHolds, shown, monitorOfWindow(shown)));
    keepScreenPlan(plan);

    placeOnceLetGo = 0;
    if (plan.releaseVideoMode) {
        // freeglut takes its game-mode window for full screen: its own window calls
        // would ask the window manager for full screen again, so the window is placed here.
        releaseVideoMode(plan.place);
        holdsVideoMode = false;
    } else if (plan.leaveWindowManagerFullScreen) {
        // A size asked for together with leaving full screen is answered by some window
        // managers (sway) with the full screen's size, which they then show only part of:
        // the window is asked for once the window manager has let go of it.
        glutLeaveFullScreen();
        windowManagerHolds = false;
        placeOnceLetGo = 1;
        letGoPlace = plan.place;
    } else if (plan.placeWindow) {
        placeWindow(plan.place);
    }
    if (plan.takeVideoMode) {
        takeVideoMode();
        holdsVideoMode = true;
    } else if (plan.askWindowManagerFullScreen) {
        askWindowManagerFullScreen(plan.place, true);
    } else if (plan.coverMonitor) {
        cover(plan.place);
    }
    glutPostRedisplay();
}

void screenReshaped()
{
    if (placeOnceLetGo == 1) {
        placeOnceLetGo = 0;
        placeWindow(letGoPlace);
    }
}
