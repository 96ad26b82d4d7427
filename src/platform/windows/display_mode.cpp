// The display's video mode as Windows reports it, for the screen's steps and the keeper.
#include "platform/windows/display_mode.h"

#include <windows.h>

namespace {

VideoMode readMode(DWORD which)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, which, &mode)) {
        return {};
    }
    return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency};
}

}  // namespace

VideoMode shownVideoMode()
{
    return readMode(ENUM_CURRENT_SETTINGS);
}

bool desktopModeNeedsRestoring()
{
    return modeNeedsRestoring(readMode(ENUM_CURRENT_SETTINGS), readMode(ENUM_REGISTRY_SETTINGS));
}
