// End-to-end runs under sway with Xwayland, judged by what the compositor shows (grim): the
// game fills its output with the room undistorted, takes the player's clicks, F1 gives a
// window and back, and on a second output it leaves nothing and takes nothing away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "first_view.h"
#include "harness.h"
#include "harness_play.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 60;
constexpr double kInputTimeout = 30;
constexpr double kExitTimeout = 10;

// Where the pointer leaves the verb cursor, as a share of the window: over the lower right
// of the floor, away from every region the first-view check reads and from the sphere.
constexpr double kCursorAcross = 880.0 / 1024, kCursorDown = 700.0 / 768;

Rect asRect(const Geometry& g)
{
    return {g.x, g.y, g.width, g.height};
}

// The part of `whole` inside `r`, with r's top-left corner as its origin.
Image part(const Image& whole, const Rect& r)
{
    Image p;
    p.width = std::max(0, std::min(r.x + r.width, whole.width) - std::max(r.x, 0));
    p.height = std::max(0, std::min(r.y + r.height, whole.height) - std::max(r.y, 0));
    p.left = std::max(r.x, 0) - r.x;
    p.top = std::max(r.y, 0) - r.y;
    for (int y = 0; y < p.height; ++y) {
        auto row = whole.rgb.begin() + 3 * (static_cast<size_t>(r.y + p.top + y) * whole.width + r.x + p.left);
        p.rgb.insert(p.rgb.end(), row, row + 3 * p.width);
    }
    return p;
}

bool isGame(const SwayWindow& w)
{
    return w.title == "Kelvarine" || w.title == "FREEGLUT";
}

std::string describe(const std::vector<SwayWindow>& windows)
{
    std::ostringstream s;
    for (const SwayWindow& w : windows)
        s << "\n  \"" << w.title << "\" on " << w.output << " " << str(w.rect) << ", content " << str(w.content)
          << (w.fullscreen ? ", full screen" : "") << (w.focused ? ", focused" : "");
    return windows.empty() ? "\n  (no window)" : s.str();
}

// Everything a picture of a width x height window must show: the whole first view, no
// black strip along an edge, a round sphere.
std::string pictureFaults(const Image& shot, int width, int height)
{
    return filledViewFaults(shot, width, height) + sphereFaults(shot, width, height);
}

class Sway : public ::testing::Test {
  protected:
    // The game's windows as sway lists them: "Kelvarine", and freeglut's "FREEGLUT" for game mode.
    std::vector<SwayWindow> gameWindows() const
    {
        std::vector<SwayWindow> game;
        for (const SwayWindow& w : swayWindows(*x))
            if (isGame(w))
                game.push_back(w);
        return game;
    }

    // How many of the game's X windows are mapped, managed by sway or not.
    int viewableGameWindows() const
    {
        std::istringstream ids(x->capture("xdotool search --onlyvisible --name '^(Kelvarine|FREEGLUT)$' 2>/dev/null"));
        int n = 0;
        for (std::string id; ids >> id;)
            ++n;
        return n;
    }

    // Waits until sway lists one window of the game, full screen or not as asked, and that it
    // is the only one of the game's X windows on show, and that its X window has exactly the
    // box sway shows it in. False, with what was seen, if not.
    //
    // sway 1.7 answers a size asked for together with leaving full screen with the full
    // screen's box and never corrects it: the X window stays at the output's size while sway
    // shows a smaller tiled box of it, and the player sees the picture cut. The game asks
    // for its F1 window only once sway has let go of it.
    bool oneGameWindow(Game& game, bool fullscreen, SwayWindow* window, std::string* seen) const
    {
        return waitUntil(
            [&] {
                const std::vector<SwayWindow> windows = gameWindows();
                const int viewable = viewableGameWindows();
                game.waitForWindow("Kelvarine", 1);
                const Geometry g = game.windowGeometry();
                *seen = describe(windows) + "\n  " + std::to_string(viewable) +
                        " of the game's X windows mapped; \"Kelvarine\" at " + str(asRect(g)) + " in X";
                if (windows.size() != 1 || windows[0].fullscreen != fullscreen || viewable != 1)
                    return false;
                *window = windows[0];
                return str(window->content) == str(asRect(g));
            },
            kInputTimeout);
    }

    // Waits until what `shoot` gives is a whole, undistorted picture of a width x height window.
    void expectPicture(const std::function<Image()>& shoot, int width, int height, const std::string& when) const
    {
        std::string faults;
        Image shot;
        const bool whole = waitUntil(
            [&] {
                shot = shoot();
                faults = pictureFaults(shot, width, height);
                return faults.empty();
            },
            kInputTimeout);
        if (!whole && shot.width > 0)
            shot.savePng(std::string(::testing::TempDir()) + "/kelvarine-sway-" + when.substr(0, when.find(' ')) +
                         ".png");
        EXPECT_TRUE(whole) << when << ", a " << width << "x" << height << " window:\n" << faults;
    }

    std::unique_ptr<XServer> x;
};

