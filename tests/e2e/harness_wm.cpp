// How the harness starts each X window manager it knows: command line, private folders, session bus.
#include "harness_wm.h"

#include <sys/stat.h>

#include <fstream>

namespace e2e {

namespace {

// A session bus for one test, with no service folders: a window manager that asks the bus
// to start a helper (KWin its shortcut daemon, xfwm4 its settings daemon) gets an error
// and carries on with its defaults, and no helper is left running after the test.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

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
        launch.busSocket = dir + "/wm-bus";
        std::string config = kBusConfig;
        config.replace(config.find("@SOCKET@"), 8, launch.busSocket);
        std::ofstream(dir + "/wm-bus.conf") << config;
        launch.busArgv = {"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + dir + "/wm-bus.conf"};
        launch.env.push_back({"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + launch.busSocket});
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

}  // namespace e2e
