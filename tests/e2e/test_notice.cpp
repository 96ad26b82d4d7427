// What a player without a terminal sees of a start-up failure: a desktop notification (dunst), no bus started where
// none runs, the message window (on the monitor the pointer is on).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "harness_notice.h"
#include "platform/x11/notice_rules.h"

namespace e2e {
namespace {

const std::string kSoundLine = "Kelvarine: no sound device could be opened (There was an error opening the ALC "
                               "device); to play without sound, start the game with ALSOFT_DRIVERS=null";

// dunst on the X server `x` into `daemon`: the test skips where dunst is not installed and
// fails where it is and still did not come up.
#define ASSERT_DUNST(daemon, x)                                                                                        \
    do {                                                                                                               \
        std::string whyNot;                                                                                            \
        daemon = NotificationDaemon::dunst(x, &whyNot);                                                                \
        if (!daemon && !std::filesystem::exists("/usr/bin/dunst"))                                                     \
            GTEST_SKIP() << whyNot;                                                                                    \
        ASSERT_TRUE(daemon) << whyNot;                                                                                 \
    } while (false)

// The probe calling notifyDesktop or showMessageWindow with `args`, in `env` (on top of ours).
std::unique_ptr<Process> startProbe(const TempDir& dir, const std::vector<std::string>& args,
                                    const std::vector<std::pair<std::string, std::string>>& env,
                                    const std::vector<std::string>& unset = {})
{
    std::vector<std::string> argv = {KELVARINE_NOTICE_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Process>(argv, environmentWith(env, unset), dir.path(), dir.file("probe.out"),
                                     dir.file("probe.err"));
}

// The processes whose environment holds `entry` (NAME=VALUE): what a program started with it left running.
std::vector<int> processesWithEnvironment(const std::string& entry)
{
    std::vector<int> found;
    for (const auto& p : std::filesystem::directory_iterator("/proc")) {
        const std::string name = p.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string environ = readFile(p.path() / "environ");
        std::string::size_type start = 0;
        for (std::string::size_type end; (end = environ.find('\0', start)) != std::string::npos; start = end + 1)
            if (environ.compare(start, end - start, entry) == 0)
                found.push_back(std::stoi(name));
    }
    return found;
}

// The id of the visible window titled `title` once it shows, "" if none came within `timeoutSeconds` or its two
// names (_NET_WM_NAME in UTF-8 and WM_NAME) are not both exactly `title`.
std::string messageWindow(const XServer& x, const std::string& title, double timeoutSeconds)
{
    const std::string id = waitForTitledWindow(x, title, timeoutSeconds);
    if (id.empty())
        return id;
    const std::string names = x.capture("xprop -id " + id + " _NET_WM_NAME WM_NAME 2>/dev/null");
    const bool both = names.find("_NET_WM_NAME(UTF8_STRING) = \"" + title + "\"\n") != std::string::npos &&
                      names.find("WM_NAME(STRING) = \"" + title + "\"\n") != std::string::npos;
    return both ? id : "";
}

// Where a window's inside lies on the screen (xwininfo).
Rect windowRect(const XServer& x, const std::string& id)
{
    std::istringstream info(x.capture("xwininfo -id " + id));
    Rect r;
    for (std::string line; std::getline(info, line);) {
        const auto value = [&](const char* key, int* to) {
            const std::string::size_type at = line.find(key);
            if (at != std::string::npos)
                *to = std::atoi(line.c_str() + at + std::string(key).size());
        };
        value("Absolute upper-left X:", &r.x);
        value("Absolute upper-left Y:", &r.y);
        value("Width:", &r.width);
        value("Height:", &r.height);
    }
    return r;
}

bool dark(const Rgb& c)
{
    return c.r < 96 && c.g < 96 && c.b < 96;
}

// Checks that the window at `window` in `shot` shows `text` as the wrapping rule lays it
// out: one band of dark rows per line that is not empty, over a light background, each band as wide as its
// line's characters, then one band for the OK button, which `button` receives.
::testing::AssertionResult showsTextInLines(const Image& shot, const Rect& window, const std::string& text,
                                            Rect* button)
{
    // An empty line leaves no ink: it shows only as a wider gap.
    std::vector<std::string> lines = wrapLines(latin1ForCoreFont(text), kMessageColumns);
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    long inked = 0;
    for (int y = window.y; y < window.y + window.height; ++y) {
        int left = -1, right = -1;
        for (int x = window.x; x < window.x + window.width; ++x)
            if (dark(shot.at(x, y))) {
                left = left < 0 ? x : left;
                right = x;
                ++inked;
            }
        if (left < 0)
            continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            Band& b = bands.back();
            b.bottom = y, b.left = std::min(b.left, left), b.right = std::max(b.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    if (inked * 4 > static_cast<long>(window.width) * window.height)
        return ::testing::AssertionFailure()
               << inked << " of " << window.width * window.height << " pixels are dark: no light background";
    if (bands.size() != lines.size() + 1)
        return ::testing::AssertionFailure() << bands.size() << " bands of dark rows, for " << lines.size()
                                             << " lines of text with ink and the button";
    // The widest line gives the width of a character; every line must match its own length.
    std::size_t widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        widest = lines[i].size() > lines[widest].size() ? i : widest;
    const double charWidth = double(bands[widest].right - bands[widest].left + 1) / lines[widest].size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = bands[i].right - bands[i].left + 1;
        if (std::abs(width - charWidth * lines[i].size()) > charWidth + 1)
            return ::testing::AssertionFailure() << "line " << i << " (\"" << lines[i] << "\") is " << width
                                                 << " pixels wide, at " << charWidth << " a character";
    }
    const Band& b = bands.back();
    *button = {b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1};
    return ::testing::AssertionSuccess();
}

TEST(Notice, DesktopNotificationShowsSummaryAndBodyExactly)
{
    auto x = XServer::xvfb();
    std::unique_ptr<NotificationDaemon> daemon;
    ASSERT_DUNST(daemon, *x);
    struct Case {
        std::string summary, body;
    } const cases[] = {
        {"Kelvarine could not start", kSoundLine},
        // Markup characters are shown as they are, not taken as markup.
        {"A <b>summary</b> & more", "Two lines:\n<i>not italic</i> &amp; 1 < 2 > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        TempDir dir;
        auto probe = startProbe(dir, {"notify", c.summary, c.body},
                                {{"DBUS_SESSION_BUS_ADDRESS", daemon->busAddress()}, {"XDG_RUNTIME_DIR", dir.path()}});
        ASSERT_EQ(0, probe->wait(10)) << readFile(dir.file("probe.err")) << daemon->logs();
        std::vector<Notification> shown;
        ASSERT_TRUE(waitUntil(
            [&] {
                shown = daemon->history();
                return !shown.empty() && shown.front().summary == c.summary;
            },
            10))
            << daemon->logs();
        EXPECT_EQ("Kelvarine", shown.front().appName);
        EXPECT_EQ(c.summary + "\n" + c.body, shownText(shown.front().message));
        if (c.body.find_first_of("<>&") == std::string::npos) {
            EXPECT_EQ(c.body, shown.front().body);
        }
    }
}

TEST(Notice, WithoutABusTheNotificationFailsAndNoBusIsStarted)
{
    // A display is there, so that D-Bus's autolaunch (dbus-launch) could start a bus if asked.
    auto x = XServer::xvfb();
    TempDir dir;
    const std::string runtime = dir.file("runtime");
    std::filesystem::create_directory(runtime);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> env;
        std::vector<std::string> unset;
    } const cases[] = {
        {"an address where nothing listens", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.file("nothing")}}, {}},
        {"an autolaunch address", {{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}}, {}},
        {"no address", {}, {"DBUS_SESSION_BUS_ADDRESS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mark = "KELVARINE_NOTICE_TEST=" + dir.path() + "/" + c.what;
        auto env = c.env;
        env.push_back({"XDG_RUNTIME_DIR", runtime});
        env.push_back({"DISPLAY", x->display()});
        env.push_back({"HOME", dir.path()});
        env.push_back({mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1)});
        auto probe = startProbe(dir, {"notify", "Kelvarine could not start", kSoundLine}, env, c.unset);
        EXPECT_EQ(1, probe->wait(5)) << readFile(dir.file("probe.err"));
        const std::vector<int> left = processesWithEnvironment(mark);
        EXPECT_EQ(std::vector<int>{}, left) << "a process the call started outlives it";
        for (const int pid : left)
            kill(pid, SIGKILL);
    }
}

TEST(Notice, MessageWindowShowsTheTextInLinesAndClosesAsAsked)
{
    const std::string title = "Kelvarine could not start";
    const std::string text = kSoundLine + "\n\nPress Return to close this message.";
    for (const char* how : {"Return", "Escape", "OK"}) {
        SCOPED_TRACE(how);
        auto x = XServer::xvfb();
        TempDir dir;
        auto probe = startProbe(dir, {"window", x->display(), title, text}, {}, {"DISPLAY"});
        const std::string id = messageWindow(*x, title, 10);
        ASSERT_FALSE(id.empty()) << readFile(dir.file("probe.err"));
        const Rect window = windowRect(*x, id);
        EXPECT_NEAR(1024 / 2, window.x + window.width / 2, 1);
        EXPECT_NEAR(768 / 2, window.y + window.height / 2, 1);
        Rect button;
        waitUntil([&] { return bool(showsTextInLines(screenshot(*x), window, text, &button)); }, 10);
        ASSERT_TRUE(showsTextInLines(screenshot(*x), window, text, &button));
        EXPECT_EQ(kStillRunning, probe->wait(0.3)) << "closed before it was asked to";
        if (std::string(how) == "OK") {
            x->run("xdotool mousemove " + std::to_string(button.x + button.width / 2) + " " +
                   std::to_string(button.y + button.height / 2) + " click 1");
        } else {
            x->run(std::string("xdotool key ") + how);
        }
        EXPECT_EQ(0, probe->wait(5)) << readFile(dir.file("probe.err"));
    }
}

// A failed start from the menu with no notification service and no window manager to place the message window:
// it shows wholly on the monitor the pointer is on, centred there. On two monitors side by side the middle of the
// whole screen is the seam between them.
TEST(Notice, MessageWindowShowsWhollyOnTheMonitorThePointerIsOn)
{
    const std::vector<Monitor> monitors = {{"DUMMY0", 1920, 1080, 0, 0, true}, {"DUMMY1", 1920, 1080, 1920, 0, false}};
    std::unique_ptr<XServer> x;
    ASSERT_BROUGHT_UP(x, XServer::xorgKmsLike(monitors, false));
    for (const Monitor& m : monitors) {
        SCOPED_TRACE("the pointer on " + m.output);
        ASSERT_EQ(0, x->run("xdotool mousemove " + std::to_string(m.x + 300) + " " + std::to_string(m.y + 200)));
        TempDir runtime;
        GameOptions o;
        o.soundDriver = "none_available";
        o.env = {{"XDG_RUNTIME_DIR", runtime.path()}};
        o.unset = {"DBUS_SESSION_BUS_ADDRESS"};
        Game game(*x, o);
        ASSERT_EQ(1, game.waitExit(30)) << diagnostics(game);
        const std::string id = messageWindow(*x, "Kelvarine could not start", 10);
        ASSERT_FALSE(id.empty()) << "no message window after the game ended";
        const Rect window = windowRect(*x, id);
        EXPECT_TRUE(window.x >= m.x && window.x + window.width <= m.x + m.width && window.y >= m.y &&
                    window.y + window.height <= m.y + m.height)
            << "the window at " << window.width << "x" << window.height << "+" << window.x << "+" << window.y
            << " is not wholly on " << describe({m});
        EXPECT_NEAR(m.x + m.width / 2, window.x + window.width / 2, 1);
        EXPECT_NEAR(m.y + m.height / 2, window.y + window.height / 2, 1);
        Rect button;
        EXPECT_TRUE(waitUntil([&] { return bool(showsTextInLines(screenshot(*x), window, kSoundLine, &button)); }, 10));
        ASSERT_EQ(0, x->run("xdotool key Return"));
        EXPECT_TRUE(waitUntil([&] { return waitForTitledWindow(*x, "Kelvarine could not start", 0).empty(); }, 10))
            << "the message window did not close on Return";
    }
}

// The game started as from a desktop's menu: standard error goes to a file, which no terminal shows.
class MenuStart : public ::testing::Test {
  protected:
    // The game on `x` without a sound device, with `env` on top; waits for its end and
    // checks that its status and console lines are those of a start without a menu.
    void startWithoutSoundDevice(const std::vector<std::pair<std::string, std::string>>& env,
                                 const std::vector<std::string>& unset = {})
    {
        GameOptions o;
        o.soundDriver = "none_available";
        o.env = env;
        o.unset = unset;
        game = std::make_unique<Game>(*x, o);
        ASSERT_EQ(1, game->waitExit(30)) << diagnostics(*game);
        const std::string out = game->out();
        EXPECT_EQ("- Error creating buffers !!\n", out.substr(out.rfind('\n', out.size() - 2) + 1));
        EXPECT_NE(std::string::npos, game->err().find(kSoundLine + "\n")) << diagnostics(*game);
    }

    std::unique_ptr<XServer> x = XServer::xvfb();
    std::unique_ptr<Game> game;
};

TEST_F(MenuStart, WithoutASoundDeviceThePlayerGetsTheLineAsADesktopNotification)
{
    std::unique_ptr<NotificationDaemon> daemon;
    ASSERT_DUNST(daemon, *x);
    ASSERT_NO_FATAL_FAILURE(startWithoutSoundDevice({{"DBUS_SESSION_BUS_ADDRESS", daemon->busAddress()}}));
    std::vector<Notification> shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = daemon->history();
            return !shown.empty();
        },
        10))
        << "no notification came" << daemon->logs();
    EXPECT_EQ("Kelvarine", shown.front().appName);
    EXPECT_EQ("Kelvarine could not start", shown.front().summary);
    EXPECT_EQ(kSoundLine, shown.front().body);
    EXPECT_EQ("", waitForTitledWindow(*x, "Kelvarine could not start", 1)) << "a message window shows as well";
}

