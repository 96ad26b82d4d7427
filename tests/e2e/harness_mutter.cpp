// End-to-end harness: GNOME's compositor, mutter, headless with Xwayland, as a desktop.
#include <filesystem>
#include <sstream>

#include "harness.h"

namespace e2e {

namespace fs = std::filesystem;

BringUp XServer::mutterXwayland()
{
    const std::vector<std::string> missing =
        notInstalled({"/usr/bin/mutter", "/usr/bin/Xwayland", "/usr/bin/dbus-daemon", "/usr/bin/xhost"});
    if (!missing.empty())
        return lacking("mutter", missing);
    BringUp up;
    std::unique_ptr<XServer> x(new XServer);
    TempDir& dir = x->dir_;
    // mutter wants a session bus; a bus of its own leaves the machine's alone.
    std::string bus;
    if (!x->startSessionBus(&bus, &up.why))
        return up;
    // mutter runs its session command in its own Xwayland's environment, which has the
    // authority cookie: the command opens the server to root's clients, names the
    // display, and stays until the test ends it (mutter then ends too).
    const std::string ready = dir.file("display");
    const std::string session = "xhost +si:localuser:root >/dev/null && echo \"$$ $DISPLAY\" > " +
                                quote(ready + ".new") + " && mv " + quote(ready + ".new") + " " + quote(ready) +
                                " && exec sleep 100000";
    x->process_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/mutter", "--wayland", "--headless", "--virtual-monitor", "1280x1024",
                                 "--wayland-display", "wayland-kelvarine", "--", "/bin/sh", "-c", session},
        environmentWith({{"XDG_RUNTIME_DIR", dir.path()}, {"DBUS_SESSION_BUS_ADDRESS", bus}}), dir.path(),
        dir.file("mutter.out"), dir.file("mutter.err"));
    waitUntil([&] { return fs::exists(ready) || !x->process_->running(); }, 30);
    std::istringstream(readFile(ready)) >> x->sessionChild_ >> x->display_;
    if (x->display_.empty()) {
        up.why = "mutter gave no Xwayland display: " + readFile(dir.file("mutter.err")).substr(0, 800);
        return up;
    }
    up.server = std::move(x);
    return up;
}

}  // namespace e2e
