// What the X display says about the desktop: the window manager's name, its EWMH full screen, Xwayland.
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
