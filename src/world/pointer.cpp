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

int pointerWindowWidth = kWindowWidth;
int pointerWindowHeight = kWindowHeight;
float pointerScaleX = mouse_sensitivity;
float pointerScaleY = mouse_sensitivity_y;
int pointerReanchor = 0;

void movePointer(int x, int y)
{
    mouse_x = x;
    mouse_y = y;
    if (mouse_entry == 1) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        if (pointerReanchor == 1) {
            // Where the relative motion would have brought the corner, had the
            // window always had its present size and place.
            cursor_x = fx * pointerScaleX;
            cursor_y = (static_cast<float>(pointerWindowHeight) - fy) * pointerScaleY;
            pointerReanchor = 0;
        } else {
            cursor_x = cursor_x + (fx - old_x) * pointerScaleX;
            // Window y grows downwards, the overlay's upwards.
            cursor_y = cursor_y + (-pointerScaleY) * (fy - old_y);
        }
        old_x = fx;
        old_y = fy;
    }
}

void pointerCrossed(bool inside)
{
    mouse_entry = inside ? 1 : 0;
}

bool pointerWindowResized(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == pointerWindowWidth && height == pointerWindowHeight)) {
        return false;  // a minimised window keeps its last size
    }
    pointerWindowWidth = width;
    pointerWindowHeight = height;
    // A 1024 x 768 window gets the two sensitivities themselves (the quotients are exactly 1).
    pointerScaleX = mouse_sensitivity * (static_cast<float>(kWindowWidth) / static_cast<float>(width));
    pointerScaleY = mouse_sensitivity_y * (static_cast<float>(kWindowHeight) / static_cast<float>(height));
    pointerReanchor = 1;
    return true;
}

void pointerWindowMoved()
{
    pointerReanchor = 1;
}
