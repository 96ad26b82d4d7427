// Keys without a character: walking with collision, turning, tilting, full screen and the room tint.
#pragma once

// GLUT special key press and release callbacks.
void specialKeys(int key, int x, int y);
void specialKeysUp(int key, int x, int y);
