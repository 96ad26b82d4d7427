// Telling the player something outside the game's window in a small X window of the game's own.
#pragma once

#include <string>

// Shows `text` in a small window titled `title` on the X display `displayName` ("" means
// $DISPLAY), until the player closes it (the OK button, Return, Escape, or the window
// manager's close). Where no window manager places it, it is centred on the monitor under
// the pointer (else the primary one). False when the display cannot be opened. Blocks until
// closed; when the X server goes away it returns true (the text was shown) instead of exiting.
bool showMessageWindow(const std::string& displayName, const std::string& title, const std::string& text);
