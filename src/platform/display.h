// Whether the X display can be opened before freeglut tries, and the line that says why not.
#pragma once

#include <string>

// "" when the X display `name` can be reached; otherwise the game's line saying
// why not, with its line end. `name` "" means none was given: DISPLAY is unset
// or empty and there is no -display. The trial connection stays open until
// closeTrialConnection(): a server that resets when its last client leaves (a
// bare Xvfb) would refuse freeglut's own connection while it resets.
std::string displayProblem(const std::string& name);
// Closes the trial connection, once freeglut holds its own. Does nothing without one.
void closeTrialConnection();

// The rule behind it: "" when `name` is not empty and the connection ended with
// xcb's error 0; otherwise the line saying that the game needs a graphical
// desktop, which display it tried and, where the system tells (`systemError`,
// an errno value), why the connection failed. A server that refuses the
// connection prints its own reason; that leaves only a would-block here.
std::string noDisplayLine(const std::string& name, int xcbError, int systemError);
