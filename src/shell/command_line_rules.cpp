// The command line's rule: which argument decides what the game does, and the texts it prints.
#include "shell/command_line_rules.h"

#include <cstring>

namespace {

// freeglut's X options with a value, and those without.
const char* const kGlutOptionsWithValue[] = {"-display", "-geometry"};
const char* const kGlutFlags[] = {"-iconic", "-direct", "-indirect", "-sync", "-gldebug"};

// N is deduced from the array passed in, so a name added to either list above is matched with no
// count to update.
template <size_t N> bool isOneOf(const char* argument, const char* const (&names)[N])
{
    for (const char* name : names) {
        if (std::strcmp(argument, name) == 0) {
            return true;
        }
    }
    return false;
}

// Only action and refusal are set; display stays "" and displayGiven stays false, as nothing from
// a refused line is used.
CommandLine refusal(const std::string& line)
{
    CommandLine refused;
    refused.action = CommandLineAction::kRefuse;
    refused.refusal = line;
    return refused;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    // Starts at 1 to skip the program's own name; with argc 1 the loop never runs and the result
    // is kPlay.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The first of these ends the scan, even after play options: "-display :1 --version"
        // prints the version.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            result.action = CommandLineAction::kShowUsage;
            return result;
        }
        if (std::strcmp(argument, "--version") == 0) {
            result.action = CommandLineAction::kShowVersion;
            return result;
        }
        if (isOneOf(argument, kGlutOptionsWithValue)) {
            // The option is the last argument, so no value follows: a lone "-geometry" is refused.
            if (i + 1 >= argc) {
                return refusal(std::string("kelvarine: option '") + argument + "' needs a value");
            }
            // Steps over the value so it is never read as an argument itself: in "-geometry
            // 800x600" the value is not checked here.
            ++i;
            // Only -display's value is kept; -geometry's stays in argv for freeglut.
            if (std::strcmp(argument, "-display") == 0) {
                result.display = argv[i];
                result.displayGiven = true;
            }
            continue;
        }
        if (isOneOf(argument, kGlutFlags)) {
            continue;
        }
        // A lone "-" has no second character and falls through to the unexpected-argument refusal
        // below.
        if (argument[0] == '-' && argument[1] != '\0') {
            return refusal(std::string("kelvarine: unknown option '") + argument + "'");
        }
        return refusal(std::string("kelvarine: unexpected argument '") + argument + "'");
    }
    return result;
}

std::string usageText(const char* systemEnd)
{
    return std::string("Usage: kelvarine [OPTION]...\n"
                       "First-person point-and-click walk through a wooden room. It takes over the\n"
                       "screen; the arrow keys walk, the mouse picks, Esc quits.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help       print this help and exit\n"
                       "      --version    print the name and version and exit\n") +
           systemEnd;
}

std::string versionText()
{
    return std::string("kelvarine ") + KELVARINE_VERSION + "\n";
}

std::string refusalText(const CommandLine& commandLine)
{
    // The refusal is stored without its line end, so this adds it before the hint line.
    return commandLine.refusal + "\nTry 'kelvarine --help' for more information.\n";
}
