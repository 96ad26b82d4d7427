// End-to-end tests of the Windows game under Wine, from the folder the zip ships: the same start, picture, lines
// and sound as the Linux game, F1, the focus leaving mid-walk, minimising, the command line and a failed start.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "first_view.h"
#include "harness.h"
#include "harness_play.h"
#include "harness_wine.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 60;  // a first start in a prefix loads Wine's own DLLs
constexpr double kInputTimeout = 15;
// The sphere's hum records at about 0.06 RMS, the footsteps at about 0.015, silence at 0.00002.
constexpr double kHumLevel = 0.03;
constexpr double kStepsLevel = 0.005;

// The game's console lines as Windows writes them.
std::string windowsLines(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string stageDir()
{
    return windowsBuildDir() + "/stage";
}

// The window's inside on the screen, read afresh.
Geometry geometryNow(Game& game)
{
    game.waitForWindow("Kelvarine", kInputTimeout);
    return game.windowGeometry();
}

std::string str(const Geometry& g)
{
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) + "+" +
           std::to_string(g.y);
}

// The share of the pixels both pictures hold (in the frame they were taken of) outside
// `masked` whose channels differ by more than 8.
double differingShare(const Image& a, const Image& b, const Rect& masked)
{
    long differ = 0, compared = 0;
    for (int y = a.top; y < a.top + a.height; ++y)
        for (int x = a.left; x < a.left + a.width; ++x) {
            if (!b.contains(x, y) ||
                (x >= masked.x && x < masked.x + masked.width && y >= masked.y && y < masked.y + masked.height))
                continue;
            const Rgb p = a.at(x, y), q = b.at(x, y);
            ++compared;
            if (std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8)
                ++differ;
        }
    return compared > 0 ? double(differ) / double(compared) : 1;
}

// The Windows game from the shipped folder, on an X server of the test's own, in the shared prefix.
class WindowsGame : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_WINE_READY(prefix, {"stage/kelvarine.exe"});
        // Wine's desktop process keeps the X display of the program that started it: none
        // may be left from elsewhere.
        prefix->kill();
    }

    GameOptions options(const std::vector<std::string>& args = {}) const
    {
        GameOptions o = prefix->gameOptions(stageDir() + "/kelvarine.exe", stageDir(), args);
        o.soundDriver = "wave";
        return o;
    }

    // Starts the game on `server` and waits for its window and its start-up lines.
    void start(const XServer& server, GameOptions o)
    {
        game = std::make_unique<Game>(server, o);
        ASSERT_TRUE(game->waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(*game);
        ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
        // The game's first window shows for a moment before game mode's window takes its place.
        ASSERT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1024x768+0+0"; }, kInputTimeout))
            << str(game->windowGeometry());
        ASSERT_TRUE(e2e::fence(*game, kInputTimeout)) << "the game does not hear the keyboard" << diagnostics(*game);
    }

    // F1 from full screen, and the wait for the 800x600 window it gives.
    void f1ToTheWindow()
    {
        game->key("F1");
        ASSERT_TRUE(waitUntil([&] { return geometryNow(*game).width == 800; }, kInputTimeout))
            << "after F1: " << str(game->windowGeometry()) << diagnostics(*game);
    }

    void quitWithEscape()
    {
        game->key("Escape");
        EXPECT_EQ(0, game->waitExit(kInputTimeout)) << diagnostics(*game);
    }

    std::unique_ptr<WinePrefix> prefix;
    std::unique_ptr<XServer> x = XServer::xvfb();
    std::unique_ptr<Game> game;
};

TEST_F(WindowsGame, StartsFullScreenWithTheFirstViewAndTheLinuxLinesInWindowsLineEnds)
{
    ASSERT_NO_FATAL_FAILURE(start(*x, options()));
    // Game mode at the desktop's own 1024x768: no mode switch, the window over the screen.
    const Geometry g = game->windowGeometry();
    EXPECT_EQ("1024x768+0+0", str(g));
    EXPECT_EQ("", filledViewFaults(game->windowShot(), g.width, g.height));
    const std::string raw = readFile(game->dir().file("stdout"));
    EXPECT_EQ(0u, raw.find(windowsLines(kStartupLines))) << raw;
    EXPECT_EQ(std::string::npos, unixLines(raw).find("\r")) << "a line ends without \\n";
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
    EXPECT_EQ("", game->err());
}

