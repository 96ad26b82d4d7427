// End-to-end harness: Xorg on a dummy driver that switches modes as kernel-modesetting drivers do, on several monitors.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Built by tests/e2e/xorg-kmslike/build.sh from the test command (scripts/test.sh).
const std::string kDriver = std::string(KELVARINE_KMSLIKE_DIR) + "/modules/drivers/dummykms_drv.so";

struct Mode {
    int width, height;
    const char* name;
    const char* timings;
    bool game;  // the game's own mode, on offer only with gameMode
};

const Mode kModes[] = {
    {1920, 1080, "1920x1080_60", "148.50 1920 2008 2052 2200 1080 1084 1089 1125", false},
    {1280, 1024, "1280x1024_60", "108.00 1280 1328 1440 1688 1024 1025 1028 1066", false},
    {1024, 768, "1024x768_72", "77.10 1024 1048 1184 1328 768 771 777 806", true},
};

// The mode a monitor scans out: a turned one shows it on its side.
const Mode* modeFor(const Monitor& m, bool gameMode)
{
    const int width = m.turned ? m.height : m.width, height = m.turned ? m.width : m.height;
    for (const Mode& mode : kModes)
        if (mode.width == width && mode.height == height && (gameMode || !mode.game))
            return &mode;
    return nullptr;
}

std::string place(int x, int y)
{
    return std::to_string(x) + "x" + std::to_string(y);
}

}  // namespace

bool operator==(const Monitor& a, const Monitor& b)
{
    return a.output == b.output && a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y &&
           a.primary == b.primary && a.turned == b.turned;
}

std::string describe(const std::vector<Monitor>& monitors)
{
    std::string text;
    for (const Monitor& m : monitors)
        text += (text.empty() ? "" : ", ") + m.output + " " + std::to_string(m.width) + "x" + std::to_string(m.height) +
                "+" + std::to_string(m.x) + "+" + std::to_string(m.y) + (m.primary ? " primary" : "") +
                (m.turned ? " left" : "");
    return text.empty() ? "(no monitor)" : text;
}

BringUp XServer::xorgKmsLike(const std::vector<Monitor>& monitors, bool gameMode)
{
    std::vector<std::string> missing = notInstalled({"/usr/bin/Xorg", "/usr/bin/xrandr"});
    if (geteuid() != 0)
        missing.push_back("root (Xorg needs it here)");
    // The test command always builds the driver: under CI its absence is a failure.
    const char* ci = std::getenv("CI");
    if (access(kDriver.c_str(), R_OK) != 0 && !(ci && std::string(ci) == "true"))
        missing.push_back(kDriver + " (bash tests/e2e/xorg-kmslike/build.sh " KELVARINE_KMSLIKE_DIR " builds it)");
    if (!missing.empty())
        return lacking("Xorg on the kernel-modesetting-like driver", missing);
    BringUp up;
    if (access(kDriver.c_str(), R_OK) != 0) {
        up.why = kDriver + " is not built: bash tests/e2e/xorg-kmslike/build.sh " KELVARINE_KMSLIKE_DIR
                           " builds it (scripts/test.sh does)";
        return up;
    }
    if (monitors.empty() || monitors.front().output != "DUMMY0") {
        up.why = "the layout must start with DUMMY0, the monitor Xorg starts on";
        return up;
    }
    int right = 0, bottom = 0;
    for (const Monitor& m : monitors) {
        if (!modeFor(m, gameMode)) {
            up.why = "no mode on offer for " + describe({m});
            return up;
        }
        right = std::max(right, m.x + m.width);
        bottom = std::max(bottom, m.y + m.height);
    }

    std::unique_ptr<XServer> x(new XServer);
    // The first monitor's mode comes first in the Modes line: the server starts in it.
    std::string modelines, modeNames = std::string("\"") + modeFor(monitors.front(), gameMode)->name + "\"";
    for (const Mode& mode : kModes) {
        if (mode.game && !gameMode)
            continue;
        modelines += std::string("    Modeline \"") + mode.name + "\" " + mode.timings + "\n";
        if (mode.name != modeFor(monitors.front(), gameMode)->name)
            modeNames += std::string(" \"") + mode.name + "\"";
    }
    // A virtual screen smaller than a mode would leave that mode out of the server's list.
    const int virtualWidth = std::max(right, 1920), virtualHeight = std::max(bottom, 1080);
    if (!x->startXorg("dummykms", KELVARINE_KMSLIKE_DIR "/modules", modelines, modeNames, virtualWidth, virtualHeight,
                      &up.why))
        return up;

    // Only DUMMY0 has the Monitor section's modes; every other output is offered them by name.
    int status = 0;
    for (const Monitor& m : monitors) {
        if (m.output == "DUMMY0")
            continue;
        for (const Mode& mode : kModes) {
            if (mode.game && !gameMode)
                continue;
            const std::string out =
                x->capture("xrandr --addmode " + quote(m.output) + " " + mode.name + " 2>&1", &status);
            if (status != 0) {
                up.why = "xrandr --addmode " + m.output + " " + mode.name + " failed: " + out;
                return up;
            }
        }
    }
    std::string layout = "xrandr --fb " + place(right, bottom);
    if (std::none_of(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; }))
        layout += " --noprimary";
    for (const Monitor& m : monitors)
        layout += " --output " + quote(m.output) + " --mode " + modeFor(m, gameMode)->name + " --pos " +
                  place(m.x, m.y) + (m.primary ? " --primary" : "") + (m.turned ? " --rotate left" : "");
    const std::string out = x->capture(layout + " 2>&1", &status);
    if (status != 0) {
        up.why = layout + " failed: " + out;
        return up;
    }
    // The driver reports an output other than DUMMY0 connected only from its first mode on,
    // and only a probe asks it again; until then a mode switch turns that monitor off, where
    // a real monitor would follow the switch.
    x->capture("xrandr >/dev/null 2>&1");
    if (!waitUntil([&] { return currentMonitors(*x) == monitors; }, 10)) {
        up.why = "RandR shows " + describe(currentMonitors(*x)) + ", not " + describe(monitors);
        return up;
    }
    up.server = std::move(x);
    return up;
}

