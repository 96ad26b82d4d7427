// Pointer callbacks: GLUT's motion and entry events handed to the cursor's rules.
#include "input/pointer.h"

#include <GL/glut.h>

#include <iostream>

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
