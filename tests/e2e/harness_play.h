// End-to-end harness: what a test does as a player again and again: the verb DO on the sphere, a fence behind its
// input, the recording from now on, another program's window beside the game.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "first_view.h"
#include "harness.h"

namespace e2e {

// What the game prints for Tab three times from LOOK: TALK, INVENTORY, then DO.
inline constexpr char kLookToDo[] = "Cursor_type: 2\nCursor_type: 3\nCursor_type: 0\n";

// Presses Tab three times from LOOK and waits for DO's line; `printed` gets the output from the first Tab on.
bool chooseDo(const Game& game, double timeoutSeconds, std::string* printed = nullptr);
// Left-clicks at `at` (window pixels) until a click makes a sound call, ten times at most, each given `patience` s.
bool clickSphere(const Game& game, Pixel at, double patience);
// chooseDo, then clickSphere at the sphere's drawn centre in a width x height window seen from z = eyeZ.
bool doOnTheSphere(const Game& game, int width, int height, double timeoutSeconds, double eyeZ = 3,
                   double patience = 3);

// Presses Return and waits for its line, and `owed` more beyond those in out() up to `mark`: all input before is
// handled.
bool fence(const Game& game, double timeoutSeconds, size_t owed = 0, size_t mark = std::string::npos);

// Waits until the game's recording is longer than `seconds`; false if it stopped short.
bool waitForRecording(const Game& game, double seconds, double timeoutSeconds);
// The recorded level from 0.2 s to 1 s after now; NaN, which fails every comparison, if the recording stopped.
double levelFromNow(const Game& game, double timeoutSeconds);

// xmessage's window on `x` showing `text`, with `options` (-title, -geometry) first; its output in `dir`.
std::unique_ptr<Process> openXmessage(const XServer& x, const TempDir& dir, const std::vector<std::string>& options,
                                      const std::string& text);
// Where xmessage is; a test that needs it skips where notInstalled names it.
inline constexpr char kXmessage[] = "/usr/bin/xmessage";

}  // namespace e2e
