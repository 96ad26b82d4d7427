// X11 queries and events the game needs beyond what GLUT offers.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The name the running window manager announces (_NET_WM_NAME on the window
// that the root's _NET_SUPPORTING_WM_CHECK names), or "" when there is none
// or `display` is null.
std::string windowManagerName(Display* display);

// Whether the running window manager makes a window full screen when asked (it lists
// _NET_WM_STATE_FULLSCREEN among the EWMH hints it supports). False without one.
bool windowManagerDoesFullScreen(Display* display);

// Whether the X server is Xwayland, a Wayland compositor's X server: it carries the
// XWAYLAND extension, or names its outputs XWAYLAND0, XWAYLAND1, ... False when
// `display` is null.
bool isXwayland(Display* display);

// The pointer's place in the game's current window, in window pixels, as the X
// server has it now. False when it is on another screen or there is no window.
bool pointerInWindow(int* x, int* y);

// The pointer's place on the screen, in root window pixels. False when there is no
// current window or the pointer is on another screen.
bool pointerOnScreen(int* x, int* y);

// Makes a held key arrive as repeated presses and one release, instead of X's
// release-and-press pairs, so a held walking key keeps its footsteps playing.
// On a server that cannot do this, isRepeatRelease tells a walking key's
// release while the key is still down. Needs the game's GL context current.
void useDetectableKeyRepeat();
// Whether a release of the up or down arrow (GLUT key codes) is only the first
// half of an auto-repeat: on a server without detectable auto-repeat the key
// is then still down, or the repeat's press is already waiting.
bool isRepeatRelease(int key);

// Adds keyboard focus changes to the events the game's window receives (GLUT's
// own selection kept) and from then on notes each focus-out that takes the
// keyboard away (focusOutTakesKeyboard). Needs the game's GL context current.
void watchKeyboardFocus();
// Whether the keyboard has left the game's window since the last call, told
// only once GLUT has taken the focus-out from the event queue, and so has
// handled every key event that came before it.
bool keyboardLeftSinceLastAsked();
// Blocks until the X server sends the game something or `timeoutMs`
// milliseconds have passed (-1: no limit); returns at once when events are
// already waiting. Without a display it returns at once.
void sleepUntilXEvent(int timeoutMs);
