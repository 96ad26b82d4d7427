// Making the display ready for freeglut before it opens it, and saying why it cannot be had.
#pragma once

#include <string>

// Readies the display freeglut will open and returns "" when it can be had; otherwise
// the line, with its line end, that tells the player why not. `name` is the display
// asked for (-display, else DISPLAY; "" for neither).
// X11: a trial connection to `name`; the line is noDisplayLine's
// (platform/x11/display_rules.h). The trial connection stays open until
// closeTrialConnection(): a server that resets when its last client leaves (a bare
// Xvfb) would refuse freeglut's own connection while it resets.
// Windows: a display is always there; a DISPLAY that names no Windows display device
// (an X server's) is removed from the environment, since freeglut's game mode would
// take it for the device to switch.
std::string prepareDisplay(const std::string& name);
// Closes the trial connection, once freeglut holds its own. Does nothing without one.
void closeTrialConnection();
