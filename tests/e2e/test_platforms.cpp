// End-to-end smoke runs on the desktops players have: other Mesa drivers, game mode on
// desktops larger than the mode, X window managers, Wayland desktops through Xwayland.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "first_view.h"
#include "harness.h"
#include "harness_play.h"
#include "support/wav.h"

using namespace e2e;

namespace {

// softpipe draws a few frames a second: every wait is on a condition, with room for it.
constexpr double kStartTimeout = 60;
constexpr double kInputTimeout = 30;
constexpr double kExitTimeout = 10;
// How long a picture that is drawn right may take to show on a compositor (llvmpipe only).
constexpr double kViewTimeout = 15;

// Where the README's picture puts the pointer: the verb cursor lies over the lower right
// of the floor, away from every region the first-view check reads.
constexpr int kCursorX = 880, kCursorY = 700;

bool sameGeometry(const Geometry& g, const Rect& r)
{
    return g.x == r.x && g.y == r.y && g.width == r.width && g.height == r.height;
}

std::string str(const Geometry& g)
{
    return str(Rect{g.x, g.y, g.width, g.height});
}

enum class Kind { Xvfb, XorgDummy, XorgDummyWm, Openbox, Weston, Mutter, Kwin, Sway };

struct Desktop {
    const char* name;
    Kind kind;
    int width, height;                      // the desktop's size (a compositor's output; sway's one output)
    const char* driver;                     // GALLIUM_DRIVER, or "" for Mesa's default (llvmpipe)
    const char* windowManager = "openbox";  // the window manager of an XorgDummyWm or Openbox desktop
};

std::ostream& operator<<(std::ostream& os, const Desktop& d)
{
    return os << d.name;
}

// The desktop's bring-up: its server, or why not and what it lacks.
BringUp bringUp(const Desktop& d)
{
    switch (d.kind) {
    case Kind::Xvfb:
        return broughtUp(XServer::xvfb(d.width, d.height));
    case Kind::XorgDummy:
        return XServer::xorgDummy(d.width, d.height);
    case Kind::XorgDummyWm:
        return XServer::withWindowManager(XServer::xorgDummy(d.width, d.height), d.windowManager);
    case Kind::Openbox:
        return XServer::withWindowManager(broughtUp(XServer::xvfb(d.width, d.height)), d.windowManager);
    case Kind::Weston:
        return XServer::westonXwayland();
    case Kind::Mutter:
        return XServer::mutterXwayland();
    case Kind::Kwin:
        return XServer::kwinWayland();
    case Kind::Sway:
        return XServer::swayXwayland({{d.width, d.height}});
    }
    return {};
}

class WherePlayersAre : public ::testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override
    {
        ASSERT_BROUGHT_UP(x, bringUp(GetParam()));
    }

    bool gameMode() const
    {
        return GetParam().kind == Kind::XorgDummy || GetParam().kind == Kind::XorgDummyWm;
    }

    // A Wayland compositor, whose window manager gives the game the whole output.
    bool compositor() const
    {
        return GetParam().kind == Kind::Weston || GetParam().kind == Kind::Mutter || GetParam().kind == Kind::Kwin ||
               GetParam().kind == Kind::Sway;
    }

    GameOptions options() const
    {
        GameOptions o;
        o.logAlCalls = true;
        const std::string driver = GetParam().driver;
        if (!driver.empty())
            o.env.push_back({"GALLIUM_DRIVER", driver});
        // zink's picture does not reach Xvfb's screenshots, and mutter shows no X root
        // and offers no screenshot of its own: frames are read in the game.
        o.captureFrames = driver == "zink" || GetParam().kind == Kind::Mutter;
        if (driver == "zink") {
            o.env.push_back({"LIBGL_ALWAYS_SOFTWARE", "1"});
            o.env.push_back({"XDG_RUNTIME_DIR", runtime.path()});
        }
        return o;
    }

