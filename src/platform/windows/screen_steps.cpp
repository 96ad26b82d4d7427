// The screen's steps on Windows: game mode's real mode switch, given back and taken again, Windows' borderless full
// screen on the monitor the game is on, and the watch that lets game mode go while another program is active.
#include <GL/freeglut.h>
#include <windows.h>

#include <vector>

#include "platform/screen_steps.h"
#include "platform/windows/display_mode.h"
#include "platform/windows/windows_rules.h"
#include "world/window.h"

namespace {

// Windows offers 32-bit modes only: a request for 24 bits is refused and freeglut then makes
// no game-mode window at all. The 32-bit mode carries the same 24 bits of colour.
const char* const kGameModeString = "1024x768:32@72";

// ---- Written by enterGameMode, takeVideoMode and releaseVideoMode ----
bool modeSwitched = false;  // the game switched the mode and has not yet seen the desktop's back

// ---- Written by enterGameMode ----
DEVMODEW gameVideoMode{};       // the mode game mode switched to
int gameModeId = 0;             // game mode's GLUT window, once entered
HWND gameModeHandle = nullptr;  // and its Windows window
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

bool gameIsActive()
{
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    return foreground != nullptr && GetWindowThreadProcessId(foreground, &process) != 0 &&
           process == GetCurrentProcessId();
}

// Another program active: the game's window behind every other and the desktop's mode back;
// the game again: its mode and full screen on top. The screen executor keeps what is held.
// Carried out from GLUT's loop, not inside the activation's own messages.
void followActivation(int)
{
    switch (gameModeOnActivation(gameIsActive(), screenHoldsVideoMode(), screenAwayFromGameMode())) {
    case AwayChange::kLetGo:
        // Below every other window, and so no longer on top of them all.
        SetWindowPos(gameModeHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        screenLetGoWhileAway();
        break;
    case AwayChange::kTakeBack:
        glutSetWindow(gameModeId);
        screenTakeBackOnReturn();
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

DisplayFacts readDisplayFacts()
{
    DisplayFacts facts;
    // Windows itself makes a window full screen on request (freeglut's glutFullScreen).
    facts.windowManagerFullScreen = true;
    return facts;
}

std::vector<ScreenMonitor> readScreenMonitors()
{
    std::vector<ScreenMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

int enterGameMode()
{
    glutGameModeString(kGameModeString);
    const int gameModeWindow = glutEnterGameMode();
    if (gameModeWindow == 0 || glutGameModeGet(GLUT_GAME_MODE_ACTIVE) == 0) {
        return 0;
    }
    modeSwitched = true;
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
    return gameModeWindow;
}

// Like game mode's first switch (CDS_FULLSCREEN), Windows puts the desktop's mode back when the
// game ends, however it ends. Taken when Windows says so or the mode shown is the game's.
bool takeVideoMode()
{
    modeSwitched = true;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &gameVideoMode, nullptr, CDS_FULLSCREEN, nullptr);
    const VideoMode now = shownVideoMode();
    if (result != DISP_CHANGE_SUCCESSFUL &&
        (now.width != gameVideoMode.dmPelsWidth || now.height != gameVideoMode.dmPelsHeight)) {
        return false;
    }
    restyle({0, 0, static_cast<int>(now.width), static_cast<int>(now.height)}, false);
    return true;
}

// The desktop's own mode is the registry's: put back where another is shown. Nothing to do
// where the game switched nothing (game mode could not be entered).
bool releaseVideoMode()
{
    if (!modeSwitched) {
        return true;
    }
    if (desktopModeNeedsRestoring() &&
        ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL) {
        return false;
    }
    modeSwitched = desktopModeNeedsRestoring();
    return !modeSwitched;
}

void windowFromGameMode(const ScreenArea& place)
{
    restyle(place, true);
}

void askWindowManagerFullScreen(const ScreenArea& monitor, bool moveFirst)
{
    // freeglut takes the window's frame away and covers the monitor the window is on, so the
    // window goes there first.
    const HWND window = currentWindow();
    if (moveFirst && window != nullptr) {
        SetWindowPos(window, nullptr, monitor.x, monitor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    glutFullScreen();
}

bool leaveWindowManagerFullScreen()
{
    // freeglut gives the window back its frame, and the place asked for together with
    // leaving rather than its place from before full screen. Asked for later, at the
    // reshape leaving causes, the place would make freeglut leave full screen a second
    // time, which takes it again.
    glutLeaveFullScreen();
    return false;
}

void coverMonitor(const ScreenArea& monitor)
{
    // Unused while Windows makes windows full screen itself (readDisplayFacts), but whole:
    // the window borderless and on top over the monitor.
    restyle(monitor, false);
}

void placeWindow(const ScreenArea& place)
{
    glutReshapeWindow(place.width, place.height);
    glutPositionWindow(place.x, place.y);
}
