// End-to-end harness: KDE Plasma's Wayland compositor (KWin with Xwayland) as a desktop to run the game on.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Displays tried for Xwayland; other servers on this machine take numbers from 0 up.
constexpr int kFirstDisplay = 40, kLastDisplay = 400;

// A listening socket, inherited by the next program started (no close-on-exec), bound to
// `path` in the file system or, when `abstract`, to the same name in the abstract space.
// -1 if the name is taken.
int listenOn(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socklen_t length = 0;
    if (abstract) {
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    } else {
        std::memcpy(address.sun_path, path.data(), path.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An X display claimed the way X servers claim one: its lock file made exclusively, so a
// server starting at the same time on this machine takes another number, then both of
// its listening sockets.
struct ClaimedDisplay {
    int number = -1;
    int pathFd = -1, abstractFd = -1;
    std::string lock, socket;
};

bool claimDisplay(ClaimedDisplay* claim, std::string* why)
{
    // The socket folder is shared by every X server on the machine, hence sticky and open to all.
    if (mkdir("/tmp/.X11-unix", 01777) == 0)
        chmod("/tmp/.X11-unix", 01777);
    for (int n = kFirstDisplay; n <= kLastDisplay; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0)
            continue;
        // X servers read the owner's process id from the lock, and take over a lock whose
        // owner is gone: the test process owns it for as long as the compositor runs.
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
        const bool written = write(fd, pid, length) == length;
        close(fd);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // A socket file left behind by someone else stays theirs: that number is skipped.
        const int pathFd = written && !fs::exists(socket) ? listenOn(socket, false) : -1;
        const int abstractFd = pathFd >= 0 ? listenOn(socket, true) : -1;
        if (abstractFd >= 0) {
            *claim = {n, pathFd, abstractFd, lock, socket};
            return true;
        }
        if (pathFd >= 0) {
            close(pathFd);
            std::remove(socket.c_str());
        }
        std::remove(lock.c_str());
    }
    *why = "no free X display between :" + std::to_string(kFirstDisplay) + " and :" + std::to_string(kLastDisplay);
    return false;
}

}  // namespace

BringUp XServer::kwinWayland(int outputs)
{
    std::vector<std::string> missing =
        notInstalled({"/usr/bin/kwin_wayland", "/usr/bin/Xwayland", "/usr/bin/dbus-daemon", "/usr/bin/python3"});
    int status = 0;
    shell("/usr/bin/python3 -c 'import dbus' 2>&1", &status);
    if (status != 0)
        missing.push_back("python3-dbus");
    if (!missing.empty())
        return lacking("KWin", missing);
    BringUp up;

    std::unique_ptr<XServer> x(new XServer);
    // The folder is KWin's private runtime folder (mkdtemp makes it mode 700), its home
    // for configuration and caches, and the place of its session bus.
    const TempDir& dir = x->dir_;
    // The installed binary carries a file capability that the kernel refuses here; a copy
    // carries none.
    const std::string kwin = dir.file("kwin_wayland");
    std::error_code ec;
    fs::copy_file("/usr/bin/kwin_wayland", kwin, ec);
    fs::permissions(kwin, fs::perms::owner_all, ec);
    if (ec) {
        up.why = "cannot copy kwin_wayland: " + ec.message();
        return up;
    }

    std::string busAddress;
    if (!x->startSessionBus(&busAddress, &up.why))
        return up;

    ClaimedDisplay claim;
    if (!claimDisplay(&claim, &up.why))
        return up;
    x->release_.push_back([claim] {
        std::remove(claim.socket.c_str());
        std::remove(claim.lock.c_str());
    });
    x->display_ = ":" + std::to_string(claim.number);

    const std::string home = dir.file("home");
    fs::create_directories(home + "/.config", ec);
    // The compositor's own effects would fade windows in and out while a test looks.
    std::ofstream(home + "/.config/kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
    x->process_ = std::make_unique<Process>(
        std::vector<std::string>{kwin, "--virtual", "--xwayland", "--width", "1280", "--height", "1024", "--socket",
                                 "wayland-kelvarine", "--no-lockscreen", "--xwayland-fd", std::to_string(claim.pathFd),
                                 "--xwayland-fd", std::to_string(claim.abstractFd), "--xwayland-display", x->display_,
                                 "--output-count", std::to_string(outputs)},
        environmentWith({{"XDG_RUNTIME_DIR", dir.path()},
                         {"HOME", home},
                         {"XDG_CONFIG_HOME", home + "/.config"},
                         {"XDG_DATA_HOME", home + "/.local/share"},
                         {"XDG_CACHE_HOME", home + "/.cache"},
                         {"DBUS_SESSION_BUS_ADDRESS", busAddress},
                         {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"}},
                        {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY"}),
        dir.path(), dir.file("kwin.out"), dir.file("kwin.err"));
    // KWin and its Xwayland hold the sockets now.
    close(claim.pathFd);
    close(claim.abstractFd);

    // The script reads the picture's path from $SHOT.
    x->compositorShot_ = "DBUS_SESSION_BUS_ADDRESS=" + busAddress + " /usr/bin/python3 '" KELVARINE_KWIN_SHOT "'";
    // Ready once KWin manages X windows (it announces itself on the root window) and
    // answers on its screenshot interface.
    const std::string probe = dir.file("probe.png");
    const bool ready = waitUntil(
        [&] {
            if (!x->running())
                return true;
            if (x->capture("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") == std::string::npos)
                return false;
            int shot = 0;
            shell("SHOT=" + probe + " " + x->compositorShot_ + " 2>/dev/null", &shot);
            return shot == 0;
        },
        30);
    if (!ready || !x->running()) {
        up.why = "KWin did not come up on " + x->display_ + ": " + readFile(dir.file("kwin.err")).substr(0, 800);
        return up;
    }
    up.server = std::move(x);
    return up;
}

Image kwinOutputShot(const XServer& x, const std::string& output)
{
    if (x.compositorShot().find(KELVARINE_KWIN_SHOT) == std::string::npos)
        throw std::runtime_error("kwinOutputShot on a server that is no KWin");
    TempDir dir;
    const std::string png = dir.file("shot.png"), ppm = dir.file("shot.ppm");
    int status = 0;
    std::string msg = shell(x.compositorShot() + " --output " + quote(output) + " " + quote(png) + " 2>&1", &status);
    if (status == 0)
        msg = shell("convert " + quote(png) + " -depth 8 " + quote("ppm:" + ppm) + " 2>&1", &status);
    if (status != 0)
        throw std::runtime_error("screenshot of KWin's output " + output + " failed: " + msg);
    return Image::readPpm(ppm);
}

bool kwinScript(const XServer& x, const std::string& javascript, std::string* why)
{
    const std::string& shot = x.compositorShot();
    if (shot.find(KELVARINE_KWIN_SHOT) == std::string::npos) {
        *why = "no KWin on " + x.display();
        return false;
    }
    // The shot command starts with the session bus's address, which the script needs too.
    const std::string bus = shot.substr(0, shot.find(' '));
    TempDir dir;
    std::ofstream(dir.file("script.js")) << javascript;
    int status = 0;
    *why =
        shell(bus + " /usr/bin/python3 '" KELVARINE_KWIN_SCRIPT "' " + quote(dir.file("script.js")) + " 2>&1", &status);
    return status == 0;
}

}  // namespace e2e
