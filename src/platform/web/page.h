// What the browser side's GLUT knows of the page, for the other units of the browser side.
#pragma once

// The pointer's place on the canvas, in canvas pixels. Under pointer lock the browser freezes the
// pointer's coordinates; the place then follows the motion the browser reports, kept on the canvas.
// False until the pointer has been over the canvas (or a warp put it there).
bool pagePointer(int* x, int* y);
// Whether the page shows in the browser's full screen.
bool pageFullScreen();
// Asks the browser for its full screen (`on`) or to leave it. Only a key press or click lets a
// page ask for it: call it from one.
void askPageFullScreen(bool on);
