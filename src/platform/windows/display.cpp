// The display on Windows: always there; an X server's DISPLAY value is kept away from freeglut.
#include "platform/display.h"

#include <cstdlib>

#include "platform/windows/windows_rules.h"

std::string prepareDisplay(const std::string&)
{
    // freeglut's game mode takes DISPLAY for the Windows display device to switch. An X
    // server's value (set for WSL's X programs, or by Wine) names none: the mode switch
    // would then fail and leave a window of nonsense size. Without it, game mode switches
    // the primary display, where the game is.
    const char* value = std::getenv("DISPLAY");
    if (value != nullptr && !isWindowsDisplayDevice(value)) {
        _putenv("DISPLAY=");
    }
    return "";
}

void closeTrialConnection() {}