// The Linux game and the Windows game side by side, each on its own X server, given the
// same input: the same picture, lit and unlit, and for a walk into the platform the same
// lines; F3's tint comes and goes.
TEST_F(WindowsGame, ShowsTheLinuxGamesPictureLitAndUnlitAndWritesItsLinesForAWalkIntoThePlatform)
{
    std::unique_ptr<XServer> linuxServer = XServer::xvfb();
    ASSERT_EQ(0, linuxServer->run("xset r off"));
    ASSERT_EQ(0, x->run("xset r off"));
    GameOptions linuxOptions;
    linuxOptions.soundDriver = "null";
    auto linuxGame = std::make_unique<Game>(*linuxServer, linuxOptions);
    ASSERT_TRUE(linuxGame->waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(*linuxGame);
    ASSERT_TRUE(linuxGame->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*linuxGame);
    ASSERT_NO_FATAL_FAILURE(start(*x, options()));

    std::vector<Game*> both = {linuxGame.get(), game.get()};
    for (Game* g : both) {
        g->mouseMove(640, 480);  // the verb cursor at the same place in both
        ASSERT_TRUE(e2e::fence(*g, kInputTimeout)) << diagnostics(*g);
    }
    // Compared in window pixels: the Linux game's game-mode window lies at (-1, -1), so its
    // picture is one pixel further up and left on the screen. Each picture is taken again
    // until the frames after the input have reached the screen (Wine's slower under load).
    Image linuxShot, windowsShot;
    double share = 1;
    waitUntil(
        [&] {
            linuxShot = linuxGame->windowShot();
            windowsShot = game->windowShot();
            share = differingShare(linuxShot, windowsShot, sphereBox(1024, 768));
            return share < 0.01;
        },
        kInputTimeout);
    EXPECT_EQ("", filledViewFaults(windowsShot, 1024, 768));
    // The sphere drifts through random colours and bobs: its box is left out.
    std::printf("pixels that differ outside the sphere: %.3f%%\n", 100 * share);
    const std::string saved = std::string(::testing::TempDir()) + "/kelvarine-first-view-";
    if (share >= 0.01) {
        linuxShot.savePng(saved + "linux.png");
        windowsShot.savePng(saved + "windows.png");
    }
    EXPECT_LT(share, 0.01) << "compare " << saved << "linux.png and " << saved << "windows.png";

    // Unlit (L), both show the room alike again.
    for (Game* g : both) {
        g->key("l");
        ASSERT_TRUE(e2e::fence(*g, kInputTimeout)) << diagnostics(*g);
    }
    double unlitChange = 0, unlitShare = 1;
    waitUntil(
        [&] {
            const Image linuxUnlit = linuxGame->windowShot(), windowsUnlit = game->windowShot();
            unlitChange = differingShare(windowsShot, windowsUnlit, sphereBox(1024, 768));
            unlitShare = differingShare(linuxUnlit, windowsUnlit, sphereBox(1024, 768));
            return unlitChange > 0.5 && unlitShare < 0.01;
        },
        kInputTimeout);
    EXPECT_GT(unlitChange, 0.5) << "L changed nothing";
    EXPECT_LT(unlitShare, 0.01);
    for (Game* g : both) {
        g->key("l");
        ASSERT_TRUE(e2e::fence(*g, kInputTimeout)) << diagnostics(*g);
    }

    // F3 tints the room in the sphere's colour, which drifts at random and may lie near
    // white for a while; F3 again gives the white room back.
    game->key("F3");
    double tinted = 0;
    waitUntil(
        [&] {
            tinted = differingShare(windowsShot, game->windowShot(), sphereBox(1024, 768));
            return tinted > 0.3;
        },
        kInputTimeout);
    EXPECT_GT(tinted, 0.3) << "F3 did not tint the room";
    game->key("F3");
    ASSERT_TRUE(e2e::fence(*game, kInputTimeout)) << diagnostics(*game);
    double untinted = 1;
    waitUntil(
        [&] {
            untinted = differingShare(windowsShot, game->windowShot(), sphereBox(1024, 768));
            return untinted < 0.01;
        },
        kInputTimeout);
    EXPECT_LT(untinted, 0.01) << "the second F3 did not give the white room back";

    // Thirty steps bring the player against the platform's front plane, where the next
    // two are refused; a turn each way between.
    std::vector<std::string> keys(33, "Up");
    keys.insert(keys.begin() + 5, {"Left", "Right"});
    std::vector<size_t> marks;
    for (Game* g : both) {
        marks.push_back(g->out().size());
        for (const std::string& k : keys)
            g->key(k);
        ASSERT_TRUE(e2e::fence(*g, kInputTimeout)) << diagnostics(*g);
    }
    const std::string linuxWalk = linuxGame->out().substr(marks[0]), windowsWalk = game->out().substr(marks[1]);
    EXPECT_NE(std::string::npos, linuxWalk.find("The sphere is too close to the plane!\n")) << linuxWalk;
    EXPECT_EQ(linuxWalk, windowsWalk);

    linuxGame->key("Escape");
    EXPECT_EQ(0, linuxGame->waitExit(kInputTimeout));
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
}

TEST_F(WindowsGame, F1GivesTheSavedWindowAndF1AgainTheFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(start(*x, options()));
    ASSERT_NO_FATAL_FAILURE(f1ToTheWindow());
    // A framed window: the frame's corner at (20, 20), the inside below its title bar.
    const Geometry windowed = geometryNow(*game);
    EXPECT_EQ(600, windowed.height);
    EXPECT_GE(windowed.x, 20);
    EXPECT_LE(windowed.x, 30) << str(windowed);
    EXPECT_GT(windowed.y, 20);
    EXPECT_LE(windowed.y, 60) << str(windowed);
    EXPECT_EQ("", filledViewFaults(game->windowShot(), 800, 600));

    game->key("F1");
    ASSERT_TRUE(waitUntil([&] { return geometryNow(*game).width == 1024; }, kInputTimeout))
        << str(game->windowGeometry());
    ASSERT_TRUE(e2e::fence(*game, kInputTimeout)) << diagnostics(*game);
    Game::settle(300);
    EXPECT_EQ("1024x768+0+0", str(geometryNow(*game)));
    EXPECT_EQ("", filledViewFaults(game->windowShot(), 1024, 768));
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
}

// DO on the sphere, and the hum it starts: the sound the game read from its folder.
void expectDoStartsTheHum(Game& game)
{
    EXPECT_LT(levelFromNow(game, kInputTimeout), kStepsLevel) << "sound before any input";
    std::string printed;
    ASSERT_TRUE(chooseDo(game, kInputTimeout, &printed)) << diagnostics(game);
    EXPECT_EQ(kLookToDo, printed);
    // A click that misses the bobbing sphere lands on the wall and changes nothing: click
    // again, giving each click time to be heard, since a second hit would stop the hum.
    const Pixel centre = sphereCentre(1024, 768);
    game.mouseMove(int(std::lround(centre.x)), int(std::lround(centre.y)));
    double level = 0;
    for (int tries = 0; tries < 8 && !(level > kHumLevel); ++tries) {
        game.click(1);
        ASSERT_TRUE(e2e::fence(game, kInputTimeout)) << diagnostics(game);
        level = levelFromNow(game, kInputTimeout);
    }
    EXPECT_GT(level, kHumLevel) << "no hum after DO on the sphere";
}

TEST_F(WindowsGame, DoOnTheSphereStartsItsHum)
{
    ASSERT_NO_FATAL_FAILURE(start(*x, options()));
    ASSERT_NO_FATAL_FAILURE(expectDoStartsTheHum(*game));
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
}

// Started by its full path from a console in another folder, which holds none of its files,
// the game finds them in its own folder: the textured first view, the start-up lines without
// a missing file, and the hum.
TEST_F(WindowsGame, StartedFromAnotherFolderFindsItsPicturesAndSoundsBesideIt)
{
    TempDir elsewhere;
    GameOptions o = options();
    o.args = {windowsPath(stageDir() + "/kelvarine.exe")};
    o.workDir = elsewhere.path();
    ASSERT_NO_FATAL_FAILURE(start(*x, o));
    EXPECT_EQ(0u, game->out().find(kStartupLines)) << game->out();
    EXPECT_EQ("", filledViewFaults(game->windowShot(), 1024, 768));
    ASSERT_NO_FATAL_FAILURE(expectDoStartsTheHum(*game));
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
    EXPECT_EQ("", game->err());
}

// Under openbox, which hands the keyboard to another window and minimises the game as a
// Windows desktop does.
class WindowsGameOnADesktop : public WindowsGame {
  protected:
    void SetUp() override
    {
        WindowsGame::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_BROUGHT_UP(desktop, XServer::withWindowManager(broughtUp(XServer::xvfb(1024, 768)), "openbox"));
    }

    void activate(const std::string& id) const
    {
        ASSERT_EQ(0, desktop->run("timeout 20 xdotool windowactivate --sync " + id + " >/dev/null 2>&1"));
    }

    // Once openbox has given the game's window the focus, Wine makes it Windows' active window
    // a moment later, and drops the keys that come before: Return until one is heard.
    void waitUntilTheGameHearsKeys() const
    {
        const auto heard = [&] { return occurrences(game->out(), "Saw Mac ENTER\n"); };
        const size_t before = heard();
        for (int tries = 0; tries < 20 && heard() == before; ++tries) {
            game->key("Return");
            waitUntil([&] { return heard() > before; }, 0.5);
        }
        ASSERT_GT(heard(), before) << "the game does not hear the keyboard again" << diagnostics(*game);
    }

    // The processor time the game has used, in clock ticks (/proc/PID/stat).
    long cpuTicks() const
    {
        std::istringstream stat(readFile("/proc/" + std::to_string(game->pid()) + "/stat"));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 1; i <= 15 && stat >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        return utime + stime;
    }

    TempDir dir;
    std::unique_ptr<XServer> desktop;
};

TEST_F(WindowsGameOnADesktop, FootstepsStopWhenTheKeyboardLeavesMidWalk)
{
    ASSERT_EQ(0, desktop->run("xset r on r rate 660 25"));
    ASSERT_NO_FATAL_FAILURE(start(*desktop, options()));
    auto neighbour = openXmessage(*desktop, dir, {"-title", "Neighbour", "-geometry", "300x100+700+60"}, "a neighbour");
    const std::string neighbourId = waitForTitledWindow(*desktop, "Neighbour", kInputTimeout);
    ASSERT_NE("", neighbourId) << "the neighbour window did not show";
    ASSERT_NO_FATAL_FAILURE(activate(game->windowId()));
    ASSERT_NO_FATAL_FAILURE(waitUntilTheGameHearsKeys());

    const size_t mark = game->out().size();
    game->keyDown("Down");
    ASSERT_TRUE(
        waitUntil([&] { return occurrences(game->out().substr(mark), "DOWN ego Position") >= 3; }, kInputTimeout))
        << "holding Down did not repeat the step" << diagnostics(*game);
    EXPECT_GT(levelFromNow(*game, kInputTimeout), kStepsLevel) << "no footsteps while walking";

    ASSERT_NO_FATAL_FAILURE(activate(neighbourId));
    // The release cannot reach the game any more: the focus loss itself stops the footsteps.
    Game::settle(500);
    EXPECT_LT(levelFromNow(*game, kInputTimeout), kStepsLevel) << "the footsteps go on after the keyboard left";
    game->keyUp("Down");
    ASSERT_NO_FATAL_FAILURE(activate(game->windowId()));
    ASSERT_NO_FATAL_FAILURE(waitUntilTheGameHearsKeys());
    EXPECT_LT(levelFromNow(*game, kInputTimeout), kStepsLevel) << "the footsteps came back without a key";
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
}

// Windows minimises a window with a title bar: the game after F1, as a player sends it to the
// taskbar. (Wine keeps a window without one, game mode's, on screen when the window manager
// iconifies it.)
TEST_F(WindowsGameOnADesktop, SleepsWhileMinimisedAndDrawsAgainOnceRestored)
{
    ASSERT_NO_FATAL_FAILURE(start(*desktop, options()));
    ASSERT_NO_FATAL_FAILURE(f1ToTheWindow());
    ASSERT_NO_FATAL_FAILURE(activate(game->windowId()));
    auto ticksOver = [&](int ms) {
        const long before = cpuTicks();
        Game::settle(ms);
        return cpuTicks() - before;
    };
    const long shown = ticksOver(2000);
    ASSERT_EQ(0, desktop->run("timeout 20 xdotool windowminimize --sync " + game->windowId()));
    Game::settle(500);
    const long minimised = ticksOver(2000);
    std::printf("processor ticks over 2 s: shown %ld, minimised %ld\n", shown, minimised);
    EXPECT_LT(minimised * 5, shown) << "the minimised game keeps working";

    ASSERT_NO_FATAL_FAILURE(activate(game->windowId()));
    ASSERT_NO_FATAL_FAILURE(waitUntilTheGameHearsKeys());
    Game::settle(500);
    const Geometry g = geometryNow(*game);
    EXPECT_EQ("", filledViewFaults(game->windowShot(), g.width, g.height)) << str(g);
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
}

// Words of the X11 desktop and a Unix shell, which a Windows player has no use for.
const char* const kUnixWords[] = {"DISPLAY", "X display", "X options", "man 6", "ALSOFT_DRIVERS"};

// What the command line answers, compared with the Linux game's answers, and a start
// without a sound device: its line, and a message box since no console shows it.
TEST_F(WindowsGame, AnswersTheCommandLineAsTheLinuxGameDoes)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    } const cases[] = {{{"--version"}, 0}, {{"--bogus"}, 2}, {{"-display"}, 2}};
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args)
            what += a + " ";
        SCOPED_TRACE(what);
        GameOptions linuxOptions;
        linuxOptions.args = c.args;
        Game linuxGame(*x, linuxOptions);
        Game windowsGame(*x, options(c.args));
        EXPECT_EQ(c.status, linuxGame.waitExit(kInputTimeout));
        EXPECT_EQ(c.status, windowsGame.waitExit(kStartTimeout));
        EXPECT_EQ(linuxGame.out(), windowsGame.out());
        EXPECT_EQ(linuxGame.err(), windowsGame.err());
        EXPECT_EQ(windowsLines(linuxGame.out() + linuxGame.err()),
                  readFile(windowsGame.dir().file("stdout")) + readFile(windowsGame.dir().file("stderr")));
    }
}

