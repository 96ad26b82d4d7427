// Where the verb cursor stands and the pointer it follows.
#pragma once

// ---- Fixed ----
extern const float mouse_sensitivity;    // overlay units per pixel, horizontally, in a 1024 x 768 window
extern const float mouse_sensitivity_y;  // overlay units per pixel, vertically, in a 1024 x 768 window
extern const float cursor_size;          // side of the square, overlay units

// ---- Written by the pointer callbacks (input/pointer.cpp) through the rules
//      below; read by the verb cursor (render/cursor.cpp) and display ----
extern int mouse_entry;           // 1 while the pointer is inside the window
extern int mouse_x, mouse_y;      // last passive pointer position, window pixels
extern float cursor_x, cursor_y;  // square's lower-left corner, overlay units (0..1)
extern float old_x, old_y;        // pointer position of the last applied motion, pixels

// ---- Written by the window's size and place (pointerWindowResized, pointerWindowMoved),
//      read by movePointer ----
extern int pointerWindowWidth, pointerWindowHeight;  // the window the pointer moves in, pixels
extern float pointerScaleX, pointerScaleY;           // overlay units per pixel in that window
extern int pointerReanchor;                          // 1 until the next applied motion puts the square at the pointer

// The pointer moved to window pixel (x, y) with no button held: remembers the
// position and, while the pointer is inside, moves the square by the motion
// (or, after the window changed, puts its corner at the pointer).
void movePointer(int x, int y);
// The pointer entered (`inside` true) or left the window.
void pointerCrossed(bool inside);
// The window now measures width x height pixels: the sensitivities scale with it,
// so the square's corner keeps tracking the pointer and reaches every edge. True
// when the size changed, since the pointer's pixels then mean other places and the
// next applied motion puts the square at the pointer.
bool pointerWindowResized(int width, int height);
// The window moved under the pointer: the next applied motion puts the square at the pointer.
void pointerWindowMoved();
