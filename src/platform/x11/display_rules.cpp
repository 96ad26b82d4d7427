// The game's line when the X display cannot be reached (which display it tried, and why where known), and its words
// for the X11 desktop.
#include "platform/x11/display_rules.h"

#include <cerrno>
#include <cstring>

// The empty-name check comes before the xcb error, so an empty name always gets the DISPLAY line,
// even with error 0.
std::string noDisplayLine(const std::string& name, int xcbError, int systemError)
{
    const std::string start = "Kelvarine: needs a graphical desktop, but ";
    if (name.empty()) {
        return start + "no X display was named (DISPLAY is not set)\n";
    }
    // Parse and screen errors get a line of their own and skip the system error; every other
    // nonzero xcb error falls through to the general line below.
    switch (xcbError) {
    case 0:
        return "";
    case kXcbParseError:
        return start + "'" + name + "' is not an X display name\n";
    case kXcbInvalidScreen:
        return start + "the X display '" + name + "' has no such screen\n";
    default:
        break;
    }
    std::string line = start + "the X display '" + name + "' could not be opened";
    // For example, a name of ":1" with systemError ENOENT gives "…the X display ':1' could not be
    // opened (" plus the system's text for ENOENT and ")".
    if (systemError != 0 && systemError != EAGAIN && systemError != EWOULDBLOCK) {
        line += std::string(" (") + std::strerror(systemError) + ")";
    }
    return line + "\n";
}

const char kX11UsageEnd[] = "  -display NAME    play on the X display NAME instead of $DISPLAY\n"
                            "The X options freeglut reads (-geometry, -iconic, -direct, -indirect, -sync,\n"
                            "-gldebug) are passed on to it.\n"
                            "\n"
                            "Controls, files and exit statuses: man 6 kelvarine\n";

const char kX11NoSoundAdvice[] = "to play without sound, start the game with ALSOFT_DRIVERS=null";