// --help: the Linux game's options every system has, then where a Windows player reads on
// (README.txt) instead of the X options and the manual page.
TEST_F(WindowsGame, HelpSpeaksOfWindows)
{
    GameOptions linuxOptions;
    linuxOptions.args = {"--help"};
    Game linuxGame(*x, linuxOptions);
    Game windowsGame(*x, options({"--help"}));
    EXPECT_EQ(0, linuxGame.waitExit(kInputTimeout));
    EXPECT_EQ(0, windowsGame.waitExit(kStartTimeout));
    const std::string linuxHelp = linuxGame.out(), windowsHelp = windowsGame.out();
    const size_t common = linuxHelp.find("  -display NAME");
    ASSERT_NE(std::string::npos, common) << linuxHelp;
    EXPECT_EQ(linuxHelp.substr(0, common), windowsHelp.substr(0, common));
    EXPECT_NE(std::string::npos, windowsHelp.find("README.txt")) << windowsHelp;
    for (const char* word : kUnixWords)
        EXPECT_EQ(std::string::npos, windowsHelp.find(word)) << word << " in:\n" << windowsHelp;
    EXPECT_EQ(windowsLines(windowsHelp), readFile(windowsGame.dir().file("stdout")));
    EXPECT_EQ("", windowsGame.err());
}

