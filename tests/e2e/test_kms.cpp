// End-to-end runs on Xorg with a driver that switches modes as kernel-modesetting drivers do: the harness lays
// out one or two monitors as asked and reads what each scans out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace e2e;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text.empty() ? "\n  (none)" : text;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string scansOut(size_t crtc, const Monitor& m)
{
    return "KMSLIKE crtc " + std::to_string(crtc) + " scans out " + std::to_string(m.width) + "x" +
           std::to_string(m.height) + " at " + std::to_string(m.x) + "," + std::to_string(m.y);
}

// Starts the server; skips only where its programs are missing.
std::unique_ptr<XServer> bringUp(const std::vector<Monitor>& monitors, bool gameMode, bool* skip)
{
    std::string why;
    auto x = XServer::xorgKmsLike(&why, monitors, gameMode);
    *skip = !x && kmsLikeMissing();
    if (!x && !*skip)
        ADD_FAILURE() << "Xorg on the kernel-modesetting-like driver did not start: " << why;
    return x;
}

struct Layout {
    const char* name;
    std::vector<Monitor> monitors;
    bool gameMode;
};

const Layout kLayouts[] = {
    {"two 1920x1080 side by side", {{"DUMMY0", 1920, 1080, 0, 0, true}, {"DUMMY1", 1920, 1080, 1920, 0, false}}, true},
    {"1920x1080 and a primary 1280x1024 to its right, lower",
     {{"DUMMY0", 1920, 1080, 0, 0, false}, {"DUMMY1", 1280, 1024, 1920, 56, true}},
     true},
    {"one 1920x1080 without the game's mode", {{"DUMMY0", 1920, 1080, 0, 0, true}}, false},
};

}  // namespace

// Each monitor is where it was asked to be, RandR and the driver agree on it, the game's
// mode is on offer exactly when asked, and each monitor's picture covers its own rectangle.
TEST(KmsLike, LaysOutTheMonitorsAsAskedAndShowsWhatEachScansOut)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        bool skip = false;
        auto x = bringUp(layout.monitors, layout.gameMode, &skip);
        if (skip)
            GTEST_SKIP() << "Xorg, root or the kernel-modesetting-like driver is missing here";
        if (!x)
            continue;
        EXPECT_EQ(describe(currentMonitors(*x)), describe(layout.monitors));
        const std::vector<std::string> lines = kmsLines(*x);
        for (size_t i = 0; i < layout.monitors.size(); ++i)
            EXPECT_TRUE(has(lines, scansOut(i, layout.monitors[i])))
                << scansOut(i, layout.monitors[i]) << " missing from" << joined(lines);
        EXPECT_EQ(occurrences(joined(lines), "SwitchMode"), 0u) << joined(lines);

        const std::string dump = layoutDump(*x);
        EXPECT_EQ(dump.find("1024x768_72") != std::string::npos, layout.gameMode) << dump;
        for (const Monitor& m : layout.monitors) {
            // Every monitor reports itself connected, as a real one does; a monitor the
            // driver still counts as disconnected is switched off by a mode switch.
            EXPECT_NE(dump.find(m.output + " connected"), std::string::npos) << dump;
            const Image shot = monitorShot(*x, m);
            EXPECT_EQ(std::vector<int>({shot.left, shot.top, shot.width, shot.height}),
                      std::vector<int>({m.x, m.y, m.width, m.height}))
                << m.output;
            EXPECT_EQ(shot.rgb.size(), static_cast<size_t>(m.width) * m.height * 3) << m.output;
        }
    }
}
