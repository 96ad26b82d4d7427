// End-to-end tests of the game as a neighbour on a desktop with a window manager (openbox): a walking key held while
// the keyboard goes elsewhere, and no work while nothing of the game can be seen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "harness_play.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 30;
constexpr double kInputTimeout = 10;

std::string trimmed(const std::string& s)
{
    const auto end = s.find_last_not_of(" \n");
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

std::string callList(const std::vector<std::string>& calls)
{
    std::string list;
    for (const auto& c : calls)
        list += c + "; ";
    return list;
}

// Xvfb with openbox, one game on it, and another application's window beside it.
class OnADesktop : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!notInstalled({kXmessage}).empty())
            GTEST_SKIP() << "xmessage (x11-utils) is not installed";
        ASSERT_BROUGHT_UP(x, XServer::withWindowManager(broughtUp(XServer::xvfb(1600, 1200)), "openbox"));
    }

    // Starts the game and waits until it has the keyboard focus.
    void startGame(GameOptions options)
    {
        game = std::make_unique<Game>(*x, options);
        ASSERT_TRUE(game->waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(*game);
        ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
        ASSERT_TRUE(waitUntil([&] { return focused() == game->windowId(); }, kInputTimeout))
            << "the game never got the focus" << diagnostics(*game);
    }

    // Opens another application's window (xmessage) with this X geometry and returns its id.
    std::string openNeighbour(const std::string& geometry)
    {
        neighbour = openXmessage(*x, dir, {"-title", "Neighbour", "-geometry", geometry}, "a neighbour");
        return waitForTitledWindow(*x, "Neighbour", 20);
    }

    // The window that has the keyboard focus, as xdotool names it.
    std::string focused() const
    {
        return trimmed(x->capture("xdotool getwindowfocus 2>/dev/null"));
    }

    // Top-level windows on screen: openbox's menu and window switcher add one each.
    int topLevelsShown() const
    {
        std::istringstream ids(x->capture("xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null"));
        int n = 0;
        for (std::string id; ids >> id;)
            ++n;
        return n;
    }

    // A point of the bare desktop, "X Y" in screen pixels: a corner of the screen that
    // neither the game's window nor the neighbour's (at the top right) covers.
    std::string bareDesktop() const
    {
        const Geometry g = game->windowGeometry();
        const int frame = 60;  // room for the window manager's frame around the game
        for (const int y : {1180, 20})
            for (const int x : {20, 1580}) {
                const bool onGame =
                    x > g.x - frame && x < g.x + g.width + frame && y > g.y - frame && y < g.y + g.height + frame;
                const bool onNeighbour = x > 1100 && y < 260;
                if (!onGame && !onNeighbour)
                    return std::to_string(x) + " " + std::to_string(y);
            }
        return "";
    }

    // Asks openbox to activate a window (restoring it when minimised) and waits until it has.
    void activate(const std::string& id) const
    {
        ASSERT_EQ(0, x->run("timeout 20 xdotool windowactivate --sync " + id + " >/dev/null 2>&1"));
    }

    // Presses Return and waits for its line: the game hears keys again and has handled
    // every input sent before.
    void fence() const
    {
        ASSERT_TRUE(e2e::fence(*game, kInputTimeout))
            << "the game does not hear the keyboard again" << diagnostics(*game);
    }

    TempDir dir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Game> game;
    std::unique_ptr<Process> neighbour;
};

// One way for the keyboard to leave the game and come back.
struct FocusLoss {
    const char* name;
    std::function<void()> leave;  // returns once the game can no longer hear the keyboard
    std::function<void()> back;   // returns once the keyboard is the game's again
};

class WalkingKeyHeld : public OnADesktop {};