TEST_F(WindowsGame, WithoutASoundDeviceTellsThePlayerInAMessageBoxAndEndsWithStatusOne)
{
    // On a server of its own: the Linux game's keeper shows the same words in a window there.
    std::unique_ptr<XServer> linuxServer = XServer::xvfb();
    GameOptions linuxOptions;
    linuxOptions.soundDriver = "nosuchdriver";
    linuxOptions.unset = {"DBUS_SESSION_BUS_ADDRESS"};
    Game linuxGame(*linuxServer, linuxOptions);
    ASSERT_EQ(1, linuxGame.waitExit(kStartTimeout)) << diagnostics(linuxGame);

    GameOptions o = options();
    o.soundDriver = "nosuchdriver";
    game = std::make_unique<Game>(*x, o);
    const std::string box = waitForTitledWindow(*x, "Kelvarine could not start", kStartTimeout);
    ASSERT_NE("", box) << "no message box" << diagnostics(*game);
    EXPECT_TRUE(game->running()) << "the game ended before the player could read why";
    ASSERT_EQ(0, x->run("xdotool windowfocus --sync " + box + " key Return >/dev/null 2>&1"));
    EXPECT_EQ(1, game->waitExit(kInputTimeout)) << diagnostics(*game);
    // The Linux game's line up to the reason; then what a Windows player can do, in Windows'
    // words. On Xvfb the Linux game's freeglut adds a line of its own after its line.
    const std::string line = game->err();
    const size_t advice = line.find("); ");
    ASSERT_NE(std::string::npos, advice) << line;
    EXPECT_EQ(0u, linuxGame.err().find(line.substr(0, advice + 3))) << linuxGame.err();
    EXPECT_NE(std::string::npos, line.find("Settings > System > Sound", advice)) << line;
    for (const char* word : kUnixWords)
        EXPECT_EQ(std::string::npos, line.find(word)) << word << " in: " << line;
    EXPECT_EQ(1, occurrences(line, "\n")) << line;
    EXPECT_EQ(linuxGame.out(), game->out());
}

}  // namespace

