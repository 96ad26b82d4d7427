// The Windows side's small rules: which DISPLAY values freeglut may see, which streams go to the starting
// console, and when a failed start is shown in a message box.
#include <gtest/gtest.h>

#include "platform/windows_rules.h"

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

}  // namespace
