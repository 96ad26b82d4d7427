// Where the pointer is: in the game's window and on the screen.
#pragma once

// The pointer's place in the game's current window, in window pixels, as the X
// server has it now. False when it is on another screen or there is no window.
bool pointerInWindow(int* x, int* y);

// The pointer's place on the screen, in root window pixels. False when there is no
// current window or the pointer is on another screen.
bool pointerOnScreen(int* x, int* y);
