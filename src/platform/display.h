// Whether the X display can be opened before freeglut tries, through a trial connection kept open for freeglut.
#pragma once

#include <string>

// "" when the X display `name` can be reached; otherwise the line noDisplayLine
// (platform/display_rules.h) gives for why not, with its line end. `name` ""
// means none was given: DISPLAY is unset or empty and there is no -display. The
// trial connection stays open until closeTrialConnection(): a server that resets
// when its last client leaves (a bare Xvfb) would refuse freeglut's own
// connection while it resets.
std::string displayProblem(const std::string& name);
// Closes the trial connection, once freeglut holds its own. Does nothing without one.
void closeTrialConnection();
