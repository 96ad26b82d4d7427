// The Windows side's small rules: which DISPLAY values freeglut may see, which streams go to the starting
// console, when a failed start is shown in a message box, the keeper, game mode on activation, the asset folder;
// and its words.
#include <gtest/gtest.h>

#include "platform/windows/windows_rules.h"
#include "platform/x11/display_rules.h"
#include "shell/command_line_rules.h"

namespace {

TEST(WindowsDisplayDevice, OnlyADisplayDeviceNameIsKept)
{
    struct Case {
        const char* name;
        bool device;
    } const cases[] = {
        {"\\\\.\\DISPLAY1", true},
        {"\\\\.\\display12", true},
        {"\\\\.\\DISPLAY", false},
        {"\\\\.\\DISPLAY1x", false},
        {":0", false},
        {":0.0", false},
        {"localhost:10.0", false},
        {"", false},
        {"DISPLAY1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWindowsDisplayDevice(c.name), c.device) << c.name;
    }
}

TEST(StartingConsole, TakesOnlyTheStreamsThatCameWithoutAHandle)
{
    // Started from the Start menu or a console: neither stream has a handle.
    EXPECT_TRUE(streamsForStartingConsole(false, false).out);
    EXPECT_TRUE(streamsForStartingConsole(false, false).err);
    // `kelvarine --help > file`: the output stays in the file, errors go to the console.
    EXPECT_FALSE(streamsForStartingConsole(true, false).out);
    EXPECT_TRUE(streamsForStartingConsole(true, false).err);
    EXPECT_FALSE(streamsForStartingConsole(true, true).out);
    EXPECT_FALSE(streamsForStartingConsole(true, true).err);
}

TEST(StartFailure, MessageBoxUnlessTheLineWentToAConsole)
{
    EXPECT_FALSE(showStartFailureInMessageBox(true));
    EXPECT_TRUE(showStartFailureInMessageBox(false));
}

TEST(KeeperOnWindows, RestoresOnlyAModeThatDiffersFromTheDesktops)
{
    const VideoMode desktop{1920, 1080, 32, 60};
    struct Case {
        const char* what;
        VideoMode shown;
        bool restore;
    } const cases[] = {
        {"the desktop's own", {1920, 1080, 32, 60}, false},
        {"the game's", {1024, 768, 32, 72}, true},
        {"another refresh rate", {1920, 1080, 32, 72}, true},
        {"another depth", {1920, 1080, 16, 60}, true},
        {"unreadable", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeNeedsRestoring(c.shown, desktop), c.restore) << c.what;
    }
    EXPECT_FALSE(modeNeedsRestoring({1024, 768, 32, 72}, VideoMode{})) << "no desktop mode to go back to";
}

TEST(KeeperOnWindows, IsAStartGivenTheGamesProcessHandle)
{
    EXPECT_EQ(4242u, keeperOf("4242"));
    EXPECT_EQ(4294967295u, keeperOf("4294967295"));
    for (const char* none : {"", "0x10", "-1", "12 ", "4294967296", "99999999999"}) {
        EXPECT_EQ(0u, keeperOf(none)) << none;
    }
    EXPECT_EQ(0u, keeperOf(nullptr));
}

TEST(GameModeOnActivation, LetsGoForAnotherProgramAndTakesBackOnlyWhatItLetGo)
{
    struct Case {
        const char* what;
        bool gameActive, holdsVideoMode, away;
        AwayChange change;
    } const cases[] = {
        {"Alt-Tab away from game mode", false, true, false, AwayChange::kLetGo},
        {"back to the game after that", true, false, true, AwayChange::kTakeBack},
        {"Alt-Tab away from the F1 window", false, false, false, AwayChange::kNone},
        {"back to the F1 window", true, false, false, AwayChange::kNone},
        {"another program again while away", false, false, true, AwayChange::kNone},
        {"the game active in game mode", true, true, false, AwayChange::kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gameModeOnActivation(c.gameActive, c.holdsVideoMode, c.away), c.change) << c.what;
    }
}

TEST(AssetFolder, TheProgramsFolderOfAFullPath)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* folder;
    } const cases[] = {
        {L"C:\\Program Files\\Kelvarine\\kelvarine.exe", L"C:\\Program Files\\Kelvarine"},
        {L"C:\\Spiele \u00c4rger\\Kelvarine\\kelvarine.exe", L"C:\\Spiele \u00c4rger\\Kelvarine"},
        {L"C:\\kelvarine.exe", L"C:\\"},
        {L"\\\\?\\C:\\Games\\kelvarine.exe", L"\\\\?\\C:\\Games"},
        {L"\\\\server\\share\\kelvarine.exe", L"\\\\server\\share"},
        {L"Z:/tmp/game/kelvarine.exe", L"Z:/tmp/game"},
        {L"kelvarine.exe", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(folderOf(c.program) == c.folder) << std::wstring(c.program).size();
    }
}

// The working folder as long as it holds every file; the program's folder only when it alone does.
TEST(AssetFolder, TheWorkingFolderFirstThenTheProgramsOwn)
{
    EXPECT_EQ(AssetFolder::kWorking, assetFolder(true, true));
    EXPECT_EQ(AssetFolder::kWorking, assetFolder(true, false));
    EXPECT_EQ(AssetFolder::kProgram, assetFolder(false, true));
    EXPECT_EQ(AssetFolder::kWorking, assetFolder(false, false)) << "nowhere: the game names what it misses";
}

// Windows' words name nothing a Windows player lacks: no X display, no Unix manual, no
// environment variable; the help still fits 80 columns and names the options.
TEST(WindowsWords, HelpAndTheNoSoundAdviceSpeakOfWindows)
{
    const std::string usage = usageText(kWindowsUsageEnd);
    ASSERT_EQ('\n', usage.back());
    size_t start = 0;
    for (size_t end = usage.find('\n'); end != std::string::npos; start = end + 1, end = usage.find('\n', start))
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    const std::string x11 = usageText(kX11UsageEnd);
    EXPECT_EQ(0u, usage.find(x11.substr(0, x11.find("  -display"))))
        << "the options every system has come first, as on Linux";
    EXPECT_NE(std::string::npos, usage.find("README.txt"));
    const std::string advice = kWindowsNoSoundAdvice;
    EXPECT_NE(std::string::npos, advice.find("Settings > System > Sound"));
    for (const std::string& text : {usage, advice})
        for (const char* unix : {"DISPLAY", "X display", "X options", "man ", "ALSOFT", "=", "$"})
            EXPECT_EQ(std::string::npos, text.find(unix)) << unix << " in: " << text;
}

}  // namespace