TEST_F(WalkingKeyHeld, FootstepsStopWhenTheKeyboardLeavesMidWalkAndStayStoppedAfterComingBack)
{
    ASSERT_EQ(0, x->run("xset r on r rate 660 25"));
    GameOptions options;
    options.logAlCalls = true;
    ASSERT_NO_FATAL_FAILURE(startGame(options));
    const std::string neighbourId = openNeighbour("300x100+1200+60");
    ASSERT_FALSE(neighbourId.empty()) << "the neighbour window did not show";
    ASSERT_NO_FATAL_FAILURE(activate(game->windowId()));

    int shown = 0;  // top-level windows before openbox adds its menu or switcher
    const std::vector<FocusLoss> losses = {
        {"another window is activated", [&] { activate(neighbourId); }, [&] { activate(game->windowId()); }},
        {"Alt-Tab",
         [&] {
             shown = topLevelsShown();
             game->keyDown("Alt_L");
             game->key("Tab");
             ASSERT_TRUE(waitUntil([&] { return topLevelsShown() > shown; }, kInputTimeout))
                 << "openbox showed no window switcher";
         },
         [&] {
             game->keyUp("Alt_L");
             ASSERT_TRUE(waitUntil([&] { return focused() == neighbourId; }, kInputTimeout))
                 << "Alt-Tab did not switch to the neighbour";
             activate(game->windowId());
         }},
        {"the window manager's menu grabs the keyboard",
         [&] {
             shown = topLevelsShown();
             const std::string spot = bareDesktop();
             ASSERT_NE("", spot) << "no bare desktop around the game's window";
             ASSERT_EQ(0, x->run("xdotool mousemove " + spot + " click 3"));
             ASSERT_TRUE(waitUntil([&] { return topLevelsShown() > shown; }, kInputTimeout))
                 << "openbox showed no root menu";
         },
         [&] {
             ASSERT_EQ(0, x->run("xdotool click 1"));
             ASSERT_TRUE(waitUntil([&] { return topLevelsShown() == shown; }, kInputTimeout))
                 << "openbox's root menu stayed open";
         }},
        {"the game is minimised",
         [&] { ASSERT_EQ(0, x->run("timeout 20 xdotool windowminimize --sync " + game->windowId())); },
         [&] { activate(game->windowId()); }},
    };

    for (const FocusLoss& loss : losses) {
        SCOPED_TRACE(loss.name);
        const size_t calls = game->alCalls().size();
        const size_t mark = game->out().size();
        game->keyDown("Down");
        ASSERT_TRUE(waitUntil([&] { return game->alCalls().size() > calls; }, kInputTimeout))
            << "the first step did not start the footsteps" << diagnostics(*game);
        const std::string play = game->alCalls().back();
        ASSERT_EQ(0u, play.find("play ")) << callList(game->alCalls()) << diagnostics(*game);
        const double walked = game->recordedSeconds();
        // Held past the auto-repeat's delay: the walk goes on with repeated presses.
        ASSERT_TRUE(
            waitUntil([&] { return occurrences(game->out().substr(mark), "DOWN ego Position") >= 3; }, kInputTimeout))
            << "holding Down did not repeat the step" << diagnostics(*game);

        const double left = game->recordedSeconds();
        ASSERT_NO_FATAL_FAILURE(loss.leave());
        // The release cannot reach the game any more: the loss itself must stop the footsteps.
        const std::string stop = "stop " + play.substr(5);
        ASSERT_TRUE(waitUntil([&] { return game->alCalls().back() == stop; }, kInputTimeout))
            << "the footsteps go on after the keyboard left: " << callList(game->alCalls()) << diagnostics(*game);
        game->keyUp("Down");
        ASSERT_NO_FATAL_FAILURE(loss.back());
        ASSERT_NO_FATAL_FAILURE(fence());
        const double back = game->recordedSeconds();

        // The key was let go elsewhere: back in the game, the footsteps stay stopped and
        // no step comes without a press.
        const std::vector<std::string> settled = game->alCalls();
        const size_t steps = occurrences(game->out(), "DOWN ego Position");
        EXPECT_EQ(stop, settled.back()) << "the footsteps started again";
        ASSERT_TRUE(waitForRecording(*game, back + 0.8, kInputTimeout))
            << "the recording stopped at " << game->recordedSeconds() << " s";
        EXPECT_EQ(settled, game->alCalls()) << "the footsteps started or stopped with no key held";
        EXPECT_EQ(steps, occurrences(game->out(), "DOWN ego Position")) << "the walk went on with no key held";
        const double walking = game->rms(walked + 0.1, left - walked - 0.1);
        const double afterwards = game->rms(back + 0.2, 0.6);
        std::cout << loss.name << ": footsteps RMS walking " << walking << ", back in the game " << afterwards << "\n";
        EXPECT_GT(walking, kAudible) << "no footsteps were heard while walking";
        EXPECT_LT(afterwards, kSilence) << "the footsteps still loop after coming back to the game";
    }

    game->key("Escape");
    EXPECT_EQ(0, game->waitExit(kInputTimeout)) << diagnostics(*game);
}

