// What the command line asks for: play, the usage, the version, or a refusal, and the texts printed for each.
#pragma once

#include <string>

// What the game does with its command line.
enum class CommandLineAction {
    kPlay,         // start the game, handing the arguments on to freeglut
    kShowUsage,    // -h, --help: print usageText() on standard output, exit 0
    kShowVersion,  // --version: print versionText() on standard output, exit 0
    kRefuse,       // anything else: print refusalText() on standard error, exit 2
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::kPlay;
    std::string refusal;  // kRefuse: the line naming the argument at fault, without its line end
    std::string display;  // the NAME of freeglut's -display NAME; "" when not given
    bool displayGiven = false;
};

// Reads argv[1] to argv[argc - 1] from left to right; the first argument that is
// not for play decides (--help, -h, --version, or one the game does not know).
// freeglut's X options (-display NAME, -geometry WxH+X+Y, -iconic, -direct,
// -indirect, -sync, -gldebug) are for play; one that lacks its value is refused.
CommandLine readCommandLine(int argc, const char* const* argv);

// The short usage: the options every system has, then `systemEnd`, the system's own options
// and where to read more (the platform's usageSystemEnd()).
std::string usageText(const char* systemEnd);
// "kelvarine VERSION", VERSION being the project's version, and a line end.
std::string versionText();
// The refusal line, then a line pointing to --help.
std::string refusalText(const CommandLine& commandLine);
