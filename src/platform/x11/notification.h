// Telling the player something outside the game's window through the desktop's notification service.
#pragma once

#include <string>

// Shows `body` under `summary` through the desktop's notification service on the session
// bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that socket exists; never
// D-Bus's autolaunch, which would start a bus that outlives the game). libdbus is loaded
// only here, once a bus address is known. False when libdbus cannot be loaded, or no bus
// or no notification service answers within a couple of seconds.
bool notifyDesktop(const std::string& summary, const std::string& body);
