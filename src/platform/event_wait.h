// Sleeping until the window system sends the game something.
#pragma once

// Blocks until the window system sends the game something (an X event; a
// Windows message) or `timeoutMs` milliseconds have passed (-1: no limit);
// returns at once when something is already waiting. Without a display it
// returns at once.
void sleepUntilEvent(int timeoutMs);
