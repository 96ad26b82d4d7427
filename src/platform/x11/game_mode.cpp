// Game mode's steps on X11: entering it, and through F1 the video mode and grabs let go and taken again on the one
// window freeglut made, each reporting whether it happened.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/screen_steps.h"
#include "platform/x11/display_layout.h"
#include "world/window.h"

namespace {

// ---- Written by enterGameMode, takeVideoMode and releaseVideoMode ----
DisplayLayout desktopLayout;                          // the layout game mode switched away from
bool desktopOwed = false;                             // a switch away from desktopLayout has not yet been seen undone
int gameWidth = 0, gameHeight = 0, gameDotClock = 0;  // the game's video mode, once switched

bool current(Display** display, Window* window)
{
    *display = glXGetCurrentDisplay();
    *window = glXGetCurrentDrawable();
    return *display != nullptr && *window != None;
}

// Window managers show _NET_WM_NAME before WM_NAME, which freeglut sets to its own
// name for the game-mode window.
void nameWindow(Display* display, Window window)
{
    const std::string title = "Kelvarine";
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

void waitMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Gives the game-mode window the size of the video mode (freeglut makes it as large as
// the desktop, and the monitor shows only its top-left part when the desktop is larger
// than the mode), names it for the window managers that will show it after F1, and
// remembers the game's video mode.
void gameModeEntered(Display* display, Window window)
{
    gameWidth = glutGameModeGet(GLUT_GAME_MODE_WIDTH);
    gameHeight = glutGameModeGet(GLUT_GAME_MODE_HEIGHT);
    gameDotClock = readDisplayLayout(display).dotClock;
    nameWindow(display, window);
    if (gameWidth > 0 && gameHeight > 0) {
        // Queued like freeglut's own sizing of the window, which the main loop
        // applies later and which would undo a change made here directly.
        glutReshapeWindow(gameWidth, gameHeight);
    }
}

}  // namespace

int enterGameMode()
{
    glutGameModeString("1024x768:24@72");
    if (Display* display = glXGetCurrentDisplay()) {
        keepLayoutBeforeSwitch(desktopLayout, desktopOwed, readDisplayLayout(display));
    }
    const int gameModeWindow = glutEnterGameMode();
    Display* display;
    Window gameWindow;
    if (gameModeWindow == 0 || glutGameModeGet(GLUT_GAME_MODE_ACTIVE) == 0 || !current(&display, &gameWindow)) {
        return 0;
    }
    gameModeEntered(display, gameWindow);
    glutSetWindow(window);
    glutHideWindow();
    glutSetWindow(gameModeWindow);
    return gameModeWindow;
}

bool releaseVideoMode()
{
    Display* display;
    Window window;
    if (!current(&display, &window) || !desktopOwed) {
        return !desktopOwed;
    }
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    // XF86VidMode's mode first, then each monitor's place, as the keeper would.
    desktopOwed = !restoreDisplayLayout(display, desktopLayout);
    return !desktopOwed;
}

void windowFromGameMode(const ScreenArea& place)
{
    Display* display;
    Window window;
    if (!current(&display, &window)) {
        return;
    }
    // An override-redirect window is no window manager's: unmapped, it may become one's.
    XUnmapWindow(display, window);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = False;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = place.x;
    hints.y = place.y;
    hints.width = place.width;
    hints.height = place.height;
    XSetWMNormalHints(display, window, &hints);
    XMoveResizeWindow(display, window, place.x, place.y, static_cast<unsigned>(place.width),
                      static_cast<unsigned>(place.height));
    XMapRaised(display, window);
    XSync(display, False);
    XWindowAttributes shown{};
    // Without a window manager the window is viewable at once and nobody else gives it the keys.
    if (XGetWindowAttributes(display, window, &shown) && shown.map_state == IsViewable) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    XFlush(display);
}

bool takeVideoMode()
{
    Display* display;
    Window window;
    if (!current(&display, &window)) {
        return false;
    }
    keepLayoutBeforeSwitch(desktopLayout, desktopOwed, readDisplayLayout(display));

    // Withdrawn, the window manager lets go of the window and gives it back to the root.
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XWithdrawWindow(display, window, screen);
    XSync(display, False);
    for (int i = 0; i < 50; ++i) {
        Window rootReturn = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        const bool known = XQueryTree(display, window, &rootReturn, &parent, &children, &count) != 0;
        if (children != nullptr) {
            XFree(children);
        }
        if (!known || parent == root) {
            break;
        }
        if (i == 49) {
            XReparentWindow(display, window, root, 0, 0);
        }
        waitMs(10);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(gameWidth), static_cast<unsigned>(gameHeight));
    XMapRaised(display, window);
    if (!switchVideoMode(display, gameWidth, gameHeight, gameDotClock, 0, 0)) {
        return false;
    }
    XSync(display, False);
    // As game mode first did: the pointer kept in the window and the keys taken, once
    // the window is viewable.
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | PointerMotionMask;
    bool pointerHeld = false;
    for (int i = 0; i < 100 && !pointerHeld; ++i) {
        pointerHeld = XGrabPointer(display, window, True, events, GrabModeAsync, GrabModeAsync, window, None,
                                   CurrentTime) == GrabSuccess;
        if (!pointerHeld) {
            waitMs(20);
        }
    }
    XWindowAttributes shown{};
    if (XGetWindowAttributes(display, window, &shown) && shown.map_state == IsViewable) {
        XSetInputFocus(display, window, RevertToNone, CurrentTime);
    }
    const bool keysHeld =
        XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    XFlush(display);
    return pointerHeld && keysHeld;
}
