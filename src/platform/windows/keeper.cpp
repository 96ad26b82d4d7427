// The keeper on Windows: a second start of the game that waits for it to end and puts the desktop's own display
// mode back should the game have left its own, and the message box of a failed start.
#include "platform/keeper.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/windows_rules.h"

namespace {

// ---- The keeper ----

VideoMode readMode(DWORD which)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, which, &mode)) {
        return {};
    }
    return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency};
}

std::wstring readyEventName(DWORD game)
{
    return L"Local\\kelvarine-keeper-" + std::to_wstring(game);
}

// The keeper's whole life: it holds the game's process from before the game switches the
// mode (the game waits for it), and once that process has ended, however it ended, puts the
// desktop's mode (the registry's) back where another is shown. Windows itself undoes a
// game's CDS_FULLSCREEN switch at its end; Wine, which runs the game on Linux, does not.
[[noreturn]] void keep(DWORD gameId)
{
    const HANDLE game = OpenProcess(SYNCHRONIZE, FALSE, gameId);
    const HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, readyEventName(gameId).c_str());
    if (ready != nullptr) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    if (game != nullptr) {
        WaitForSingleObject(game, INFINITE);
        if (modeNeedsRestoring(readMode(ENUM_CURRENT_SETTINGS), readMode(ENUM_REGISTRY_SETTINGS))) {
            ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
        }
    }
    ExitProcess(0);
}

bool keeperStarted = false;

// Starts the keeper (this program again, with the game's process id in its environment)
// and waits until it holds the game's process. Without one the game plays all the same.
void startKeeperProcess()
{
    keeperStarted = true;
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    const DWORD self = GetCurrentProcessId();
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyEventName(self).c_str());
    if (ready == nullptr) {
        return;
    }
    const std::wstring variable(kKeeperVariable, kKeeperVariable + sizeof kKeeperVariable - 1);
    SetEnvironmentVariableW(variable.c_str(), std::to_wstring(self).c_str());
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // No handle of the game's is passed on: a pipe from the game ends when the game does.
    if (CreateProcessW(exe, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                       nullptr, &startup, &started)) {
        const HANDLE either[] = {ready, started.hProcess};
        WaitForMultipleObjects(2, either, FALSE, 5000);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    CloseHandle(ready);
}

// ---- The player's message ----

std::string forThePlayer;  // the words keeperTellPlayer was given, shown as the game ends

void showThePlayer()
{
    std::string line = forThePlayer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    // The line is UTF-8.
    const int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, &wide[0], length);
    MessageBoxW(nullptr, wide.c_str(), L"Kelvarine could not start", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void startKeeper(const std::string&)
{
    // A start with the keeper's variable is the keeper of the game that started it.
    const DWORD game = keeperOf(std::getenv(kKeeperVariable));
    if (game != 0) {
        keep(game);
    }
}

void keeperSaveLayout(const DisplayLayout&)
{
    // The keeper reads the desktop's mode from the registry when it is needed: it only has
    // to be running before the first switch.
    if (!keeperStarted) {
        startKeeperProcess();
    }
}

void keeperLayoutRestored() {}

void keeperTellPlayer(const std::string& text)
{
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    const bool console = err != nullptr && err != INVALID_HANDLE_VALUE && GetConsoleMode(err, &mode);
    if (!showStartFailureInMessageBox(console)) {
        return;
    }
    // Shown once the game is ending, as on Linux: the start goes on to where it fails, and
    // the exit status is the same.
    if (forThePlayer.empty()) {
        std::atexit(showThePlayer);
    }
    forThePlayer = text;
}
