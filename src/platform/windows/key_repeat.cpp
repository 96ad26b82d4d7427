// Held keys on Windows: repeated key-down messages and one key-up, already what the game wants.
#include "platform/key_repeat.h"

#include <GL/freeglut.h>

void useDetectableKeyRepeat()
{
    // Windows repeats a held key as key-down messages alone; freeglut passes them on as
    // presses unless told to ignore them.
    glutSetKeyRepeat(GLUT_KEY_REPEAT_ON);
}

bool isRepeatRelease(int)
{
    return false;
}
