// X11 queries the game needs beyond what GLUT offers.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The name the running window manager announces (_NET_WM_NAME on the window
// that the root's _NET_SUPPORTING_WM_CHECK names), or "" when there is none
// or `display` is null.
std::string windowManagerName(Display* display);
