// The desktop's news about the game's window: how much of it shows, and a keyboard gone elsewhere.
#pragma once

// GLUT window status callback: records how much of the window shows; once it
// is hidden, a held walking key counts as released.
void WindowStatusFunc(int state);
// Lets a held walking key count as released when the keyboard has left the
// game's window since the last call. Called once per pass of GLUT's loop,
// after GLUT has handled the events that came before the loss.
void checkKeyboardFocus();
