// Where the pointer is in a browser tab: the canvas is the game's window and its screen.
#include "platform/pointer_place.h"

#include "platform/web/page.h"

bool pointerInWindow(int* x, int* y)
{
    return pagePointer(x, y);
}

bool pointerOnScreen(int* x, int* y)
{
    return pagePointer(x, y);
}
