// End-to-end harness for the Windows build: Windows programs run under Wine in one private
// prefix, on a test's own X server.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace e2e {

// The folder scripts/package-windows.sh wrote (KELVARINE_WINDOWS_BUILD): libraries, the game,
// the zip and the installer.
std::string windowsBuildDir();

// The version the Windows build carries (the top CMakeLists.txt's project version).
std::string windowsVersion();

// One Wine prefix, <windows build>/wine-prefix, shared by all Windows tests of a run (they run
// one at a time), with the settings of tests/windows/wine-prefix.env, which the scripts in
// tests/windows read too (64-bit, no Mono or Gecko installers, no menu entries written into
// the Unix home). Wine hands Windows programs the X server's DISPLAY, as a Windows player's
// DISPLAY for an X server would: the game keeps it from freeglut itself.
class WinePrefix {
  public:
    // The prefix, made first if it is not there yet (about 12 s). Null, with `why`, if its
    // settings could not be read or it could not be made.
    static std::unique_ptr<WinePrefix> open(std::string* why);
    // Ends every process of the prefix (wineserver -k), as each test does when it ends.
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    const std::string& path() const
    {
        return path_;
    }
    // NAME=VALUE pairs every program run in the prefix needs: WINEPREFIX and the settings file's.
    std::vector<std::pair<std::string, std::string>> env() const;
    // Options for a Game that is the Windows program `exe` (a Windows path, or a Unix one, which
    // Wine reaches through Z:) run by wine in the Unix folder `workDir`, with this prefix's
    // environment. Sound goes nowhere ("null"); a test may set soundDriver to "wave" (the
    // Game's recording, named through ALSOFT_CONF as a Z: path) or another OpenAL Soft driver.
    GameOptions gameOptions(const std::string& exe, const std::string& workDir,
                            const std::vector<std::string>& args = {}) const;

    // Runs `wine ARGS...` in the prefix and waits for it (at most `timeoutSeconds`, then it is
    // stopped and `status` is kStillRunning). Returns its standard output with Windows line
    // ends made Unix ones; `status` receives the exit status, `err` the standard error. With
    // `x` the program draws on that server; without, DISPLAY is unset (for reg, the
    // installers' silent modes and other programs that show nothing).
    std::string wine(const std::vector<std::string>& args, int* status = nullptr, const XServer* x = nullptr,
                     double timeoutSeconds = 120, std::string* err = nullptr) const;
    // Ends every process of the prefix and its server (wineserver -k), and waits until the
    // server has gone. Wine's desktop process keeps the X display (or none) of the program that
    // started it, so a program meant for another X server needs the prefix ended first.
    void kill() const;
    // Waits until every process of the prefix has ended of its own accord and the server has
    // written the registry and quit (wineserver -w); false if that took over `timeoutSeconds`.
    bool waitIdle(double timeoutSeconds = 60) const;

    // The Unix path of a Windows path in the prefix ("C:\users\..." -> <prefix>/drive_c/users/...,
    // "Z:\tmp\x" -> /tmp/x), through the prefix's dosdevices links. Empty for a path on no drive.
    std::string unixPath(const std::string& windowsPath) const;

    // The values of a registry key as `wine reg query KEY` lists them (64-bit view), name to
    // data; "(Default)" for the unnamed one. Empty when the key does not exist.
    std::vector<std::pair<std::string, std::string>> registryValues(const std::string& key) const;

  private:
    WinePrefix(std::string path, std::vector<std::pair<std::string, std::string>> settings)
        : path_(std::move(path)), settings_(std::move(settings))
    {
    }
    std::string path_;
    std::vector<std::pair<std::string, std::string>> settings_;
};

// A Unix path as Windows programs under Wine see it: Z: maps the Unix root.
std::string windowsPath(const std::string& unixPath);

// What a Windows test needs and this machine or build lacks (wine, wineserver, the Windows build
// folder, and the `files` given relative to it); empty when nothing. Under CI=true a missing
// piece fails the test (scripts/test.sh runs package-windows.sh first); otherwise the test skips.
std::vector<std::string> windowsTestLacks(const std::vector<std::string>& files = {});
bool underCi();

// Skips the test (fails it under CI=true) when windowsTestLacks(files) is not empty, then
// opens the Wine prefix into `target` (a std::unique_ptr<WinePrefix>); failing to make the
// prefix fails the test.
#define ASSERT_WINE_READY(target, ...)                                                                                 \
    do {                                                                                                               \
        const std::vector<std::string> e2eLacks_ = ::e2e::windowsTestLacks(__VA_ARGS__);                               \
        if (!e2eLacks_.empty()) {                                                                                      \
            std::string e2eWhy_ = "the Windows tests need (bash scripts/package-windows.sh builds the folder):";       \
            for (const std::string& e2eItem_ : e2eLacks_)                                                              \
                e2eWhy_ += " " + e2eItem_;                                                                             \
            if (::e2e::underCi())                                                                                      \
                FAIL() << e2eWhy_;                                                                                     \
            GTEST_SKIP() << e2eWhy_;                                                                                   \
        }                                                                                                              \
        std::string e2eWineWhy_;                                                                                       \
        (target) = ::e2e::WinePrefix::open(&e2eWineWhy_);                                                              \
        ASSERT_TRUE(target) << e2eWineWhy_;                                                                            \
    } while (0)

}  // namespace e2e
