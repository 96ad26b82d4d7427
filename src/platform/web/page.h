// What the browser side's GLUT knows of the page, for the other units of the browser side.
#pragma once

// The pointer's place on the canvas, in canvas pixels. Under pointer lock the browser freezes the
// pointer's coordinates; the place then follows the motion the browser reports, kept on the canvas.
// False until the pointer has been over the canvas (or a warp put it there).
bool pagePointer(int* x, int* y);
// The canvas's size in its own pixels.
void pageSize(int* width, int* height);
// Asks the browser for its full screen (`on`) or to leave it. A page may ask for it only while
// the player's key press or click is being handled: otherwise the wish is kept and carried out at
// the player's next one (index.html). True when the browser was asked now.
bool askPageFullScreen(bool on);
