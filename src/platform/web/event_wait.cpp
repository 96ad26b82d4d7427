// Sleeping in a browser tab: the browser itself gives a hidden tab no frames, so nothing waits here.
#include "platform/event_wait.h"

void sleepUntilEvent(int)
{
    // A page must never block: its events arrive only once the frame's code has returned.
}
