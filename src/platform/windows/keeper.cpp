// The keeper's jobs on Windows: Windows itself puts back a display mode the game switched
// (CDS_FULLSCREEN) however the game ends, so only the player's message is left.
#include "platform/keeper.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/windows_rules.h"

void startKeeper(const std::string&) {}

void keeperSaveLayout(const DisplayLayout&) {}

void keeperLayoutRestored() {}

namespace {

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