// On Xorg's dummy driver, which switches its video mode for game mode as Windows does for the
// game (Wine passes the switch on to the X server): 1024x768 over a 1920x1080 desktop, the
// desktop's mode back at F1, the game's again at F1, and the desktop's after every end.
class WindowsGameMode : public WindowsGame {
  protected:
    void SetUp() override
    {
        WindowsGame::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_BROUGHT_UP(xorg, desktop());
    }

    virtual BringUp desktop() const
    {
        return XServer::xorgDummy(1920, 1080);
    }

    // The video mode the monitor shows, as "WIDTHxHEIGHT". Wine switches it through RandR.
    std::string mode() const
    {
        const std::vector<Monitor> monitors = currentMonitors(*xorg);
        return monitors.empty() ? "none" : std::to_string(monitors[0].width) + "x" + std::to_string(monitors[0].height);
    }

    std::unique_ptr<XServer> xorg;
};

TEST_F(WindowsGameMode, SwitchesTheModeAndPutsTheDesktopsBackAtF1AndAtTheEnd)
{
    ASSERT_EQ("1920x1080", mode());
    game = std::make_unique<Game>(*xorg, options());
    ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return mode() == "1024x768"; }, kInputTimeout)) << mode() << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1024x768+0+0"; }, kInputTimeout))
        << str(game->windowGeometry());
    ASSERT_TRUE(e2e::fence(*game, kInputTimeout)) << diagnostics(*game);
    Game::settle(300);
    EXPECT_EQ("", filledViewFaults(game->windowShot(), 1024, 768));

    ASSERT_NO_FATAL_FAILURE(f1ToTheWindow());
    EXPECT_TRUE(waitUntil([&] { return mode() == "1920x1080"; }, kInputTimeout)) << "after F1: " << mode();
    game->key("F1");
    EXPECT_TRUE(waitUntil([&] { return mode() == "1024x768"; }, kInputTimeout)) << "after F1 again: " << mode();
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
    EXPECT_TRUE(waitUntil([&] { return mode() == "1920x1080"; }, kInputTimeout)) << "after Escape: " << mode();
}

