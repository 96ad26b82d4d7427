// The game's line when the X display cannot be reached, and its words for the X11 desktop; a pure rule, no xcb.
#pragma once

#include <string>

// xcb's connection errors (xcb_connection_has_error) that have a line of their
// own: a name that is no X display name, a screen the display does not have.
constexpr int kXcbParseError = 5;
constexpr int kXcbInvalidScreen = 6;

// The line for a display that could not be reached: "" when `name` is not
// empty and the connection ended with xcb's error 0; otherwise the line saying that the game needs a graphical
// desktop, which display it tried and, where the system tells (`systemError`,
// an errno value), why the connection failed. A server that refuses the
// connection prints its own reason; that leaves only a would-block here.
std::string noDisplayLine(const std::string& name, int xcbError, int systemError);

// The end of --help on the X11 desktop, after the options every system has: the -display
// option, the X options freeglut reads, and the manual page.
extern const char kX11UsageEnd[];
// What a player whose start found no sound device can do, after the reason.
extern const char kX11NoSoundAdvice[];
