// Where the verb cursor stands and the pointer it follows.
#pragma once

// ---- Fixed ----
extern const float mouse_sensitivity;    // overlay units per pixel, horizontally
extern const float mouse_sensitivity_y;  // overlay units per pixel, vertically
extern const float cursor_size;          // side of the square, overlay units

// ---- Written by the pointer callbacks (input/pointer.cpp) through the rules
//      below; read by the verb cursor (render/cursor.cpp) and display ----
extern int mouse_entry;           // 1 while the pointer is inside the window
extern int mouse_x, mouse_y;      // last passive pointer position, window pixels
extern float cursor_x, cursor_y;  // square's lower-left corner, overlay units (0..1)
extern float old_x, old_y;        // pointer position of the last applied motion, pixels

// The pointer moved to window pixel (x, y) with no button held: remembers the
// position and, while the pointer is inside, moves the square by the motion.
void movePointer(int x, int y);
// The pointer entered (`inside` true) or left the window.
void pointerCrossed(bool inside);