TEST_F(MenuStart, WithoutANotificationServiceThePlayerGetsTheLineInAMessageWindow)
{
    TempDir runtime;
    ASSERT_NO_FATAL_FAILURE(
        startWithoutSoundDevice({{"XDG_RUNTIME_DIR", runtime.path()}}, {"DBUS_SESSION_BUS_ADDRESS"}));
    const std::string id = messageWindow(*x, "Kelvarine could not start", 10);
    ASSERT_FALSE(id.empty()) << "no message window after the game ended";
    const Rect window = windowRect(*x, id);
    Rect button;
    EXPECT_TRUE(waitUntil([&] { return bool(showsTextInLines(screenshot(*x), window, kSoundLine, &button)); }, 10));
    ASSERT_TRUE(showsTextInLines(screenshot(*x), window, kSoundLine, &button));
    x->run("xdotool key Return");
    EXPECT_TRUE(
        waitUntil([&] { return x->capture("xdotool search --onlyvisible --name 'could not start'").empty(); }, 10))
        << "the message window did not close on Return";
}

TEST_F(MenuStart, FromATerminalNothingButTheLineIsShown)
{
    std::unique_ptr<NotificationDaemon> daemon;
    ASSERT_DUNST(daemon, *x);
    // script(1) gives the game a terminal for its output.
    TempDir dir;
    const std::string command = "cd " + quote(KELVARINE_ASSET_DIR) + " && " + quote(KELVARINE_BINARY);
    Process run({"/usr/bin/script", "-qefc", command, dir.file("typescript")},
                environmentWith({{"DISPLAY", x->display()},
                                 {"ALSOFT_DRIVERS", "none_available"},
                                 {"DBUS_SESSION_BUS_ADDRESS", daemon->busAddress()},
                                 {"XDG_CACHE_HOME", dir.path()}}),
                dir.path(), dir.file("out"), dir.file("err"));
    ASSERT_EQ(1, run.wait(30)) << readFile(dir.file("typescript"));
    EXPECT_NE(std::string::npos, readFile(dir.file("typescript")).find(kSoundLine)) << readFile(dir.file("typescript"));
    Game::settle(1500);
    EXPECT_TRUE(daemon->history().empty()) << "a player at a terminal got a notification too";
    EXPECT_EQ("", waitForTitledWindow(*x, "Kelvarine could not start", 1)) << "a message window shows";
}

TEST(Notice, MessageWindowOnADisplayThatCannotBeOpenedFails)
{
    TempDir dir;
    auto probe = startProbe(dir, {"window", ":31999", "Kelvarine could not start", kSoundLine}, {});
    EXPECT_EQ(1, probe->wait(5)) << readFile(dir.file("probe.err"));
}

TEST(Notice, MessageWindowEndsQuietlyWhenTheServerGoesAway)
{
    auto x = XServer::xvfb();
    TempDir dir;
    auto probe = startProbe(dir, {"window", "", "Kelvarine could not start", kSoundLine}, {{"DISPLAY", x->display()}});
    ASSERT_FALSE(messageWindow(*x, "Kelvarine could not start", 10).empty()) << readFile(dir.file("probe.err"));
    x.reset();
    // Xlib's own handler would end the process with status 1.
    EXPECT_EQ(0, probe->wait(5)) << readFile(dir.file("probe.err"));
}

}  // namespace
}  // namespace e2e
