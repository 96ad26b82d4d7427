// The keeper on Windows: a second start of the game that waits for it to end and puts the desktop's own display
// mode back should the game have left its own, and the message box of a failed start.
#include "platform/keeper.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows/display_mode.h"
#include "platform/windows/windows_rules.h"

namespace {

// ---- The keeper ----

// The keeper's whole life: it holds the game's process from before the game first switches
// the mode (a handle it inherited at its start), and once that process has ended, however it
// ended, puts the desktop's mode (the registry's) back where another is shown. Windows itself
// undoes a game's CDS_FULLSCREEN switch at its end; Wine, which runs the game on Linux, does not.
[[noreturn]] void keep(HANDLE game)
{
    if (WaitForSingleObject(game, INFINITE) == WAIT_OBJECT_0 && desktopModeNeedsRestoring()) {
        ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    }
    ExitProcess(0);
}

bool keeperStarted = false;  // true once a start of the keeper was tried; written by startKeeperProcess

// Starts the keeper: this program again, given a handle of the game's process and that
// handle's value in its environment. It holds the game from its first instruction, so the
// game goes on at once. Without one the game plays all the same.
void startKeeperProcess()
{
    keeperStarted = true;
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    HANDLE game = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &game, SYNCHRONIZE, TRUE, 0)) {
        return;
    }
    // That handle alone goes to the keeper: a pipe from the game ends when the game does.
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    const auto handles = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (size == 0 || !InitializeProcThreadAttributeList(handles, 1, 0, &size)) {
        CloseHandle(game);
        return;
    }
    if (UpdateProcThreadAttribute(handles, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &game, sizeof game, nullptr,
                                  nullptr)) {
        const std::wstring variable(kKeeperVariable, kKeeperVariable + sizeof kKeeperVariable - 1);
        SetEnvironmentVariableW(variable.c_str(), std::to_wstring(reinterpret_cast<uintptr_t>(game)).c_str());
        std::wstring commandLine = L"\"" + std::wstring(exe) + L"\"";
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = handles;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(exe, &commandLine[0], nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW | DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                           &startup.StartupInfo, &started)) {
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
        }
        SetEnvironmentVariableW(variable.c_str(), nullptr);
    }
    DeleteProcThreadAttributeList(handles);
    CloseHandle(game);
}

// ---- The player's message ----

std::string forThePlayer;  // the words shown as the game ends; written by keeperTellPlayer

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
    const unsigned long game = keeperOf(std::getenv(kKeeperVariable));
    if (game != 0) {
        keep(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(game)));
    }
}

void keeperBeforeModeSwitch()
{
    // The keeper reads the desktop's mode from the registry when it is needed: it only has
    // to be running before the first switch.
    if (!keeperStarted) {
        startKeeperProcess();
    }
}

void keeperModeIsBack() {}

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
