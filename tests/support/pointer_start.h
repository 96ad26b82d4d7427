// The pointer and the verb cursor as a run starts them, in a 1024 x 768 window, for
// tests that move them.
#pragma once

#include "world/pointer.h"
#include "world/window.h"

namespace support {

inline void resetPointer()
{
    mouse_entry = 1;
    mouse_x = 0;
    mouse_y = kWindowHeight;
    cursor_x = cursor_y = 0.0f;
    old_x = 0.0f;
    old_y = static_cast<float>(kWindowHeight);
    pointerWindowWidth = kWindowWidth;
    pointerWindowHeight = kWindowHeight;
    pointerScaleX = mouse_sensitivity;
    pointerScaleY = mouse_sensitivity_y;
    pointerReanchor = 0;
}

}  // namespace support
