// Where the pointer is, asked of the X server on the game's own connection.
#include "platform/pointer_place.h"

#include <GL/glx.h>

bool pointerInWindow(int* x, int* y)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == None) {
        return false;
    }
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // GLUT draws straight into its X window, so the drawable is that window.
    if (!XQueryPointer(display, drawable, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)) {
        return false;
    }
    *x = windowX;
    *y = windowY;
    return true;
}

bool pointerOnScreen(int* x, int* y)
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    Window root = None, child = None;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &buttons) != 0;
}
