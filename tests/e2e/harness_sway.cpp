// End-to-end harness: sway (wlroots) with Xwayland as a desktop, and what its tree and outputs show.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "harness.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// sway refuses to run as root; it runs as nobody, and so does the Xwayland it starts.
constexpr int kSwayUid = 65534, kSwayGid = 65534;

const char* const kSwayPrograms[] = {"/usr/bin/sway",    "/usr/bin/swaymsg", "/usr/bin/grim", "/usr/bin/Xwayland",
                                     "/usr/bin/setpriv", "/usr/bin/xhost",   "/usr/bin/jq"};

}  // namespace

// No namespaces: wlroots takes the first X display number that has neither a lock file in
// /tmp nor a socket, as every X server here does, so it cannot take one that another test's
// Xvfb or Xorg holds, and the game and every X client reach its Xwayland as they reach any
// other server. Its Wayland socket and IPC socket lie in a runtime folder of its own.
BringUp XServer::swayXwayland(const std::vector<std::pair<int, int>>& outputs)
{
    const std::vector<std::string> missing =
        notInstalled(std::vector<std::string>(std::begin(kSwayPrograms), std::end(kSwayPrograms)));
    if (!missing.empty())
        return lacking("sway", missing);
    BringUp up;
    std::unique_ptr<XServer> x(new XServer);
    // The test's folder stays root's; sway's user may only pass through it to its runtime
    // folder, which holds its config, its sockets and the file it reports its names in.
    const std::string run = x->dir_.file("run");
    if (chmod(x->dir_.path().c_str(), 0711) != 0 || mkdir(run.c_str(), 0700) != 0 ||
        chown(run.c_str(), kSwayUid, kSwayGid) != 0) {
        up.why = "cannot make a runtime folder for sway's user in " + x->dir_.path();
        return up;
    }
    const std::string names = run + "/names", config = run + "/config";
    {
        std::ofstream c(config);
        int left = 0;
        for (size_t i = 0; i < outputs.size(); ++i) {
            c << "output HEADLESS-" << i + 1 << " mode " << outputs[i].first << "x" << outputs[i].second << " position "
              << left << " 0\n";
            left += outputs[i].first;
        }
        // No wallpaper and no bar: an output without a window shows black.
        // Root's X clients (the game, xdotool, xwininfo) are let in before the names are
        // given, so a test never meets a server that refuses it.
        c << "xwayland enable\n"
          << "exec sh -c 'xhost +si:localuser:root >/dev/null && printf \"%s\\n%s\\n%s\\n\" \"$DISPLAY\" "
             "\"$WAYLAND_DISPLAY\" \"$SWAYSOCK\" > "
          << names << ".part && mv " << names << ".part " << names << "'\n";
    }
    if (chown(config.c_str(), kSwayUid, kSwayGid) != 0) {
        up.why = "cannot give sway's user its config";
        return up;
    }
    x->process_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/setpriv", "--reuid=" + std::to_string(kSwayUid),
                                 "--regid=" + std::to_string(kSwayGid), "--clear-groups", "/usr/bin/sway", "-c",
                                 config},
        std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + run, "XDG_RUNTIME_DIR=" + run, "WLR_BACKENDS=headless",
                                 "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())},
        run, x->dir_.file("sway.out"), x->dir_.file("sway.err"));
    const int swayPid = x->process_->pid();

    // Until sway's exec line has run, nothing tells its X display.
    std::string display, wayland, ipc;
    waitUntil(
        [&] {
            std::istringstream in(readFile(names));
            return (in >> display >> wayland >> ipc) || !x->process_->running();
        },
        30);
    if (display.empty() || wayland.empty() || ipc.empty()) {
        const std::string err = readFile(x->dir_.file("sway.err"));
        up.why = "sway gave no Xwayland display" + std::string(x->process_->running() ? "" : " (it exited)") + ": " +
                 err.substr(err.size() > 1200 ? err.size() - 1200 : 0);
        return up;
    }
    x->display_ = display;
    x->waylandClientEnv_ =
        "XDG_RUNTIME_DIR=" + quote(run) + " WAYLAND_DISPLAY=" + quote(wayland) + " SWAYSOCK=" + quote(ipc);
    // With one output, what the player sees is that output; with more, the whole layout.
    // Uncompressed: the picture is read once and thrown away.
    x->compositorShot_ =
        "env " + x->waylandClientEnv_ + " sh -c " +
        quote(outputs.size() == 1 ? "exec grim -l 0 -o HEADLESS-1 \"$SHOT\"" : "exec grim -l 0 \"$SHOT\"");
    // sway removes its X lock file and socket when it stops; after a SIGKILL they stay,
    // and are removed here if the lock still names this sway.
    const std::string number = display.substr(1);
    x->release_.push_back([swayPid, number] {
        const std::string lock = "/tmp/.X" + number + "-lock";
        int owner = 0;
        std::istringstream(readFile(lock)) >> owner;
        if (owner == swayPid) {
            std::remove(lock.c_str());
            std::remove(("/tmp/.X11-unix/X" + number).c_str());
        }
    });
    up.server = std::move(x);
    return up;
}

std::vector<SwayWindow> swayWindows(const XServer& x)
{
    // One line per window that has a shell (xwayland or xdg), with the output it is under;
    // the title comes last, as it may hold tabs of its own no more than any other text.
    const std::string filter =
        R"(.nodes[] | select(.name != "__i3") | .name as $o | recurse(.nodes[]?, .floating_nodes[]?) )"
        R"(| select(.shell? != null) | [$o, .rect.x, .rect.y, .rect.width, .rect.height, .rect.x + .window_rect.x, )"
        R"(.rect.y + .window_rect.y, .window_rect.width, .window_rect.height, .fullscreen_mode, )"
        R"((if .focused then 1 else 0 end), .name] | @tsv)";
    std::istringstream in(x.compositorCapture("swaymsg -t get_tree -r | jq -r " + quote(filter) + " 2>/dev/null"));
    std::vector<SwayWindow> windows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SwayWindow w;
        int fullscreen = 0, focused = 0;
        if (!(fields >> w.output >> w.rect.x >> w.rect.y >> w.rect.width >> w.rect.height >> w.content.x >>
              w.content.y >> w.content.width >> w.content.height >> fullscreen >> focused))
            continue;
        fields.get();
        std::getline(fields, w.title);
        w.fullscreen = fullscreen != 0;
        w.focused = focused != 0;
        windows.push_back(w);
    }
    return windows;
}

std::vector<std::pair<std::string, Rect>> swayOutputs(const XServer& x)
{
    const std::string filter = R"(.[] | select(.active) | [.name, .rect.x, .rect.y, .rect.width, .rect.height] | @tsv)";
    std::istringstream in(x.compositorCapture("swaymsg -t get_outputs -r | jq -r " + quote(filter) + " 2>/dev/null"));
    std::vector<std::pair<std::string, Rect>> result;
    std::string name;
    Rect r;
    while (in >> name >> r.x >> r.y >> r.width >> r.height)
        result.push_back({name, r});
    return result;
}

Image outputShot(const XServer& x, const std::string& output)
{
    TempDir dir;
    const std::string ppm = dir.file("shot.ppm");
    int status = 0;
    const std::string msg =
        x.compositorCapture("grim -t ppm -o " + quote(output) + " " + quote(ppm) + " 2>&1", &status);
    if (status != 0)
        throw std::runtime_error("grim could not capture " + output + ": " + msg);
    return Image::readPpm(ppm);
}

}  // namespace e2e
