// Where the pointer is on Windows: in the game's current window and on the desktop.
#include "platform/pointer_place.h"

#include <windows.h>

namespace {

HWND currentWindow()
{
    const HDC context = wglGetCurrentDC();
    return context != nullptr ? WindowFromDC(context) : nullptr;
}

}  // namespace

bool pointerInWindow(int* x, int* y)
{
    const HWND window = currentWindow();
    POINT place;
    if (window == nullptr || !GetCursorPos(&place) || !ScreenToClient(window, &place)) {
        return false;
    }
    *x = place.x;
    *y = place.y;
    return true;
}

bool pointerOnScreen(int* x, int* y)
{
    POINT place;
    if (currentWindow() == nullptr || !GetCursorPos(&place)) {
        return false;
    }
    *x = place.x;
    *y = place.y;
    return true;
}
