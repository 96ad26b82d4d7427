// The game built with AddressSanitizer and UndefinedBehaviorSanitizer: a short smoke run,
// and a soak under thousands of seeded random input events.
//
// KELVARINE_SOAK_EVENTS sets the number of events of the soak (default 3000) and
// KELVARINE_SOAK_SEED its random seed (default 1), e.g. for the long run:
//   KELVARINE_SOAK_EVENTS=12000 ctest --test-dir build-asan -L sanitize -R Soak --output-on-failure
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "sanitized_game.h"

using e2e::Game;
using e2e::hasSanitizerReport;
using e2e::occurrences;
using e2e::SanitizedGame;
using e2e::XServer;

namespace {

// Sanitizer start-up and Mesa's first shader compilation make the first window slow.
constexpr double kWindowTimeout = 40;
constexpr double kExitTimeout = 30;
// A screen larger than the game's window, so the pointer can leave it.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
// The window that the first F1 press gives, and the state in which memory is compared.
constexpr int kWindowedWidth = 800, kWindowedHeight = 600;
constexpr long kFlatKiB = 1024;

long envOr(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Resident memory of a process in KiB, or -1 once it has gone.
long residentKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Random input events as xdotool commands. Keys cover every handler's set and keys
// that no handler knows; the quit keys never come.
class EventSource {
  public:
    explicit EventSource(unsigned seed) : random_(seed)
    {
        for (const char* k : {"Up", "Down", "Left",  "Right",     "Page_Up", "Page_Down", "F1",       "F3", "F2",
                              "F5", "Home", "End",   "Insert",    "Tab",     "Return",    "Linefeed", "L",  "l",
                              "X",  "x",    "space", "BackSpace", "Delete",  "minus",     "comma"})
            taps_.push_back(k);
        for (char c = 'a'; c <= 'z'; ++c)
            if (c != 'q') {
                taps_.push_back(std::string(1, c));
                taps_.push_back(std::string(1, char(c - 'a' + 'A')));
            }
        for (char c = '0'; c <= '9'; ++c)
            taps_.push_back(std::string(1, c));
    }

    // Whether the left button (which picks) is among the events.
    void setPicking(bool on)
    {
        picking_ = on;
    }

    // One xdotool argument list of `count` events; everything held is let go at its end.
    std::string batch(int count)
    {
        std::ostringstream cmd;
        for (int i = 0; i < count; ++i)
            event(cmd);
        for (const auto& k : heldKeys_)
            cmd << " keyup " << k;
        for (int b : heldButtons_)
            cmd << " mouseup " << b;
        heldKeys_.clear();
        heldButtons_.clear();
        return cmd.str();
    }

    // Keys that mark the end of the events so far: once the game has written its lines
    // for them, it has handled everything before. The pointer goes into the window
    // first, since without a window manager the keyboard follows the pointer.
    std::string marker()
    {
        ++markers_;
        return " mousemove 200 200 key --delay 2 Linefeed Return Linefeed Return Linefeed";
    }
    long markers() const
    {
        return markers_;
    }

  private:
    int uniform(int lo, int hi)
    {
        return std::uniform_int_distribution<int>(lo, hi)(random_);
    }

    void event(std::ostringstream& cmd)
    {
        int kind = uniform(0, 99);
        if (kind < 30) {
            // F1 rebuilds the window's buffers each time: rarer than the other keys.
            std::string k = taps_[uniform(0, int(taps_.size()) - 1)];
            if (k == "F1" && uniform(0, 9) != 0)
                k = "F3";
            cmd << " key --delay 2 " << k;
        } else if (kind < 40) {
            // Held walking, turning and tilting keys repeat until let go.
            static const char* const holdable[] = {"Up", "Down", "Left", "Right", "Page_Up", "x", "X", "L"};
            std::string k = holdable[uniform(0, 7)];
            if (heldKeys_.count(k)) {
                cmd << " keyup " << k;
                heldKeys_.erase(k);
            } else {
                cmd << " keydown " << k;
                heldKeys_.insert(k);
            }
        } else if (kind < 52) {
            int b = uniform(picking_ ? 1 : 2, 3);
            if (heldButtons_.count(b)) {
                cmd << " mouseup " << b;
                heldButtons_.erase(b);
            } else {
                cmd << " mousedown " << b;
                heldButtons_.insert(b);
            }
        } else if (kind < 60) {
            cmd << " click " << uniform(picking_ ? 1 : 2, 5);  // 4 and 5: the wheel
        } else if (kind < 85) {
            // Anywhere on the screen: inside the window, outside it, across its edges.
            cmd << " mousemove " << uniform(0, kScreenWidth - 1) << " " << uniform(0, kScreenHeight - 1);
        } else {
            cmd << " mousemove_relative -- " << uniform(-60, 60) << " " << uniform(-60, 60);
        }
    }

    std::mt19937 random_;
    std::vector<std::string> taps_;
    std::set<std::string> heldKeys_;
    std::set<int> heldButtons_;
    long markers_ = 0;
    bool picking_ = true;
};

// Waits until the game has written the lines of every marker sent so far: then every
// earlier event has been handled. Random keys hardly ever print this sequence.
bool caughtUp(const Game& game, const EventSource& source, double timeoutSeconds)
{
    const std::string lines = "Saw ENTER\nSaw Mac ENTER\nSaw ENTER\nSaw Mac ENTER\nSaw ENTER\n";
    return e2e::waitUntil([&] { return occurrences(game.out(), lines) >= static_cast<size_t>(source.markers()); },
                          timeoutSeconds);
}

class Sanitized : public ::testing::Test {
  protected:
    std::unique_ptr<XServer> x = XServer::xvfb(kScreenWidth, kScreenHeight);
};

TEST_F(Sanitized, SmokeRunHandlesEveryKindOfInputAndExitsCleanly)
{
    SanitizedGame run(*x);
    Game& game = *run.game;
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources", kWindowTimeout)) << diagnostics(game);

    // Three Tabs reach the verb DO; the left press at the sphere then starts its sound.
    for (const char* k : {"Tab", "Tab", "Tab", "Up", "Left", "Page_Up", "x", "L", "F3", "Return", "Linefeed"})
        game.key(k);
    game.mouseMove(512, 337);
    game.click(1);
    game.click(2);
    game.click(3);
    game.mouseMove(1100, 900);  // off the window
    game.mouseMove(300, 300);
    Game::settle(500);
    ASSERT_TRUE(game.running()) << diagnostics(game);

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(kExitTimeout)) << diagnostics(game);
    EXPECT_FALSE(hasSanitizerReport(game.err())) << diagnostics(game);
    EXPECT_NE(std::string::npos, game.out().find("Cursor_type: 0\n"));
}

// Brings the game into its 800x600 window, pressing F1 when it is elsewhere (full
// screen, or the start-up window), and returns whether it got there.
bool toWindowed(Game& game)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!game.waitForWindow("Kelvarine", 10))
            return false;
        e2e::Geometry g = game.windowGeometry();
        if (g.width == kWindowedWidth && g.height == kWindowedHeight)
            return true;
        game.key("F1");
        Game::settle(700);
    }
    return false;
}

