// Pointer callbacks: GLUT's motion, entry and window-position events handed to the cursor's rules.
#include "input/pointer.h"

#include <GL/glut.h>

#include <iostream>

#include "platform/pointer_place.h"
#include "world/pointer.h"

void PassiveMouseFunc(int x, int y)
{
    movePointer(x, y);
}

void MovingMouseFunc(int, int) {}

void EntryFunc(int state)
{
    if (state == GLUT_LEFT) {
        pointerCrossed(false);
        std::cout << "Mouse left: " << mouse_entry << std::endl;
    } else {
        pointerCrossed(true);
        std::cout << "Mouse entered: " << mouse_entry << std::endl;
    }
}

// After the window changed, the square goes to the pointer at once rather than
// at the player's next move, so that it shows where the next click will pick.
static void squareToPointer()
{
    int x = 0, y = 0;
    if (pointerInWindow(&x, &y)) {
        movePointer(x, y);
    }
}

void windowReshaped(int w, int h)
{
    if (pointerWindowResized(w, h)) {
        squareToPointer();
    }
}

void PositionFunc(int, int)
{
    pointerWindowMoved();
    squareToPointer();
}
