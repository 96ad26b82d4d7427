// The game built with AddressSanitizer and UndefinedBehaviorSanitizer, started for the sanitizer tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace e2e {

// Any report of the three checkers, whatever its kind.
bool hasSanitizerReport(const std::string& err);

// The sanitizer build of the game. Every report ends the process with a status of its
// own. Mesa's driver allocates at start-up and never frees; at exit it has been
// unloaded, so its blocks could not be told from ours. The preloaded object keeps it
// loaded, and the suppression then names it.
class SanitizedGame {
  public:
    // `asanExtra`: further AddressSanitizer options. `soundDriver` and `env` as in
    // GameOptions; `logAlCalls` preloads the shim that logs the sound calls.
    explicit SanitizedGame(const XServer& x, const std::string& asanExtra = "", const std::string& soundDriver = "null",
                           const std::vector<std::pair<std::string, std::string>>& env = {}, bool logAlCalls = false);

    TempDir dir_;
    std::unique_ptr<Game> game;
};

}  // namespace e2e