// The first half of the events includes the left button, so every code path runs
// under the checkers, picking too; the second half has every other kind of event
// but no pick. Resident memory must stay flat within each half after its first
// batch, which warms up what that half alone reaches: picks between frames once
// made the driver keep more memory for every click.
TEST_F(Sanitized, SoakOfSeededRandomInputLeavesNoReportAndFlatMemory)
{
    const long events = std::max(800L, envOr("KELVARINE_SOAK_EVENTS", 3000));
    const unsigned seed = static_cast<unsigned>(envOr("KELVARINE_SOAK_SEED", 1));
    const int perBatch = 200;
    const long picking = events / 2;

    // Without a quarantine freed blocks are reused at once, so resident memory follows
    // what is live rather than the quarantine filling and recycling (which swings it by
    // more than a MiB); a freed block is still poisoned until it is handed out again.
    SanitizedGame run(*x, ":quarantine_size_mb=0");
    Game& game = *run.game;
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources", kWindowTimeout)) << diagnostics(game);

    EventSource source(seed);
    auto start = std::chrono::steady_clock::now();
    long sent = 0;
    // Resident memory in the windowed state after each batch, with and without picks.
    std::vector<long> withPicks, withoutPicks;
    auto sample = [&](std::vector<long>& into) {
        ASSERT_TRUE(toWindowed(game)) << diagnostics(game);
        ASSERT_EQ(0, x->run("xdotool" + source.marker()));
        ASSERT_TRUE(caughtUp(game, source, 60)) << diagnostics(game);
        Game::settle(300);
        into.push_back(residentKiB(game.pid()));
    };
    while (sent < events) {
        source.setPicking(sent < picking);
        int n = static_cast<int>(std::min<long>(perBatch, (sent < picking ? picking : events) - sent));
        std::string batch = source.batch(n);
        int status = x->run("timeout 120 xdotool" + batch + source.marker() + " >/dev/null 2>&1");
        ASSERT_EQ(0, status) << "xdotool failed after " << sent << " events";
        sent += n;
        // Sending faster than the game can handle would only pile events up in the queue.
        ASSERT_TRUE(caughtUp(game, source, 60)) << "no reply after " << sent << " events" << diagnostics(game);
        ASSERT_TRUE(game.running()) << "the game ended after " << sent << " events" << diagnostics(game);
        // The first batch without picks warms up what it alone reaches.
        if (sent > picking + perBatch || sent <= picking)
            sample(sent <= picking ? withPicks : withoutPicks);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    x->run("xdotool mousemove 200 200 key Escape");
    int status = game.waitExit(kExitTimeout);

    auto list = [](const std::vector<long>& v) {
        std::ostringstream out;
        for (long kib : v)
            out << " " << kib;
        return out.str();
    };
    std::printf("soak: %ld events (seed %u) in %.1f s, exit status %d\n"
                "soak: resident KiB with picks:%s\nsoak: resident KiB without picks:%s\n",
                sent, seed, seconds, status, list(withPicks).c_str(), list(withoutPicks).c_str());

    EXPECT_EQ(0, status) << diagnostics(game);
    EXPECT_FALSE(hasSanitizerReport(game.err())) << diagnostics(game);
    ASSERT_GE(withPicks.size(), 3u);
    auto [pickLow, pickHigh] = std::minmax_element(withPicks.begin() + 1, withPicks.end());
    EXPECT_LE(*pickHigh - *pickLow, kFlatKiB) << "resident memory with picks, KiB:" << list(withPicks);
    ASSERT_GE(withoutPicks.size(), 2u);
    auto [low, high] = std::minmax_element(withoutPicks.begin(), withoutPicks.end());
    EXPECT_LE(*high - *low, kFlatKiB) << "resident memory without picks, KiB:" << list(withoutPicks);
}

}  // namespace
