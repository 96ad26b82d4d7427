// The command line's rule: which argument decides, freeglut's options passed over, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/display_rules.h"
#include "shell/command_line_rules.h"

namespace {

struct Case {
    std::vector<const char*> args;  // after the program name
    CommandLineAction action;
    std::string refusal;  // kRefuse only
    std::string display;  // kPlay only: -display's value, "" when none
};

CommandLine read(const std::vector<const char*>& args)
{
    std::vector<const char*> argv = {"kelvarine"};
    argv.insert(argv.end(), args.begin(), args.end());
    return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, FirstArgumentNotForPlayDecides)
{
    using A = CommandLineAction;
    const Case cases[] = {
        {{}, A::kPlay, "", ""},
        {{"--help"}, A::kShowUsage, "", ""},
        {{"-h"}, A::kShowUsage, "", ""},
        {{"--version"}, A::kShowVersion, "", ""},
        // freeglut's options are for play, with or without a value, anywhere on the line.
        {{"-display", ":3", "-sync", "-geometry", "800x600+0+0", "-iconic", "-direct", "-indirect", "-gldebug"},
         A::kPlay,
         "",
         ":3"},
        // A value is taken as it stands, even one that looks like an option.
        {{"-display", "--help"}, A::kPlay, "", "--help"},
        {{"-geometry", "-display"}, A::kPlay, "", ""},
        // Left to right: what comes first wins.
        {{"-display", ":1", "--version", "--help"}, A::kShowVersion, "", ""},
        {{"--help", "--bogus"}, A::kShowUsage, "", ""},
        {{"--bogus", "--help"}, A::kRefuse, "kelvarine: unknown option '--bogus'", ""},
        {{"-x"}, A::kRefuse, "kelvarine: unknown option '-x'", ""},
        // Near misses of the real names are refused, not guessed.
        {{"--Help"}, A::kRefuse, "kelvarine: unknown option '--Help'", ""},
        {{"-help"}, A::kRefuse, "kelvarine: unknown option '-help'", ""},
        {{"--display", ":0"}, A::kRefuse, "kelvarine: unknown option '--display'", ""},
        {{"--version=2"}, A::kRefuse, "kelvarine: unknown option '--version=2'", ""},
        {{"room"}, A::kRefuse, "kelvarine: unexpected argument 'room'", ""},
        {{"-"}, A::kRefuse, "kelvarine: unexpected argument '-'", ""},
        {{"-sync", "-display"}, A::kRefuse, "kelvarine: option '-display' needs a value", ""},
        {{"-geometry"}, A::kRefuse, "kelvarine: option '-geometry' needs a value", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args)
            line += std::string(" ") + a;
        SCOPED_TRACE("kelvarine" + line);
        const CommandLine result = read(c.args);
        EXPECT_EQ(c.action, result.action);
        EXPECT_EQ(c.refusal, result.refusal);
        if (c.action == CommandLineAction::kPlay) {
            EXPECT_EQ(c.display, result.display);
            EXPECT_EQ(!c.display.empty(), result.displayGiven);
        }
    }
}

// An empty -display value is still a value: freeglut takes it, and so does the game.
TEST(CommandLine, EmptyDisplayValueCountsAsGiven)
{
    const CommandLine result = read({"-display", ""});
    EXPECT_EQ(CommandLineAction::kPlay, result.action);
    EXPECT_TRUE(result.displayGiven);
    EXPECT_EQ("", result.display);
}

TEST(CommandLine, RefusalEndsWithTheHintToHelp)
{
    EXPECT_EQ("kelvarine: unknown option '--bogus'\nTry 'kelvarine --help' for more information.\n",
              refusalText(read({"--bogus"})));
}

// The usage fits a terminal of 80 columns, names every option the rule knows, and
// points to the manual page.
TEST(CommandLine, UsageNamesEveryOptionAndTheManualPage)
{
    const std::string usage = usageText(kX11UsageEnd);
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ('\n', usage.back());
    size_t start = 0;
    for (size_t end = usage.find('\n'); end != std::string::npos; start = end + 1, end = usage.find('\n', start))
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    for (const char* option : {"--help", "-h,", "--version", "-display", "-geometry", "-iconic", "-direct", "-indirect",
                               "-sync", "-gldebug"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
    EXPECT_NE(std::string::npos, usage.find("man 6 kelvarine"));
}

}  // namespace
