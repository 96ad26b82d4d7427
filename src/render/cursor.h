// The verb cursor: a half-transparent square with the current verb's image over the scene.
#pragma once

// Texture slot showing verb `verb`: DO 0, LOOK 1, TALK 2, anything else LOOK's.
int cursorTextureSlot(int verb);

// Draws the square with the current verb's image on top of the frame and asks
// for the next frame. x and y are accepted but do not place the square.
void draw_cursor(int x, int y);
