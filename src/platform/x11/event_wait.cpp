// Sleeping until the X server sends the game something, so a game nobody can see uses no processor.
#include "platform/event_wait.h"

#include <GL/glx.h>
#include <poll.h>

#include <cerrno>

void sleepUntilEvent(int timeoutMs)
{
    Display* display = glXGetCurrentDisplay();
    // Sends the requests still buffered and reads what has arrived: an event
    // already queued is work for GLUT's loop now.
    if (display == nullptr || XEventsQueued(display, QueuedAfterFlush) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (poll(&connection, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}
