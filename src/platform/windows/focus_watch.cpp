// The keyboard focus watch on Windows: a hook on the messages the game's thread is sent sees each focus loss.
#include "platform/focus_watch.h"

#include <windows.h>

namespace {

// The hook on the game thread's messages. Written by watchKeyboardFocus.
HHOOK hook = nullptr;
// A focus loss to another program since keyboardLeftSinceLastAsked last asked. Written by watchMessages (set) and
// keyboardLeftSinceLastAsked (cleared).
bool keyboardLeft = false;

// Whether `window` is one of the game's own windows (game mode's, say, taking the focus
// from the first one): the keyboard has then not left the game.
bool gamesOwn(HWND window)
{
    DWORD process = 0;
    return window != nullptr && GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

LRESULT CALLBACK watchMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (message->message == WM_KILLFOCUS && !gamesOwn(reinterpret_cast<HWND>(message->wParam))) {
            keyboardLeft = true;
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

void watchKeyboardFocus()
{
    // WM_KILLFOCUS is sent, not posted, and only once the window's earlier key messages
    // were handled: the hook sees it after GLUT has seen every key that came before.
    if (hook == nullptr) {
        hook = SetWindowsHookExW(WH_CALLWNDPROC, watchMessages, nullptr, GetCurrentThreadId());
    }
}

bool keyboardLeftSinceLastAsked()
{
    const bool left = keyboardLeft;
    keyboardLeft = false;
    return left;
}
