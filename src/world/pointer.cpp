// The verb cursor's place and the pointer motion that moves it.
#include "world/pointer.h"

#include "world/window.h"

int mouse_entry = 1;
int mouse_x = 0;
int mouse_y = kWindowHeight;
float cursor_x = 0.0f;
float cursor_y = 0.0f;
float old_x = 0.0f;
float old_y = static_cast<float>(kWindowHeight);
// Close to 1/1024 and 1/768: the square's corner tracks the hidden pointer
// within half a percent on a 1024 x 768 screen.
const float mouse_sensitivity = 0.0009799849f;
const float mouse_sensitivity_y = 0.0013f;
const float cursor_size = 0.05f;

void movePointer(int x, int y)
{
    mouse_x = x;
    mouse_y = y;
    if (mouse_entry == 1) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        cursor_x = cursor_x + (fx - old_x) * mouse_sensitivity;
        // Window y grows downwards, the overlay's upwards.
        cursor_y = cursor_y + (-mouse_sensitivity_y) * (fy - old_y);
        old_x = fx;
        old_y = fy;
    }
}

void pointerCrossed(bool inside)
{
    mouse_entry = inside ? 1 : 0;
}
