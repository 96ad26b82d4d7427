// The keyboard focus watch in a browser tab: the page's window losing the focus (another tab, window or program).
#include "platform/focus_watch.h"

#include <emscripten/html5.h>

namespace {

bool keyboardLeft = false;

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*)
{
    // The browser hands the page its events in order: every key before the blur has been handled.
    keyboardLeft = true;
    return EM_FALSE;
}

}  // namespace

void watchKeyboardFocus()
{
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onBlur);
}

bool keyboardLeftSinceLastAsked()
{
    const bool left = keyboardLeft;
    keyboardLeft = false;
    return left;
}