TEST_F(WindowsGameMode, AKilledGameLeavesTheDesktopsMode)
{
    game = std::make_unique<Game>(*xorg, options());
    ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return mode() == "1024x768"; }, kInputTimeout)) << mode() << diagnostics(*game);
    ASSERT_EQ(0, ::kill(game->pid(), SIGKILL));
    game->waitExit(kInputTimeout);
    EXPECT_TRUE(waitUntil([&] { return mode() == "1920x1080"; }, 5)) << "after kill -9: " << mode();
}

// Two monitors, the right one under the pointer: the game switches no mode (Windows would
// switch every monitor's layout around the primary one) and covers the monitor the player
// is at, at its own size, through Windows' borderless full screen; F1 gives the window on
// that monitor, F1 again covers it, and the layout is as it was after Escape.
TEST_F(WindowsGame, OnTwoMonitorsCoversTheOneUnderThePointerAndSwitchesNoMode)
{
    const std::vector<Monitor> monitors = {{"DUMMY0", 1280, 1024, 0, 0, true}, {"DUMMY1", 1920, 1080, 1280, 0}};
    std::unique_ptr<XServer> kms;
    ASSERT_BROUGHT_UP(kms, XServer::xorgKmsLike(monitors));
    const std::string before = layoutDump(*kms);
    ASSERT_EQ(0, kms->run("xdotool mousemove 2240 540"));

    game = std::make_unique<Game>(*kms, options());
    ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1920x1080+1280+0"; }, kInputTimeout))
        << str(game->windowGeometry()) << diagnostics(*game);
    ASSERT_TRUE(e2e::fence(*game, kInputTimeout)) << diagnostics(*game);
    Game::settle(300);
    EXPECT_EQ("", filledViewFaults(game->windowShot(), 1920, 1080));
    EXPECT_EQ(before, layoutDump(*kms)) << "a monitor's mode or place changed";

    ASSERT_NO_FATAL_FAILURE(f1ToTheWindow());
    const Geometry windowed = geometryNow(*game);
    EXPECT_GE(windowed.x, 1280 + 20) << "the window left the monitor: " << str(windowed);
    EXPECT_LE(windowed.x, 1280 + 30) << str(windowed);
    game->key("F1");
    EXPECT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1920x1080+1280+0"; }, kInputTimeout))
        << str(game->windowGeometry());
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
    EXPECT_EQ(before, layoutDump(*kms));
}

