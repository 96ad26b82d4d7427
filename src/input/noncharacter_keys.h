// Keys without a character: walking with collision, turning, tilting, full screen and the room tint.
#pragma once

// GLUT special key press and release callbacks.
void specialKeys(int key, int x, int y);
void specialKeysUp(int key, int x, int y);
// The keyboard went elsewhere (focus lost, window hidden) while a walking key
// may be held: its release will not come, so footsteps that play stop as on one.
void walkingKeysLost();
