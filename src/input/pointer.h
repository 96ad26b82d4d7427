// Pointer callbacks: motion moves the verb cursor, crossing the window's edge is logged.
#pragma once

// GLUT passive motion: moves the square by the pointer's motion while inside.
void PassiveMouseFunc(int x, int y);
// GLUT motion with a button held: ignored, the square stands still in a drag.
void MovingMouseFunc(int x, int y);
// GLUT entry: tracks whether the pointer is inside and logs each change.
void EntryFunc(int state);
// The window became w x h pixels (from reshape): the square follows the pointer at
// the new scale and, when the size changed, goes to where the pointer now is.
void windowReshaped(int w, int h);
// GLUT position callback: the window moved, so the square goes to where the pointer now is.
void PositionFunc(int x, int y);
