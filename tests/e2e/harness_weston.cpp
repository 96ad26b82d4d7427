// End-to-end harness: weston with Xwayland as a desktop, drawing into an Xvfb of its own.
#include <sstream>

#include "harness.h"

namespace e2e {

BringUp XServer::westonXwayland()
{
    const std::vector<std::string> missing = notInstalled({"/usr/bin/weston", "/usr/bin/Xwayland", "/usr/bin/Xvfb"});
    if (!missing.empty())
        return lacking("weston", missing);
    BringUp up;
    std::unique_ptr<XServer> x(new XServer);
    x->host_ = xvfb(1280, 1024);
    // weston wants a private runtime folder; mkdtemp makes it mode 700.
    TempDir& dir = x->dir_;
    const std::string log = dir.file("weston.log");
    x->process_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/weston", "--backend=x11-backend.so", "--use-pixman", "--width=1280",
                                 "--height=1024", "--xwayland", "--no-config", "--socket=wayland-kelvarine",
                                 "--log=" + log},
        environmentWith({{"DISPLAY", x->host_->display()}, {"XDG_RUNTIME_DIR", dir.path()}}), dir.path(),
        dir.file("weston.out"), dir.file("weston.err"));
    // weston names Xwayland's display in its log once it listens there; Xwayland itself
    // starts when the first X client connects.
    const std::string marker = "xserver listening on display ";
    const bool listening = waitUntil(
        [&] {
            const std::string text = readFile(log);
            const auto at = text.find(marker);
            if (at == std::string::npos || text.find('\n', at) == std::string::npos)
                return !x->process_->running();
            std::istringstream(text.substr(at + marker.size())) >> x->display_;
            return true;
        },
        20);
    if (!listening || x->display_.empty()) {
        up.why = "weston gave no Xwayland display: " + readFile(log).substr(0, 600) + readFile(dir.file("weston.err"));
        return up;
    }
    up.server = std::move(x);
    return up;
}

}  // namespace e2e