std::vector<Monitor> currentMonitors(const XServer& x)
{
    std::vector<Monitor> monitors;
    std::istringstream in(x.capture("xrandr --current 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        // "DUMMY1 connected primary 1920x1080+1920+0 0mm x 0mm"; an inactive output has no geometry.
        std::istringstream words(line);
        Monitor m;
        std::string state, word;
        if (line.empty() || line[0] == ' ' || !(words >> m.output >> state) ||
            (state != "connected" && state != "disconnected"))
            continue;
        words >> word;
        if (word == "primary") {
            m.primary = true;
            words >> word;
        }
        char sep1 = 0, sep2 = 0, sep3 = 0;
        std::istringstream box(word);
        if (box >> m.width >> sep1 >> m.height >> sep2 >> m.x >> sep3 >> m.y && sep1 == 'x' && sep2 == '+' &&
            sep3 == '+') {
            // A turned monitor's rotation follows its box: "1080x1920+0+0 left (normal left ...".
            m.turned = words >> word && word == "left";
            monitors.push_back(m);
        }
    }
    return monitors;
}

std::string layoutDump(const XServer& x)
{
    return x.capture("xrandr --current --verbose 2>&1");
}

std::vector<std::string> kmsLines(const XServer& x)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(x.logFile()));
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("KMSLIKE ");
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
    }
    return lines;
}

Image monitorShot(const XServer& x, const Monitor& m)
{
    const Image screen = screenshot(x);
    // The part of the monitor's rectangle that lies on the root window.
    const int x0 = std::max(m.x, 0), y0 = std::max(m.y, 0);
    const int x1 = std::min(m.x + m.width, screen.width), y1 = std::min(m.y + m.height, screen.height);
    Image shot;
    shot.left = x0;
    shot.top = y0;
    shot.width = std::max(0, x1 - x0);
    shot.height = std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        const auto row = screen.rgb.begin() + 3 * (static_cast<size_t>(y) * screen.width + x0);
        shot.rgb.insert(shot.rgb.end(), row, row + 3 * shot.width);
    }
    return shot;
}

}  // namespace e2e