    // What the player sees of the game's window, in window coordinates: the monitor's
    // part of the screen in game mode, the window on screen otherwise.
    Image view(const Game& game) const
    {
        if (std::string(GetParam().driver) == "zink" || GetParam().kind == Kind::Mutter)
            return game.frameShot(kInputTimeout);
        Image shot = game.windowShot();
        if (!gameMode())
            return shot;
        // Only what the monitor shows counts: cut the shot to the video mode's viewport.
        const Rect seen = visibleArea(*x);
        Image cut;
        for (int y = std::max(seen.y, shot.top); y < std::min(seen.y + seen.height, shot.top + shot.height); ++y)
            for (int xx = std::max(seen.x, shot.left); xx < std::min(seen.x + seen.width, shot.left + shot.width);
                 ++xx) {
                const Rgb p = shot.at(xx, y);
                cut.rgb.insert(cut.rgb.end(), {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                               static_cast<unsigned char>(p.b)});
            }
        cut.left = std::max(seen.x, shot.left);
        cut.top = std::max(seen.y, shot.top);
        cut.width = std::min(seen.x + seen.width, shot.left + shot.width) - cut.left;
        cut.height = std::min(seen.y + seen.height, shot.top + shot.height) - cut.top;
        return cut;
    }

    // The window the game draws in must settle where this desktop puts it.
    Rect expectedWindow() const
    {
        switch (GetParam().kind) {
        case Kind::XorgDummy:
        case Kind::XorgDummyWm:
            return {0, 0, 1024, 768};  // exactly the game's video mode
        case Kind::Weston:
        case Kind::Mutter:
        case Kind::Kwin:
            return {0, 0, 1280, 1024};  // full screen through the window manager
        case Kind::Sway:
            return {0, 0, GetParam().width, GetParam().height};  // the whole output, through the window manager
        default:
            return {0, 0, 1024, 768};  // windowed where game mode is impossible
        }
    }

    // freeglut names its game-mode window itself.
    std::string windowTitle() const
    {
        return gameMode() ? "FREEGLUT" : "Kelvarine";
    }

    // Waits until the game's window has this geometry; a managed window's place is the
    // window manager's, so there only its size counts.
    bool windowBecomes(Game& game, const Rect& want, bool sizeOnly) const
    {
        return waitUntil(
            [&] {
                game.waitForWindow(windowTitle(), 1);
                const Geometry g = game.windowGeometry();
                return sizeOnly ? g.width == want.width && g.height == want.height : sameGeometry(g, want);
            },
            kInputTimeout);
    }

    TempDir runtime;
    std::unique_ptr<XServer> x;
};

