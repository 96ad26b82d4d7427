// How the harness brings up each X window manager it knows: command line, private folders, whether it wants a bus.
#include "harness_wm.h"

#include <sys/stat.h>

#include <fstream>

#include "harness.h"

namespace e2e {

namespace {

// i3's own configuration for the tests. Debian's stock one starts a first-run wizard that
// holds the keyboard, and a bar; this one starts nothing, so the desktop stays empty.
const char kI3Config[] = R"(# i3 config file (v4)
font pango:monospace 8
)";

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

WindowManagerLaunch windowManagerLaunch(const std::string& program, const std::string& dir)
{
    WindowManagerLaunch launch;
    launch.argv = {program};
    // Settings and caches land in the test's folder, never in the user's home.
    const std::string home = dir + "/wm-home", runtime = dir + "/wm-runtime";
    mkdir(home.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    launch.env = {{"HOME", home},
                  {"XDG_CONFIG_HOME", home + "/.config"},
                  {"XDG_CACHE_HOME", home + "/.cache"},
                  {"XDG_DATA_HOME", home + "/.local/share"},
                  {"XDG_RUNTIME_DIR", runtime}};

    const std::string name = baseName(program);
    if (name == "kwin_x11" || name == "xfwm4") {
        launch.wantsBus = true;  // KWin and xfwm4 ask D-Bus for services
        // GTK would start an accessibility bus of its own outside ours.
        launch.env.push_back({"NO_AT_BRIDGE", "1"});
    }
    // Both compose with OpenGL by default, which on llvmpipe takes a core from the game
    // on this two-core machine and paints over the root window's colour; without it the
    // empty desktop shows that colour, and a stray black window of the game shows on it.
    if (name == "kwin_x11") {
        launch.argv.push_back("--replace");
        launch.env.push_back({"KWIN_COMPOSE", "N"});
    } else if (name == "xfwm4") {
        launch.argv.push_back("--compositor=off");
    } else if (name == "i3") {
        std::ofstream(dir + "/i3.config") << kI3Config;
        launch.argv.insert(launch.argv.end(), {"-c", dir + "/i3.config"});
    }
    return launch;
}

bool XServer::startWindowManager(const std::string& program, std::string* why)
{
    const WindowManagerLaunch launch = windowManagerLaunch(program, dir_.path());
    auto env = launch.env;
    if (launch.wantsBus) {
        std::string bus;
        if (!startSessionBus(&bus, why))
            return false;
        env.push_back({"DBUS_SESSION_BUS_ADDRESS", bus});
    }
    env.push_back({"DISPLAY", display_});
    windowManager_ = std::make_unique<Process>(launch.argv, environmentWith(env), dir_.path(), dir_.file("wm.out"),
                                               dir_.file("wm.err"));
    // A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root. KWin
    // takes about 3 s here when the machine is idle.
    const bool announced = waitUntil(
        [&] {
            return capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos ||
                   !windowManager_->running();
        },
        30);
    if (announced && windowManager_->running())
        return true;
    *why = program + " did not come up: " + readFile(dir_.file("wm.err")).substr(0, 400);
    return false;
}

BringUp XServer::withWindowManager(BringUp desktop, const std::string& program)
{
    if (!desktop.server)
        return desktop;
    const std::string path = program.find('/') == std::string::npos ? "/usr/bin/" + program : program;
    std::vector<std::string> needs = {path};
    // KWin and xfwm4 get a session bus of their own.
    if (windowManagerLaunch(path, desktop.server->dir_.path()).wantsBus)
        needs.push_back("/usr/bin/dbus-daemon");
    const std::vector<std::string> missing = notInstalled(needs);
    if (!missing.empty())
        return lacking(program, missing);
    if (!desktop.server->startWindowManager(path, &desktop.why))
        desktop.server.reset();
    return desktop;
}

}  // namespace e2e
