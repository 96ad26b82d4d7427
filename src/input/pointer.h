// Pointer callbacks: motion moves the verb cursor, crossing the window's edge is logged.
#pragma once

// GLUT passive motion: moves the square by the pointer's motion while inside.
void PassiveMouseFunc(int x, int y);
// GLUT motion with a button held: ignored, the square stands still in a drag.
void MovingMouseFunc(int x, int y);
// GLUT entry: tracks whether the pointer is inside and logs each change.
void EntryFunc(int state);