TEST_P(WherePlayersAre, StartsDrawsWalksPicksSoundsAndQuitsCleanly)
{
    const Desktop& desktop = GetParam();
    Game game(*x, options());
    const std::string title = windowTitle();
    ASSERT_TRUE(game.waitForWindow(title, kStartTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(game);
    EXPECT_EQ(kStartupLines, game.out().substr(0, std::string(kStartupLines).size())) << diagnostics(game);

    // Only game mode and a compositor's full screen fix the window's place; elsewhere the
    // window sits where the server or its window manager puts it.
    const Rect want = expectedWindow();
    const bool managed = !gameMode() && !compositor();
    ASSERT_TRUE(windowBecomes(game, want, managed))
        << "window " << str(game.windowGeometry()) << ", wanted " << str(want) << diagnostics(game);
    if (gameMode()) {
        const Rect seen = visibleArea(*x);
        EXPECT_EQ(str(Rect{0, 0, 1024, 768}), str(seen)) << "the monitor does not show the game's mode";
    }

    // The room, whole, in what the player sees.
    game.mouseMove(kCursorX, kCursorY);
    const int width = want.width, height = want.height;
    std::string faults;
    Image shot;
    const bool drawn = waitUntil(
        [&] {
            shot = view(game);
            faults = firstViewFaults(shot, width, height);
            return faults.empty();
        },
        kStartTimeout);
    if (!drawn && shot.width > 0)
        shot.savePng(std::string(::testing::TempDir()) + "/kelvarine-" + desktop.name + ".png");
    ASSERT_TRUE(drawn) << faults << diagnostics(game);

    // One step forward prints its five lines.
    size_t mark = game.out().size();
    game.key("Up");
    ASSERT_TRUE(waitUntil([&] { return game.out().size() >= mark + sizeof kFirstStep - 1; }, kInputTimeout))
        << diagnostics(game);
    EXPECT_EQ(kFirstStep, game.out().substr(mark, sizeof kFirstStep - 1)) << diagnostics(game);

    // Tab three times from LOOK reaches DO.
    std::string printed;
    ASSERT_TRUE(chooseDo(game, kInputTimeout, &printed)) << diagnostics(game);
    EXPECT_EQ(kLookToDo, printed) << diagnostics(game);

    // A left click on the sphere, one step in, starts its sound. The step played and
    // stopped the footsteps: "play F", "stop F".
    const size_t before = game.alCalls().size();
    const bool started =
        clickSphere(game, sphereCentre(width, height, 2.95), desktop.driver == std::string("softpipe") ? 5 : 3);
    ASSERT_TRUE(started) << "ten clicks at the sphere's column made no sound call" << diagnostics(game);
    const std::vector<std::string> calls = game.alCalls();
    ASSERT_EQ(before + 1, calls.size());
    ASSERT_EQ(2u, before) << "the step did not play and stop the footsteps";
    EXPECT_EQ("play ", calls.back().substr(0, 5));
    EXPECT_NE(calls[0], calls.back()) << "the click played the footsteps' source";
    EXPECT_GT(levelFromNow(game, kInputTimeout), kAudible) << "the sphere's sound is not in the recording";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ("", unexpectedStderr(game.err())) << diagnostics(game);
    EXPECT_TRUE(support::readWav(game.wavFile()).headerComplete) << "the sound device was left open";
    if (compositor()) {
        EXPECT_TRUE(x->running()) << "the compositor did not survive the game";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, WherePlayersAre,
                         ::testing::Values(Desktop{"XvfbLlvmpipe", Kind::Xvfb, 1024, 768, ""},
                                           Desktop{"XvfbSoftpipe", Kind::Xvfb, 1024, 768, "softpipe"},
                                           Desktop{"XvfbZink", Kind::Xvfb, 1024, 768, "zink"},
                                           Desktop{"XorgGameMode1024x768", Kind::XorgDummy, 1024, 768, ""},
                                           Desktop{"XorgGameModeOn1280x1024", Kind::XorgDummy, 1280, 1024, ""},
                                           Desktop{"XorgGameModeOn1920x1080", Kind::XorgDummy, 1920, 1080, ""},
                                           Desktop{"Openbox1600x1200", Kind::Openbox, 1600, 1200, ""},
                                           Desktop{"WestonXwayland", Kind::Weston, 1280, 1024, ""},
                                           Desktop{"MutterXwayland", Kind::Mutter, 1280, 1024, ""},
                                           Desktop{"KWinXwayland", Kind::Kwin, 1280, 1024, ""},
                                           Desktop{"SwayXwayland1280x1024", Kind::Sway, 1280, 1024, ""}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

// Where the screen differs from `before` outside `keep` (both whole-screen shots): how many
// pixels and the box around them, "" when none does.
std::string changedOutside(const Image& now, const Image& before, const Rect& keep)
{
    if (now.width != before.width || now.height != before.height)
        return "the screen changed size";
    long changed = 0;
    int x0 = now.width, y0 = now.height, x1 = -1, y1 = -1;
    for (int y = 0; y < now.height; ++y)
        for (int xx = 0; xx < now.width; ++xx) {
            if (xx >= keep.x && xx < keep.x + keep.width && y >= keep.y && y < keep.y + keep.height)
                continue;
            const Rgb a = now.at(xx, y), b = before.at(xx, y);
            if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) {
                ++changed;
                x0 = std::min(x0, xx), y0 = std::min(y0, y), x1 = std::max(x1, xx), y1 = std::max(y1, y);
            }
        }
    return changed == 0 ? "" : std::to_string(changed) + " pixels in " + str(Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

// A console transcript without the lines the pointer's crossings of a window edge print.
std::string withoutCrossings(const std::string& text)
{
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("Mouse entered: ", 0) != 0 && line.rfind("Mouse left: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// F1 leaves full screen for an 800x600 window at (20, 20) (its frame there, under a window
// manager) and F1 again fills the screen, with the picture filling the window each time.
// Around the 800x600 window the player sees the empty desktop; in game mode the window the
// game made before entering it stays hidden throughout and never has the focus; keys still
// reach the game.
class FullScreenKey : public WherePlayersAre {
  protected:
    // The window manager's frame around the game's window, in screen coordinates (the
    // window itself where it has none).
    Rect frame(const Game& game) const
    {
        int left = 0, right = 0, top = 0, bottom = 0;
        const std::string prop = x->capture("xprop -id " + game.windowId() + " _NET_FRAME_EXTENTS 2>/dev/null");
        const auto eq = prop.find('=');
        if (eq != std::string::npos)
            std::sscanf(prop.c_str() + eq + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom);
        const Geometry g = game.windowGeometry();
        return {g.x - left, g.y - top, g.width + left + right, g.height + top + bottom};
    }

    // The game's first window (made before game mode, titled "Kelvarine") wherever it is
    // viewable: its ids, "" when it is hidden or gone.
    std::string shownFirstWindows() const
    {
        std::string shown;
        std::istringstream ids(x->capture("xdotool search --name '^Kelvarine$' 2>/dev/null"));
        for (std::string id; ids >> id;)
            if (x->capture("xwininfo -id " + id + " 2>/dev/null").find("Map State: IsViewable") != std::string::npos)
                shown += id + " ";
        return shown;
    }

    // Whether the X input focus is on the game's first window (made before game mode, and
    // hidden there): a window manager that shows it also gives it the focus.
    bool firstWindowHasFocus() const
    {
        std::string focus;
        std::istringstream(x->capture("xdotool getwindowfocus -f 2>/dev/null")) >> focus;
        std::istringstream ids(x->capture("xdotool search --name '^Kelvarine$' 2>/dev/null"));
        for (std::string id; ids >> id;)
            if (id == focus)
                return true;
        return false;
    }

    // Waits until the player sees the whole first view in a window of `size`.
    void expectWholeView(const Game& game, const Rect& size, const char* when) const
    {
        std::string faults;
        Image shot;
        const bool whole = waitUntil(
            [&] {
                shot = view(game);
                faults = filledViewFaults(shot, size.width, size.height);
                return faults.empty();
            },
            kInputTimeout);
        if (!whole && shot.width > 0)
            shot.savePng(std::string(::testing::TempDir()) + "/kelvarine-f1-" + GetParam().name + ".png");
        EXPECT_TRUE(whole) << when << ":\n" << faults;
    }
};

TEST_P(FullScreenKey, F1GivesAn800x600WindowAndF1AgainTheWholeScreen)
{
    // The empty desktop in a colour of its own, which none of these window managers paints
    // over: a black window of the game stands out on it.
    ASSERT_EQ(0, x->run("xsetroot -solid '#4060a0'"));
    const Image desktop = screenshot(*x);

    GameOptions o = options();
    o.soundDriver = "null";
    Game game(*x, o);
    ASSERT_TRUE(game.waitForWindow(windowTitle(), kStartTimeout)) << diagnostics(game);
    const Rect full =
        GetParam().kind == Kind::Openbox ? Rect{0, 0, GetParam().width, GetParam().height} : expectedWindow();
    // In game mode the window is no window manager's until F1 makes it an ordinary one,
    // which a window manager then frames at (20, 20).
    const bool managed = GetParam().kind == Kind::Openbox;
    ASSERT_TRUE(windowBecomes(game, expectedWindow(), managed)) << "at start: " << str(game.windowGeometry());
    if (gameMode()) {
        EXPECT_TRUE(waitUntil([&] { return shownFirstWindows().empty(); }, kInputTimeout))
            << "in game mode the game's first window is viewable: " << shownFirstWindows();
    }
    game.mouseMove(kCursorX, kCursorY);
    expectWholeView(game, expectedWindow(), "at start");

    game.key("F1");
    // A tiling window manager (i3) tiles the window as it tiles every other one.
    const bool tiling = GetParam().kind == Kind::XorgDummyWm && GetParam().windowManager == std::string("i3");
    Rect windowed{20, 20, 800, 600};
    if (tiling) {
        ASSERT_TRUE(waitUntil(
            [&] {
                game.waitForWindow(windowTitle(), 1);
                const Geometry g = game.windowGeometry();
                windowed = {g.x, g.y, g.width, g.height};
                return g.width < full.width && g.height < full.height && g.width > 0 && g.height > 0;
            },
            kInputTimeout))
            << "after F1 i3 did not tile the window: " << str(game.windowGeometry()) << diagnostics(game);
    } else {
        ASSERT_TRUE(windowBecomes(game, windowed, managed || GetParam().kind == Kind::XorgDummyWm))
            << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    }
    // i3 draws its own title and border around the tile and names no frame extents. A window
    // manager may place the frame a moment after the window has its size.
    Rect framed = tiling ? full : frame(game);
    if (!tiling) {
        waitUntil(
            [&] {
                game.waitForWindow(windowTitle(), 1);
                framed = frame(game);
                return framed.x == 20 && framed.y == 20;
            },
            kInputTimeout);
        EXPECT_EQ(str(Rect{20, 20, 800, 600}), str(Rect{framed.x, framed.y, 800, 600}))
            << "the window's frame is not at (20, 20)";
    }
    game.mouseMove(kCursorX * windowed.width / 1024, kCursorY * windowed.height / 768);
    expectWholeView(game, {0, 0, windowed.width, windowed.height}, "after F1");

    // Around the window, the empty desktop: no other window of the game, framed or not.
    if (gameMode()) {
        EXPECT_EQ("", shownFirstWindows()) << "after F1 the game's first window is viewable";
        EXPECT_FALSE(firstWindowHasFocus()) << "after F1 the game's first window has the input focus";
    }
    std::string changed;
    Image screen;
    const bool empty = waitUntil(
        [&] {
            screen = screenshot(*x);
            changed = changedOutside(screen, desktop, framed);
            return changed.empty();
        },
        10);
    if (!empty)
        screen.savePng(std::string(::testing::TempDir()) + "/kelvarine-f1-around-" + GetParam().name + ".png");
    EXPECT_TRUE(empty) << "after F1 the screen around the window " << str(framed)
                       << " is not the empty desktop: " << changed;

    // Keys reach the game's window: Tab three times from LOOK reaches DO.
    std::string printed;
    ASSERT_TRUE(chooseDo(game, kInputTimeout, &printed))
        << "after F1 the keys do not reach the game" << diagnostics(game);
    EXPECT_EQ(kLookToDo, withoutCrossings(printed));

    game.key("F1");
    ASSERT_TRUE(windowBecomes(game, full, false))
        << "after F1 again: " << str(game.windowGeometry()) << ", wanted " << str(full) << diagnostics(game);
    game.mouseMove(kCursorX * full.width / 1024, kCursorY * full.height / 768);
    expectWholeView(game, full, "after F1 again");
    if (gameMode()) {
        EXPECT_EQ("", shownFirstWindows()) << "after F1 again the game's first window is viewable";
    }

    // A step keeps the whole picture in the whole screen.
    const size_t mark = game.out().size();
    game.key("Up");
    ASSERT_TRUE(waitUntil([&] { return game.out().find("zpos: 2.95", mark) != std::string::npos; }, kInputTimeout))
        << diagnostics(game);
    Game::settle(300);
    game.waitForWindow(windowTitle(), 1);
    EXPECT_EQ(str(full), str(game.windowGeometry())) << "a step moved the window";
    EXPECT_EQ("", blackEdges(view(game))) << "after a step the picture no longer fills the screen";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreenKey,
                         ::testing::Values(Desktop{"XorgGameMode1024x768", Kind::XorgDummy, 1024, 768, ""},
                                           Desktop{"XorgGameModeOn1280x1024", Kind::XorgDummy, 1280, 1024, ""},
                                           Desktop{"XorgGameModeUnderOpenbox", Kind::XorgDummyWm, 1024, 768, ""},
                                           Desktop{"XorgGameModeUnderI3", Kind::XorgDummyWm, 1024, 768, "", "i3"},
                                           Desktop{"XorgGameModeUnderKWin", Kind::XorgDummyWm, 1024, 768, "",
                                                   "kwin_x11"},
                                           Desktop{"XorgGameModeUnderXfwm4", Kind::XorgDummyWm, 1024, 768, "", "xfwm4"},
                                           Desktop{"Openbox1600x1200", Kind::Openbox, 1600, 1200, ""}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

// What players on a Wayland compositor reported, judged by the compositor's own picture:
// the room must fill the output, keep its proportions and take their clicks, in the
// game's only window, also after F1 twice.
class OnACompositor : public WherePlayersAre {
  protected:
    // Waits until the player sees, in a window of `size`, the whole first view filling it
    // with a round sphere as large as the camera makes it. The sphere's colour drifts and
    // may match the wall for a moment: then it is looked at again. Fatal on failure,
    // since what follows in the test assumes the picture.
    void expectWholeRoundView(const Game& game, const Rect& size, const char* when) const
    {
        // The verb cursor goes where the first-view check does not look, off the sphere.
        game.mouseMove(kCursorX * size.width / 1024, kCursorY * size.height / 768);
        std::string faults;
        Image shot;
        const bool whole = waitUntil(
            [&] {
                shot = view(game);
                faults = filledViewFaults(shot, size.width, size.height) + sphereFaults(shot, size.width, size.height);
                return faults.empty();
            },
            kViewTimeout);
        if (!whole && shot.width > 0)
            shot.savePng(std::string(::testing::TempDir()) + "/kelvarine-compositor-" + GetParam().name + ".png");
        ASSERT_TRUE(whole) << when << ", window " << str(game.windowGeometry()) << ":\n" << faults;
    }
};

TEST_P(OnACompositor, RoomFillsTheOutputUndistortedAndTakesClicksInTheOnlyWindowThroughF1Twice)
{
    Game game(*x, options());
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(game);
    const Rect full = expectedWindow();
    ASSERT_TRUE(windowBecomes(game, full, false))
        << "at start: " << str(game.windowGeometry()) << ", wanted " << str(full) << diagnostics(game);
    // Game mode's window would lie over the game's window, or show beside it.
    EXPECT_EQ("", x->capture("xdotool search --onlyvisible --name '^FREEGLUT$' 2>/dev/null"))
        << "a game-mode window shows";
    ASSERT_NO_FATAL_FAILURE(expectWholeRoundView(game, full, "at start"));

    // The compositor places the window itself: only its size is the game's.
    game.key("F1");
    const Rect window{0, 0, 800, 600};
    ASSERT_TRUE(windowBecomes(game, window, true)) << "after F1: " << str(game.windowGeometry()) << diagnostics(game);
    ASSERT_NO_FATAL_FAILURE(expectWholeRoundView(game, window, "after F1"));

    // Tab three times from LOOK gives DO; a click on the sphere in the window starts its hum.
    ASSERT_TRUE(chooseDo(game, kInputTimeout)) << diagnostics(game);
    ASSERT_TRUE(clickSphere(game, sphereCentre(window.width, window.height), 3))
        << "ten clicks at the sphere in the window made no sound call" << diagnostics(game);
    std::vector<std::string> calls = game.alCalls();
    ASSERT_EQ(1u, calls.size());
    const std::string hum = calls[0].substr(calls[0].find(' '));
    EXPECT_EQ("play", calls[0].substr(0, 4));
    EXPECT_GT(levelFromNow(game, kInputTimeout), kAudible) << "the hum is not in the recording";

    // Back to the whole output; a click on the sphere there stops the hum.
    game.key("F1");
    ASSERT_TRUE(windowBecomes(game, full, false))
        << "after F1 again: " << str(game.windowGeometry()) << ", wanted " << str(full) << diagnostics(game);
    ASSERT_NO_FATAL_FAILURE(expectWholeRoundView(game, full, "after F1 again"));
    ASSERT_TRUE(clickSphere(game, sphereCentre(full.width, full.height), 3))
        << "ten clicks at the sphere on the whole output made no sound call" << diagnostics(game);
    calls = game.alCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("stop" + hum, calls[1]);
    EXPECT_LT(levelFromNow(game, kInputTimeout), kAudible) << "the hum went on";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ("", unexpectedStderr(game.err())) << diagnostics(game);
    EXPECT_TRUE(x->running()) << "the compositor did not survive the game";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnACompositor,
                         ::testing::Values(Desktop{"KWinXwayland", Kind::Kwin, 1280, 1024, ""}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
