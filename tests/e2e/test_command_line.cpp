// End-to-end tests of the command line and of a start without a display: what the game
// prints, its exit status, and that it opens no window and no sound device on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

using e2e::Game;
using e2e::GameOptions;
using e2e::XServer;

namespace {

constexpr double kExitTimeout = 20;
constexpr double kWindowTimeout = 20;

// A display number no X server here takes: servers choose the lowest free one, and
// none listens on TCP, so connecting there is refused.
constexpr char kUnreachableDisplay[] = ":4321";

constexpr char kUsage[] = "Usage: kelvarine [OPTION]...\n"
                          "First-person point-and-click walk through a wooden room. It takes over the\n"
                          "screen; the arrow keys walk, the mouse picks, Esc quits.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help       print this help and exit\n"
                          "      --version    print the name and version and exit\n"
                          "  -display NAME    play on the X display NAME instead of $DISPLAY\n"
                          "The X options freeglut reads (-geometry, -iconic, -direct, -indirect, -sync,\n"
                          "-gldebug) are passed on to it.\n"
                          "\n"
                          "Controls, files and exit statuses: man 6 kelvarine\n";

struct Answer {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out, err;
};

std::ostream& operator<<(std::ostream& os, const Answer& a)
{
    return os << a.name;
}

class CommandLine : public ::testing::TestWithParam<Answer> {};

// On a display of its own, with the sound driver that records into a file from the
// moment the device opens: the answer comes without a window and without that file.
TEST_P(CommandLine, AnswersWithoutWindowOrSoundDevice)
{
    const Answer& a = GetParam();
    std::unique_ptr<XServer> x = XServer::xvfb();
    e2e::WindowWatch windows(*x);
    GameOptions options;
    options.args = a.args;
    Game game(*x, options);

    ASSERT_EQ(a.status, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ(a.out, game.out());
    EXPECT_EQ(a.err, game.err());
    EXPECT_EQ(0, windows.created()) << "the game opened a window";
    EXPECT_FALSE(std::filesystem::exists(game.wavFile())) << "the game opened the sound device";
}

const std::string kHint = "Try 'kelvarine --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        Answer{"Help", {"--help"}, 0, kUsage, ""}, Answer{"ShortHelp", {"-h"}, 0, kUsage, ""},
        Answer{"Version", {"--version"}, 0, "kelvarine " KELVARINE_VERSION "\n", ""},
        Answer{"UnknownOption", {"--fullscreen"}, 2, "", "kelvarine: unknown option '--fullscreen'\n" + kHint},
        Answer{"DisplayWithoutName", {"-display"}, 2, "", "kelvarine: option '-display' needs a value\n" + kHint}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// The game's own line on standard error says why it cannot start, and nothing else is
// printed: not the texture lines, not freeglut's or ALUT's own complaints.
struct NoDisplay {
    const char* name;
    bool unset;        // DISPLAY removed from the environment
    std::string line;  // what standard error holds
};

std::ostream& operator<<(std::ostream& os, const NoDisplay& n)
{
    return os << n.name;
}

class WithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, SaysItNeedsAGraphicalDesktopAndExitsWithOne)
{
    // The game gets a server of its own only to satisfy the harness; it is told nothing of it.
    std::unique_ptr<XServer> x = XServer::xvfb();
    e2e::WindowWatch windows(*x);
    GameOptions options;
    if (GetParam().unset)
        options.unset = {"DISPLAY"};
    else
        options.env = {{"DISPLAY", kUnreachableDisplay}};
    Game game(*x, options);

    ASSERT_EQ(1, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_EQ("", game.out());
    EXPECT_EQ(GetParam().line, game.err());
    EXPECT_EQ(0, windows.created());
    EXPECT_FALSE(std::filesystem::exists(game.wavFile())) << "the game opened the sound device";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WithoutDisplay,
    ::testing::Values(
        NoDisplay{"Unset", true,
                  "Kelvarine: needs a graphical desktop, but no X display was named (DISPLAY is not set)\n"},
        NoDisplay{"Unreachable", false,
                  std::string("Kelvarine: needs a graphical desktop, but the X display '") + kUnreachableDisplay +
                      "' could not be opened (Connection refused)\n"}),
    [](const ::testing::TestParamInfo<NoDisplay>& info) { return std::string(info.param.name); });

// freeglut's -display still picks the display, over DISPLAY: the game plays there.
TEST(DisplayOption, NamesTheDisplayTheGamePlaysOn)
{
    std::unique_ptr<XServer> x = XServer::xvfb();
    GameOptions options;
    options.soundDriver = "null";
    options.env = {{"DISPLAY", kUnreachableDisplay}};
    options.args = {"-display", x->display()};
    Game game(*x, options);
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput(e2e::kStartupLines, kWindowTimeout)) << diagnostics(game);
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
}

// A server that resets when its last client leaves, as a bare Xvfb does: the game's
// look at the display must not leave it empty just before freeglut connects, or the
// reset drops freeglut's connection ("failed to open display"). A few starts in a row,
// since each is a race the server may win.
TEST(DisplayCheck, LeavesAResettingServerUpForFreeglut)
{
    std::unique_ptr<XServer> x = XServer::xvfb(1024, 768, true);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        GameOptions options;
        options.soundDriver = "null";
        Game game(*x, options);
        ASSERT_TRUE(game.waitForOutput(e2e::kStartupLines, kWindowTimeout)) << diagnostics(game);
        game.key("Escape");
        ASSERT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    }
}

}  // namespace
