// Full screen on Windows: game mode's real mode switch on a desktop with one monitor, Windows' borderless full
// screen on the monitor the game is on elsewhere, and F1 between full screen and a window, carrying out the
// same screen rules as on X11.
#include "platform/screen.h"

#include <GL/freeglut.h>
#include <windows.h>

#include <vector>

#include "platform/keeper.h"
#include "platform/windows/windows_rules.h"
#include "world/window.h"

namespace {

// Windows offers 32-bit modes only: a request for 24 bits is refused and freeglut then makes
// no game-mode window at all. The 32-bit mode carries the same 24 bits of colour.
const char* const kGameModeString = "1024x768:32@72";

// ---- Written by takeScreen and toggleFullScreen ----
ScreenTakeover returnTo = ScreenTakeover::kGameMode;  // how F1 takes full screen again
bool holdsVideoMode = false;                          // game mode's video mode is switched
bool fullScreenHeld = false;    // the window is in freeglut's full screen (borderless, over its monitor)
DEVMODEW gameVideoMode{};       // the mode game mode switched to
int gameModeId = 0;             // game mode's GLUT window, once entered
HWND gameModeHandle = nullptr;  // and its Windows window
bool away = false;              // game mode let go while another program is active
HHOOK activationHook = nullptr;

HWND currentWindow()
{
    const HDC context = wglGetCurrentDC();
    return context != nullptr ? WindowFromDC(context) : nullptr;
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<ScreenMonitor>*>(list)->push_back(
            {{r.left, r.top, r.right - r.left, r.bottom - r.top}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

std::vector<ScreenMonitor> readMonitors()
{
    std::vector<ScreenMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

ScreenArea monitorOfWindow(const ScreenArea& window)
{
    const std::vector<ScreenMonitor> monitors = readMonitors();
    const int at = monitorOf(monitors, window);
    return at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{0, 0, window.width, window.height};
}

// Windows' full screen for a game that does not switch the mode: freeglut takes the
// window's frame away and covers the monitor the window is on, so the window goes there first.
void fullScreenOn(const ScreenArea& monitor)
{
    const HWND window = currentWindow();
    if (window != nullptr) {
        SetWindowPos(window, nullptr, monitor.x, monitor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    glutFullScreen();
    fullScreenHeld = true;
}

void placeWindow(const ScreenArea& place)
{
    glutReshapeWindow(place.width, place.height);
    glutPositionWindow(place.x, place.y);
}

// The game-mode window as an ordinary window, framed, with its inside `place.width` x
// `place.height` and its frame's corner at (place.x, place.y), or borderless and on top
// over `place` exactly.
void restyle(const ScreenArea& place, bool framed)
{
    const HWND window = currentWindow();
    if (window == nullptr) {
        return;
    }
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_POPUP | WS_OVERLAPPEDWINDOW);
    style |= (framed ? WS_OVERLAPPEDWINDOW : WS_POPUP) | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongPtrW(window, GWL_STYLE, style);
    RECT outer{0, 0, place.width, place.height};
    if (framed) {
        AdjustWindowRectEx(&outer, static_cast<DWORD>(style), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    }
    SetWindowPos(window, framed ? HWND_NOTOPMOST : HWND_TOPMOST, place.x, place.y, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    if (!framed) {
        SetForegroundWindow(window);
    }
}

// The desktop's own mode back (the one in the registry), and the game-mode window an
// ordinary window at `place`.
void releaseVideoMode(const ScreenArea& place)
{
    ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    restyle(place, true);
}

// Game mode's video mode again, the window over all of it. Like game mode's first switch
// (CDS_FULLSCREEN), Windows puts the desktop's mode back when the game ends, however it ends.
void takeVideoMode()
{
    keeperBeforeModeSwitch();
    ChangeDisplaySettingsExW(nullptr, &gameVideoMode, nullptr, CDS_FULLSCREEN, nullptr);
    DEVMODEW now{};
    now.dmSize = sizeof now;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &now);
    restyle({0, 0, static_cast<int>(now.dmPelsWidth), static_cast<int>(now.dmPelsHeight)}, false);
}

bool gameIsActive()
{
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    return foreground != nullptr && GetWindowThreadProcessId(foreground, &process) != 0 &&
           process == GetCurrentProcessId();
}

// Another program active: the desktop's mode back and the game's window behind every other;
// the game again: its mode and full screen on top.
// Carried out from GLUT's loop, not inside the activation's own messages.
void followActivation(int)
{
    switch (gameModeOnActivation(gameIsActive(), holdsVideoMode, away)) {
    case AwayChange::kLetGo:
        // Below every other window, and so no longer on top of them all.
        SetWindowPos(gameModeHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
        holdsVideoMode = false;
        away = true;
        break;
    case AwayChange::kTakeBack:
        glutSetWindow(gameModeId);
        takeVideoMode();
        holdsVideoMode = true;
        away = false;
        break;
    case AwayChange::kNone:
        break;
    }
}

LRESULT CALLBACK watchActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_ACTIVATEAPP) {
        glutTimerFunc(0, followActivation, 0);
    }
    return CallNextHookEx(activationHook, code, wParam, lParam);
}

}  // namespace

bool inGameMode()
{
    return glutGameModeGet(GLUT_GAME_MODE_ACTIVE) != 0;
}

void takeScreen()
{
    glutGameModeString(kGameModeString);
    DisplayFacts facts;
    // Windows itself makes a window full screen on request (freeglut's glutFullScreen).
    facts.windowManagerFullScreen = true;
    const std::vector<ScreenMonitor> monitors = readMonitors();
    facts.monitors = static_cast<int>(monitors.size());
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    const int at = monitorAt(monitors, pointer.x, pointer.y);
    const ScreenArea monitor = at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{};

    returnTo = screenTakeover(facts);
    if (returnTo != ScreenTakeover::kGameMode) {
        fullScreenOn(monitor);
        return;
    }
    // The keeper puts the desktop's mode back should the game end before it has.
    keeperBeforeModeSwitch();
    const int gameModeWindow = glutEnterGameMode();
    if (!inGameMode()) {
        // No such video mode: the game plays in its first window, and F1 takes full screen another way.
        returnTo = fullScreenWithoutGameMode(facts.windowManagerFullScreen);
        return;
    }
    holdsVideoMode = true;
    gameVideoMode.dmSize = sizeof gameVideoMode;
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &gameVideoMode);
    gameVideoMode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
    // The taskbar and Alt-Tab show the game-mode window by its title, freeglut's own otherwise.
    glutSetWindowTitle("Kelvarine");
    gameModeId = gameModeWindow;
    gameModeHandle = currentWindow();
    activationHook = SetWindowsHookExW(WH_CALLWNDPROC, watchActivation, nullptr, GetCurrentThreadId());
    glutSetWindow(window);
    glutHideWindow();
    glutSetWindow(gameModeWindow);
}

void toggleFullScreen()
{
    const ScreenArea shown = {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                              glutGet(GLUT_WINDOW_HEIGHT)};
    const FullScreenPlan plan =
        fullScreenKey(screenStateNow(returnTo, holdsVideoMode, fullScreenHeld, shown, monitorOfWindow(shown)));
    keepScreenPlan(plan);

    if (plan.releaseVideoMode) {
        releaseVideoMode(plan.place);
        holdsVideoMode = false;
    } else if (plan.leaveWindowManagerFullScreen) {
        // freeglut gives the window back its frame, and the place asked for together with
        // leaving rather than its place from before full screen. Asked for later, at the
        // reshape leaving causes, the place would make freeglut leave full screen a second
        // time, which takes it again.
        glutLeaveFullScreen();
        fullScreenHeld = false;
        placeWindow(plan.place);
    } else if (plan.placeWindow) {
        placeWindow(plan.place);
    }
    if (plan.takeVideoMode) {
        takeVideoMode();
        holdsVideoMode = true;
    } else if (plan.askWindowManagerFullScreen || plan.coverMonitor) {
        fullScreenOn(plan.place);
    }
    glutPostRedisplay();
}

void screenReshaped()
{
    // Windows places the window as it leaves full screen: nothing is left for the reshape.
}
