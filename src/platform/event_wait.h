// Sleeping until the X server sends the game something.
#pragma once

// Blocks until the X server sends the game something or `timeoutMs`
// milliseconds have passed (-1: no limit); returns at once when events are
// already waiting. Without a display it returns at once.
void sleepUntilXEvent(int timeoutMs);
