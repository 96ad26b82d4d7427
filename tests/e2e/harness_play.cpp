// End-to-end harness: the player's recurring moves (DO on the sphere, a fence, the recording from now) and neighbours.
#include "harness_play.h"

#include <cmath>

namespace e2e {

namespace {

const char kReturnLine[] = "Saw Mac ENTER\n";

}  // namespace

bool chooseDo(const Game& game, double timeoutSeconds, std::string* printed)
{
    const size_t mark = game.out().size();
    for (int i = 0; i < 3; ++i)
        game.key("Tab");
    const bool chosen =
        waitUntil([&] { return game.out().find("Cursor_type: 0\n", mark) != std::string::npos; }, timeoutSeconds);
    if (printed)
        *printed = game.out().substr(mark);
    return chosen;
}

bool clickSphere(const Game& game, Pixel at, double patience)
{
    // The sphere bobs a quarter unit, so a click at the middle of its bounce hits it most of
    // the time; a miss lands on the back wall, which changes nothing, and the click is tried
    // again. A second click before the first is handled would toggle the sound back off: a
    // loaded machine gets `patience` to handle each.
    game.mouseMove(int(std::lround(at.x)), int(std::lround(at.y)));
    const size_t before = game.alCalls().size();
    for (int tries = 0; tries < 10; ++tries) {
        game.click(1);
        if (waitUntil([&] { return game.alCalls().size() > before; }, patience))
            return true;
    }
    return false;
}

bool doOnTheSphere(const Game& game, int width, int height, double timeoutSeconds, double eyeZ, double patience)
{
    return chooseDo(game, timeoutSeconds) && clickSphere(game, sphereCentre(width, height, eyeZ), patience);
}

bool fence(const Game& game, double timeoutSeconds, size_t owed, size_t mark)
{
    // X delivers one client's events in order, so once Return's line is there every input
    // sent before it has been handled.
    const std::string before = mark == std::string::npos ? game.out() : game.out().substr(0, mark);
    const size_t want = occurrences(before, kReturnLine) + owed + 1;
    game.key("Return");
    return waitUntil([&] { return occurrences(game.out(), kReturnLine) >= want; }, timeoutSeconds);
}

bool waitForRecording(const Game& game, double seconds, double timeoutSeconds)
{
    return waitUntil([&] { return game.recordedSeconds() > seconds; }, timeoutSeconds);
}

double levelFromNow(const Game& game, double timeoutSeconds)
{
    const double at = game.recordedSeconds();
    if (!waitForRecording(game, at + 1.2, timeoutSeconds))
        return std::nan("");
    return game.rms(at + 0.2, 0.8);
}

std::unique_ptr<Process> openXmessage(const XServer& x, const TempDir& dir, const std::vector<std::string>& options,
                                      const std::string& text)
{
    std::vector<std::string> argv = {kXmessage};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(text);
    return std::make_unique<Process>(argv, environmentWith({{"DISPLAY", x.display()}}), dir.path(),
                                     dir.file("xmessage.out"), dir.file("xmessage.err"));
}

}  // namespace e2e
