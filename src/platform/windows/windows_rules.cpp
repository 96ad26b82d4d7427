// The Windows side's small decisions: the display device name, the starting console, the failure message box, the
// keeper, game mode on activation, the asset folder; and its words for --help and a start without sound.
#include "platform/windows/windows_rules.h"

#include <cctype>

bool isWindowsDisplayDevice(const std::string& name)
{
    static const std::string prefix = "\\\\.\\DISPLAY";
    if (name.size() <= prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) {
            return false;
        }
    }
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

bool modeNeedsRestoring(const VideoMode& shown, const VideoMode& desktop)
{
    if (shown.width == 0 || desktop.width == 0) {
        return false;
    }
    return shown.width != desktop.width || shown.height != desktop.height || shown.bits != desktop.bits ||
           shown.frequency != desktop.frequency;
}

unsigned long keeperOf(const char* value)
{
    if (value == nullptr || *value == '\0') {
        return 0;
    }
    // Read wide: unsigned long is 32 bits on Windows, 64 on Linux.
    unsigned long long id = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return 0;
        }
        id = id * 10 + static_cast<unsigned long long>(*c - '0');
        if (id > 0xFFFFFFFFULL) {
            return 0;
        }
    }
    return static_cast<unsigned long>(id);
}

AwayChange gameModeOnActivation(bool gameActive, bool holdsVideoMode, bool away)
{
    if (!gameActive && holdsVideoMode) {
        return AwayChange::kLetGo;
    }
    if (gameActive && away) {
        return AwayChange::kTakeBack;
    }
    return AwayChange::kNone;
}

std::wstring folderOf(const std::wstring& programPath)
{
    const std::wstring::size_type slash = programPath.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return L"";
    }
    // "C:\kelvarine.exe": the root keeps its backslash, "C:" alone names the drive's working folder.
    if (slash == 2 && programPath[1] == L':') {
        return programPath.substr(0, 3);
    }
    return programPath.substr(0, slash);
}

AssetFolder assetFolder(bool workingHoldsAll, bool programHoldsAll)
{
    if (!workingHoldsAll && programHoldsAll) {
        return AssetFolder::kProgram;
    }
    return AssetFolder::kWorking;
}

const char kWindowsUsageEnd[] = "\n"
                                "Controls, files and exit statuses: README.txt in the game's folder\n";

const char kWindowsNoSoundAdvice[] = "connect or switch on speakers or headphones, check that Settings > "
                                     "System > Sound shows an output device, then start Kelvarine again";