// Windows lets the player go to another program at any time (Alt-Tab, the taskbar): game
// mode then gives the desktop's mode back, and takes the game's again when the player returns.
class WindowsGameModeUnderOpenbox : public WindowsGameMode {
  protected:
    BringUp desktop() const override
    {
        return XServer::withWindowManager(XServer::xorgDummy(1920, 1080), "openbox");
    }
};

TEST_F(WindowsGameModeUnderOpenbox, GivesTheDesktopsModeBackWhileAnotherProgramIsActive)
{
    game = std::make_unique<Game>(*xorg, options());
    ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return mode() == "1024x768"; }, kInputTimeout)) << mode() << diagnostics(*game);
    ASSERT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1024x768+0+0"; }, kInputTimeout))
        << str(game->windowGeometry());
    const std::string gameId = game->windowId();

    TempDir dir;
    auto neighbour = openXmessage(*xorg, dir, {"-title", "Neighbour", "-geometry", "300x100+700+60"}, "a neighbour");
    const std::string neighbourId = waitForTitledWindow(*xorg, "Neighbour", kInputTimeout);
    ASSERT_NE("", neighbourId) << "the neighbour window did not show";
    ASSERT_EQ(0, xorg->run("timeout 20 xdotool windowactivate --sync " + neighbourId + " >/dev/null 2>&1"));
    EXPECT_TRUE(waitUntil([&] { return mode() == "1920x1080"; }, kInputTimeout))
        << "with the neighbour active: " << mode();

    ASSERT_EQ(0, xorg->run("timeout 20 xdotool windowactivate --sync " + gameId + " >/dev/null 2>&1"));
    EXPECT_TRUE(waitUntil([&] { return mode() == "1024x768"; }, kInputTimeout)) << "back in the game: " << mode();
    EXPECT_TRUE(waitUntil([&] { return str(geometryNow(*game)) == "1024x768+0+0"; }, kInputTimeout))
        << str(game->windowGeometry());
    ASSERT_NO_FATAL_FAILURE(quitWithEscape());
    EXPECT_TRUE(waitUntil([&] { return mode() == "1920x1080"; }, kInputTimeout)) << "after Escape: " << mode();
}
