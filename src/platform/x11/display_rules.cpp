// The game's line when the X display cannot be reached: which display it tried, and why where known.
#include "platform/x11/display_rules.h"

#include <cerrno>
#include <cstring>

std::string noDisplayLine(const std::string& name, int xcbError, int systemError)
{
    const std::string start = "Kelvarine: needs a graphical desktop, but ";
    if (name.empty()) {
        return start + "no X display was named (DISPLAY is not set)\n";
    }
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
    if (systemError != 0 && systemError != EAGAIN && systemError != EWOULDBLOCK) {
        line += std::string(" (") + std::strerror(systemError) + ")";
    }
    return line + "\n";
}
