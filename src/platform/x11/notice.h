// Telling the player something outside the game's window: a desktop notification, or a small message window.
#pragma once

#include <string>

// Shows `body` under `summary` through the desktop's notification service on the session
// bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that socket exists; never
// D-Bus's autolaunch, which would start a bus that outlives the game). False when no bus
// or no notification service answers within a couple of seconds.
bool notifyDesktop(const std::string& summary, const std::string& body);

// Shows `text` in a small window titled `title` on the X display `displayName` ("" means
// $DISPLAY), until the player closes it (the OK button, Return, Escape, or the window
// manager's close). False when the display cannot be opened. Blocks until closed; when
// the X server goes away it returns true (the text was shown) instead of exiting.
bool showMessageWindow(const std::string& displayName, const std::string& title, const std::string& text);
