// Whether the X display can be opened before freeglut tries, and the line that says why not.
#pragma once

#include <string>

// "" when the X display `name` can be reached (a trial connection, closed again);
// otherwise the game's line saying why not, with its line end. `name` "" means
// none was given: DISPLAY is unset or empty and there is no -display.
std::string displayProblem(const std::string& name);

// The rule behind it: "" when `name` is not empty and the connection ended with
// xcb's error 0; otherwise the line saying that the game needs a graphical
// desktop, which display it tried and, where the system tells (`systemError`,
// an errno value), why the connection failed. A server that refuses the
// connection prints its own reason; that leaves only a would-block here.
std::string noDisplayLine(const std::string& name, int xcbError, int systemError);