TEST_F(Sway, FillsTheOutputUndistortedTakesClicksAndF1WindowsIt)
{
    const Rect kOutput{0, 0, 1280, 1024};
    ASSERT_BROUGHT_UP(x, XServer::swayXwayland({{kOutput.width, kOutput.height}}));
    GameOptions o;
    o.logAlCalls = true;
    Game game(*x, o);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(game);

    // Full screen on the whole output, through sway, in the one window of the game.
    SwayWindow window;
    std::string seen;
    ASSERT_TRUE(oneGameWindow(game, true, &window, &seen)) << "at start:" << seen << diagnostics(game);
    EXPECT_EQ("Kelvarine", window.title);
    ASSERT_EQ(str(kOutput), str(window.content)) << "at start:" << seen;
    game.mouseMove(int(kOutput.width * kCursorAcross), int(kOutput.height * kCursorDown));
    expectPicture([&] { return game.windowShot(); }, kOutput.width, kOutput.height, "full screen at start");

    // F1: a window sway tiles as it likes, whose picture fills the box sway shows undistorted.
    game.key("F1");
    ASSERT_TRUE(oneGameWindow(game, false, &window, &seen)) << "after F1:" << seen << diagnostics(game);
    const Rect shown = window.content;
    const Geometry w = game.windowGeometry();
    game.mouseMove(int(w.width * kCursorAcross), int(w.height * kCursorDown));
    expectPicture([&] { return part(screenshot(*x), shown); }, shown.width, shown.height, "windowed after F1");

    // A DO click where the window shows the sphere starts its hum.
    ASSERT_TRUE(chooseDo(game, kInputTimeout)) << diagnostics(game);
    ASSERT_TRUE(clickSphere(game, sphereCentre(w.width, w.height), 1))
        << "ten DO clicks at the sphere made no sound call" << diagnostics(game);
    ASSERT_EQ(1u, game.alCalls().size());
    EXPECT_EQ("play ", game.alCalls()[0].substr(0, 5));
    EXPECT_GT(levelFromNow(game, kInputTimeout), kAudible) << "the sphere's hum is not in the recording";

    // F1 again: the whole output once more.
    game.key("F1");
    ASSERT_TRUE(oneGameWindow(game, true, &window, &seen)) << "after F1 again:" << seen << diagnostics(game);
    EXPECT_EQ(str(kOutput), str(window.content));
    game.mouseMove(int(kOutput.width * kCursorAcross), int(kOutput.height * kCursorDown));
    expectPicture([&] { return game.windowShot(); }, kOutput.width, kOutput.height, "full screen after F1 again");

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ("", unexpectedStderr(game.err())) << diagnostics(game);
    EXPECT_TRUE(x->running()) << "sway did not survive the game";
}

TEST_F(Sway, OnTwoOutputsFillsOneAndLeavesTheOtherEmptyAndUsable)
{
    ASSERT_BROUGHT_UP(x, XServer::swayXwayland({{1920, 1080}, {1280, 1024}}));
    const std::vector<std::pair<std::string, Rect>> outputs = swayOutputs(*x);
    ASSERT_EQ(2u, outputs.size());
    GameOptions o;
    o.soundDriver = "null";
    Game game(*x, o);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(game);

    // One window of the game, filling the output it is on.
    SwayWindow window;
    std::string seen;
    ASSERT_TRUE(oneGameWindow(game, true, &window, &seen)) << seen << diagnostics(game);
    const auto mine = outputs[0].first == window.output ? outputs[0] : outputs[1];
    const auto other = outputs[0].first == window.output ? outputs[1] : outputs[0];
    ASSERT_EQ(mine.first, window.output) << "the game is on no output sway lists";
    ASSERT_EQ(str(mine.second), str(window.content)) << "the game does not fill " << mine.first;
    const int width = mine.second.width, height = mine.second.height;
    game.mouseMove(int(width * kCursorAcross), int(height * kCursorDown));
    expectPicture([&] { return outputShot(*x, mine.first); }, width, height, mine.first + " with the game");

    // The other output shows nothing but sway's flat background: no window, no part of the room.
    const RegionStats empty = outputShot(*x, other.first).stats();
    EXPECT_LT(empty.maxStddev(), 1) << other.first << " is not empty: " << describe(empty);

    // There a second X client opens, takes the focus and is seen, while the game runs on.
    int status = 0;
    const std::string focusOther = x->compositorCapture("swaymsg focus output " + other.first + " 2>&1", &status);
    ASSERT_EQ(0, status) << focusOther;
    ASSERT_EQ(std::vector<std::string>{}, notInstalled({kXmessage})) << "x11-utils is part of the test command";
    TempDir dir;
    const std::unique_ptr<Process> message = openXmessage(*x, dir, {}, "a window beside the game");
    SwayWindow neighbour;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const SwayWindow& w : swayWindows(*x))
                if (w.title == "xmessage" && w.output == other.first && w.focused) {
                    neighbour = w;
                    return true;
                }
            return false;
        },
        kInputTimeout))
        << "xmessage is not focused on " << other.first << ":" << describe(swayWindows(*x))
        << readFile(dir.file("xmessage.err"));
    const Rect there{neighbour.rect.x - other.second.x, neighbour.rect.y - other.second.y, neighbour.rect.width,
                     neighbour.rect.height};
    RegionStats shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = outputShot(*x, other.first).stats(there);
            return luminance(shown) > 100 && shown.maxStddev() > 10;
        },
        kInputTimeout))
        << "xmessage is not seen on " << other.first << " in " << str(there) << ": " << describe(shown);
    expectPicture([&] { return outputShot(*x, mine.first); }, width, height, mine.first + " beside xmessage");
    EXPECT_TRUE(game.running()) << diagnostics(game);

    // With the neighbour gone and the game's output focused, the game has the keyboard again.
    message->stop();
    const std::string focusMine = x->compositorCapture("swaymsg focus output " + mine.first + " 2>&1", &status);
    ASSERT_EQ(0, status) << focusMine;
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::vector<SwayWindow> windows = gameWindows();
            return windows.size() == 1 && windows[0].focused;
        },
        kInputTimeout))
        << "the game did not get the focus back:" << describe(swayWindows(*x));
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_TRUE(x->running()) << "sway did not survive the game";
}

}  // namespace
