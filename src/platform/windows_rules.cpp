// The Windows side's small decisions: the display device name, the starting console, the failure message box.
#include "platform/windows_rules.h"

#include <cctype>

bool isWindowsDisplayDevice(const std::string& name)
{
    // The prefix is written escaped here and is compared in upper case, so "\\.\display1" matches
    // as well.
    static const std::string prefix = "\\\\.\\DISPLAY";
    // At least one character must follow the prefix, so a bare "\\.\DISPLAY" fails, and ":0" fails
    // on its length.
    if (name.size() <= prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) {
            return false;
        }
    }
    // Everything after the prefix must be a digit: "\\.\DISPLAY12" passes and "\\.\DISPLAY1x"
    // fails.
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

ConsoleStreams streamsForStartingConsole(bool outHasHandle, bool errHasHandle)
{
    return {!outHasHandle, !errHasHandle};
}

bool showStartFailureInMessageBox(bool stderrIsConsole)
{
    return !stderrIsConsole;
}
