// The one OpenAL call the game names that the browser's OpenAL lacks.
#include <AL/alext.h>

extern "C" ALCboolean alcSetThreadContext(ALCcontext*)
{
    // A page has one thread, and the browser's audio device is never lost to a restarting
    // sound server, so no sound device is reopened on another thread: refused.
    return ALC_FALSE;
}