// What the game has used (CPU over all its threads, the main thread's voluntary context
// switches), and the frames it has shown.
struct Usage {
    double cpuSeconds = 0;
    long voluntarySwitches = 0;
    unsigned long long frames = 0;
};

class HiddenGame : public OnADesktop {
  protected:
    Usage usage() const
    {
        Usage u;
        const std::string pid = std::to_string(game->pid());
        // Fields 14 and 15 of the process's stat, after the command name in parentheses.
        const std::string stat = readFile("/proc/" + pid + "/stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string skip;
        for (int i = 3; i < 14; ++i)
            fields >> skip;
        unsigned long long user = 0, system = 0;
        fields >> user >> system;
        u.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
        std::istringstream status(readFile("/proc/" + pid + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                u.voluntarySwitches = std::atol(line.c_str() + line.find(':') + 1);
        std::istringstream(readFile(swapLog)) >> u.frames;
        return u;
    }

    // Waits until no frame has come for half a second.
    bool framesStop() const
    {
        unsigned long long last = usage().frames;
        int quiet = 0;
        return waitUntil(
            [&] {
                const unsigned long long now = usage().frames;
                quiet = now == last ? quiet + 1 : 0;
                last = now;
                return quiet >= 25;
            },
            kInputTimeout);
    }

    // Usage over `seconds` from now.
    Usage over(double seconds) const
    {
        const Usage start = usage();
        Game::settle(int(seconds * 1000));
        const Usage end = usage();
        return {end.cpuSeconds - start.cpuSeconds, end.voluntarySwitches - start.voluntarySwitches,
                end.frames - start.frames};
    }

    const std::string swapLog = dir.file("swaps");
};

TEST_F(HiddenGame, SleepsWhileMinimisedOrCoveredAndDrawsAgainOnceShown)
{
    GameOptions options;
    options.soundDriver = "null";
    options.preload = KELVARINE_SWAP_COUNTER;
    options.env = {{"KELVARINE_SWAP_LOG", swapLog}};
    ASSERT_NO_FATAL_FAILURE(startGame(options));
    ASSERT_TRUE(waitUntil([&] { return usage().frames > 0; }, kStartTimeout)) << "no frame" << diagnostics(*game);

    constexpr double kSpan = 2;
    const Usage shown = over(kSpan);
    std::cout << "shown: " << shown.cpuSeconds << " s CPU, " << shown.voluntarySwitches << " voluntary switches, "
              << shown.frames << " frames in " << kSpan << " s\n";
    ASSERT_GT(shown.frames, 0u) << "the game draws nothing while shown";

    const struct {
        const char* name;
        std::function<void()> hide, show;
    } ways[] = {
        {"minimised", [&] { ASSERT_EQ(0, x->run("timeout 20 xdotool windowminimize --sync " + game->windowId())); },
         [&] { activate(game->windowId()); }},
        {"covered by another window",
         [&] { ASSERT_FALSE(openNeighbour("1600x1200+0+0").empty()) << "the covering window did not show"; },
         [&] { neighbour.reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(way.hide());
        ASSERT_TRUE(framesStop()) << "frames go on while the game cannot be seen";
        const Usage hidden = over(kSpan);
        std::cout << way.name << ": " << hidden.cpuSeconds << " s CPU, " << hidden.voluntarySwitches
                  << " voluntary switches, " << hidden.frames << " frames in " << kSpan << " s\n";
        EXPECT_EQ(0u, hidden.frames);
        // Shown, the game draws as fast as the machine lets it, on all its threads; hidden,
        // a loop that never sleeps would still take a whole core's share of that.
        EXPECT_LT(hidden.cpuSeconds, shown.cpuSeconds / 5) << "the hidden game does not sleep";

        const unsigned long long before = usage().frames;
        ASSERT_NO_FATAL_FAILURE(way.show());
        EXPECT_TRUE(waitUntil([&] { return usage().frames > before + 10; }, kInputTimeout))
            << "the game does not draw again once shown" << diagnostics(*game);
    }

    game->key("Escape");
    EXPECT_EQ(0, game->waitExit(kInputTimeout)) << diagnostics(*game);
}

}  // namespace
