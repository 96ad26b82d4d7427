// How the harness starts each X window manager it knows, kept apart from the rest of the harness.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// One window manager's start: what to run, with what environment, and the session bus
// it wants started before it (KWin and xfwm4 ask D-Bus for services).
struct WindowManagerLaunch {
    std::vector<std::string> argv;                         // the program and its arguments
    std::vector<std::pair<std::string, std::string>> env;  // set on top of the test's environment
    std::vector<std::string> busArgv;                      // a private dbus-daemon, or empty for none
    std::string busSocket;                                 // where that bus listens once it is ready
};

// How to start `program` (a path or a name: openbox, kwin_x11, xfwm4, i3, or any other
// window manager, which runs as it is) so that it reads and writes only under `dir`:
// writes the configuration files it needs there and gives it a home, runtime and cache
// folder of its own. A bus it gets starts no services of its own accord, so nothing the
// window manager asks for outlives the test.
WindowManagerLaunch windowManagerLaunch(const std::string& program, const std::string& dir);

}  // namespace e2e
