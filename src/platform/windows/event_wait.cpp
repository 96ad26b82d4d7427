// Sleeping until Windows sends the game a message, so a game nobody can see uses no processor.
#include "platform/event_wait.h"

#include <windows.h>

void sleepUntilEvent(int timeoutMs)
{
    // Returns at once when a message is already waiting: it is work for GLUT's loop now.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}
