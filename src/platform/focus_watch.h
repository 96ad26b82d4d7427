// The keyboard focus watch: whether the keyboard has left the game's window.
#pragma once

// Adds keyboard focus changes to the events the game's window receives (GLUT's
// own selection kept) and from then on notes each focus-out that takes the
// keyboard away (focusOutTakesKeyboard). Needs the game's GL context current.
void watchKeyboardFocus();
// Whether the keyboard has left the game's window since the last call, told
// only once GLUT has taken the focus-out from the event queue, and so has
// handled every key event that came before it.
bool keyboardLeftSinceLastAsked();
