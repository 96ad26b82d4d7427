// The console on Windows: a windowed program's lines go to the console it was started from.
#include "platform/console.h"

#include <windows.h>

#include <cstdio>

#include "platform/windows/windows_rules.h"

namespace {

bool hasHandle(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void useStartingConsole()
{
    const ConsoleStreams attach = streamsForStartingConsole(hasHandle(STD_OUTPUT_HANDLE), hasHandle(STD_ERROR_HANDLE));
    if (!attach.out && !attach.err) {
        return;
    }
    // No console when started from the Start menu or Explorer: the lines then go nowhere,
    // and a failed start is shown in a message box instead.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (attach.out) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (attach.err) {
        std::freopen("CONOUT$", "w", stderr);
    }
}
