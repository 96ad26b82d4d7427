// Small decisions of the Windows side of the platform layer, and its words, pure so that they are tested on every
// system.
#pragma once

#include <string>

// Whether `name` names a Windows display device ("\\.\DISPLAY1", any case), as freeglut's
// game mode on Windows reads the DISPLAY variable. An X server's name (":0", set for an X
// server under WSL, or by Wine) is none, and must not reach freeglut there.
bool isWindowsDisplayDevice(const std::string& name);

// Which standard streams a windowed program sends to the console it was started from:
// those that came with no handle of their own. A stream redirected to a file or pipe stays there.
struct ConsoleStreams {
    bool out = false, err = false;
};
ConsoleStreams streamsForStartingConsole(bool outHasHandle, bool errHasHandle);

// Whether a failed start is also shown in a message box: unless standard error is a
// console, where the player has just read the line. From the Start menu or Explorer it goes
// nowhere a player looks.
bool showStartFailureInMessageBox(bool stderrIsConsole);

// A display mode as Windows gives it (DEVMODE's four fields the game changes).
struct VideoMode {
    unsigned long width = 0, height = 0, bits = 0, frequency = 0;
};
// Whether the keeper, once the game has ended, switches the display back to the desktop's
// own mode: only where the mode shown differs from it. A mode Windows could not read
// (all zero) is left alone.
bool modeNeedsRestoring(const VideoMode& shown, const VideoMode& desktop);

// The name of the environment variable that makes a start of the game its keeper, and the
// value of the game's process handle the keeper inherited, read from it: 0 when it holds no
// such value. Windows' handle values fit in 32 bits.
inline constexpr char kKeeperVariable[] = "KELVARINE_KEEPER_OF";
unsigned long keeperOf(const char* value);

// What game mode does when Windows activates another program (Alt-Tab, a click on the
// taskbar) or the game again. Windows does not let a game keep the keyboard, so a game
// that held on to the screen would leave its mode and its window over the program the
// player went to.
enum class AwayChange {
    kNone,
    // another program active while the game holds its video mode: the desktop's mode back, the game's window below
    // every other
    kLetGo,
    kTakeBack,  // the game active again after letting go: its video mode and full screen again
};
AwayChange gameModeOnActivation(bool gameActive, bool holdsVideoMode, bool away);

// ---- Where the game reads its pictures and sounds. It opens them by their bare names, so
// from the folder it works in; a console in another folder would leave it without them.

// The folder that holds the program `programPath` (a full Windows path, as Windows names
// the running program): "C:\Games\Kelvarine" for "C:\Games\Kelvarine\kelvarine.exe", the
// drive's root "C:\" for "C:\kelvarine.exe"; "" for a bare name.
std::wstring folderOf(const std::wstring& programPath);

enum class AssetFolder {
    kWorking,  // the folder the game was started in
    kProgram,  // the folder its program lies in
};
// Which folder the game reads its files from: the working folder when it holds every one of
// them, as the game has always done (a shortcut and the zip's folder start it there);
// otherwise the program's own folder when that holds them all; otherwise the working folder
// still, where the game then names each file it misses, as ever.
AssetFolder assetFolder(bool workingHoldsAll, bool programHoldsAll);

// ---- Windows' words where the Linux game speaks of X11 and a Unix shell.

// The end of --help after the options every system has: where a Windows player reads about
// the controls, the files and the exit statuses (the zip's and the installed folder's
// README.txt). No X options: freeglut reads none on Windows.
extern const char kWindowsUsageEnd[];
// What a player whose start found no sound device can do, after the reason: a Start-menu
// player sets no environment variables.
extern const char kWindowsNoSoundAdvice[];
