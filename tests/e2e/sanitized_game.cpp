// The game built with AddressSanitizer and UndefinedBehaviorSanitizer, started for the sanitizer tests.
#include "sanitized_game.h"

#include <fstream>

namespace e2e {

bool hasSanitizerReport(const std::string& err)
{
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                               "runtime error:", "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"})
        if (err.find(marker) != std::string::npos)
            return true;
    return false;
}

SanitizedGame::SanitizedGame(const XServer& x, const std::string& asanExtra, const std::string& soundDriver,
                             const std::vector<std::pair<std::string, std::string>>& env, bool logAlCalls)
{
    // freeglut's XInput handling loses about 190 bytes in libXi with each mouse
    // button event; nothing of the game's own is on those stacks.
    std::ofstream(dir_.file("lsan.supp")) << "leak:swrast_dri.so\nleak:libXi.so\n";
    GameOptions options;
    options.soundDriver = soundDriver;
    options.logAlCalls = logAlCalls;
    options.preload = KELVARINE_KEEP_LOADED;
    options.env = {
        // The preloaded object comes before the ASan runtime; it defines only dlclose.
        {"ASAN_OPTIONS",
         "verify_asan_link_order=0:halt_on_error=1:abort_on_error=0:exitcode=86:detect_leaks=1" + asanExtra},
        {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=87"},
        {"LSAN_OPTIONS", "suppressions=" + dir_.file("lsan.supp") + ":print_suppressions=0"},
    };
    options.env.insert(options.env.end(), env.begin(), env.end());
    game = std::make_unique<Game>(x, options);
}

}  // namespace e2e
