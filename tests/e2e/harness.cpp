// End-to-end harness: X servers, the game process, input, screenshots and sound measurement.
#include "harness.h"
#include "harness_wm.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process's own null-terminated environment array; environmentWith walks it to build a child's
// environment from the test's.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// steady_clock does not follow wall-clock changes, so a clock adjustment cannot stretch or cut
// short the timeouts measured with this.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Builds a child environment of "NAME=value" strings: inherited entries are kept unless their name
// appears in `set` or `unset`, then each `set` pair not also in `unset` is appended. Example:
// inherited PATH and HOME, set {{"HOME","/x"}}, unset {"PATH"} gives just "HOME=/x".
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& unset)
{
    const auto removed = [&](const std::string& name) {
        return std::find(unset.begin(), unset.end(), name) != unset.end();
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An entry with no '=' makes find return npos, and substr then takes the whole entry as
        // the name.
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        // Any name given in `set` drops the inherited entry, so the new value is the only one the
        // child sees.
        for (const auto& kv : set)
            overridden = overridden || kv.first == name;
        if (!overridden && !removed(name))
            env.push_back(entry);
    }
    // A later entry for a name replaces an earlier one.
    const size_t inherited = env.size();
    for (const auto& kv : set) {
        if (removed(kv.first))
            continue;
        const std::string prefix = kv.first + "=";
        // Only entries appended from `set` are searched, so duplicate names in `set` end as one
        // entry: set {{"A","1"},{"A","2"}} yields a single "A=2".
        const auto same = std::find_if(env.begin() + inherited, env.end(),
                                       [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        if (same != env.end())
            *same = prefix + kv.second;
        else
            env.push_back(prefix + kv.second);
    }
    return env;
}

TempDir::TempDir()
{
    // mkdtemp rewrites the XXXXXX in place and creates the directory, so the template must be a
    // writable array, not a string literal.
    char templ[] = "/tmp/kelvarine-e2e-XXXXXX";
    if (!mkdtemp(templ))
        throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing inside a destructor; a failed removal
    // is silently left behind.
    fs::remove_all(path_, ec);
}

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& workDir,
                 const std::string& outFile, const std::string& errFile, int inheritFd)
{
    // Everything the child needs is prepared before fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<char*> cargv, cenv;
    for (const auto& a : argv)
        cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : env)
        cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    // O_CLOEXEC keeps these from leaking into the child past exec; dup2 onto 0, 1 and 2 gives
    // copies without the flag, so only the standard streams carry them over.
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || devnull < 0)
        throw std::runtime_error("cannot open output files for " + argv[0]);

    pid_ = fork();
    // Only in the child; it sees the argv and env pointer arrays built above in its copy of the
    // parent's memory.
    if (pid_ == 0) {
        // A process group of its own keeps terminal signals meant for the test away.
        setpgid(0, 0);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Clearing FD_CLOEXEC lets this one descriptor survive execve; XServer::start passes the
        // write end of its -displayfd pipe here.
        if (inheritFd >= 0)
            fcntl(inheritFd, F_SETFD, 0);
        // 126 for a failed chdir and 127 for a failed execve are distinct exit statuses that
        // wait() then reports.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    // The parent closes its copies whether or not fork succeeded, so a failed fork throws without
    // leaking descriptors.
    close(out);
    close(err);
    close(devnull);
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
}

Process::~Process()
{
    stop();
}

// Polls waitpid with WNOHANG every 10 ms until the child ends or the timeout passes; wait(0)
// checks once. The status is the exit code, or 128 plus the signal, so SIGTERM (15) gives 143.
// Once recorded, status_ is returned without calling waitpid again.
int Process::wait(double timeoutSeconds)
{
    auto start = Clock::now();
    while (status_ == kStillRunning) {
        int st = 0;
        pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        // A waitpid error ends the loop and leaves status_ as it was.
        if (r < 0 || secondsSince(start) >= timeoutSeconds)
            break;
        sleepMs(10);
    }
    return status_;
}

// Escalates: SIGTERM with up to 3 s to exit, then SIGKILL with up to 5 s more. Nothing is sent
// after a failed fork (pid_ <= 0) or once the child's exit has been recorded.
void Process::stop()
{
    if (pid_ <= 0 || wait(0) != kStillRunning)
        return;
    kill(pid_, SIGTERM);
    if (wait(3) != kStillRunning)
        return;
    kill(pid_, SIGKILL);
    wait(5);
}

void Process::signal(int signo)
{
    // Checking first means a pid whose exit was already recorded, and so reaped, is not signalled.
    if (pid_ > 0 && wait(0) == kStillRunning)
        kill(pid_, signo);
}

// Wraps `s` in single quotes for sh; each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs `command` through popen's sh and returns all of its stdout; stderr is only captured when
// the command redirects it, as callers do with 2>&1. `status` gets the exit code, or -1 when popen
// fails or the command dies by a signal.
std::string shell(const std::string& command, int* status)
{
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return output;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    int st = pclose(p);
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return output;
}

// --- X servers ---------------------------------------------------------------

std::vector<std::string> notInstalled(const std::vector<std::string>& programs)
{
    // A program counts as present when it is executable or merely readable.
    std::vector<std::string> missing;
    for (const std::string& program : programs)
        if (access(program.c_str(), X_OK) != 0 && access(program.c_str(), R_OK) != 0)
            missing.push_back(program);
    return missing;
}

BringUp broughtUp(std::unique_ptr<XServer> server)
{
    // A successful BringUp: the server is set and `why` is left empty.
    BringUp up;
    up.server = std::move(server);
    return up;
}

BringUp lacking(const std::string& desktop, std::vector<std::string> missing)
{
    // `why` names the desktop and then each missing program, space-separated; the list itself is
    // kept in `missing` too.
    BringUp up;
    up.why = desktop + " cannot be brought up here, for want of:";
    for (const std::string& m : missing)
        up.why += " " + m;
    up.missing = std::move(missing);
    return up;
}

std::unique_ptr<Process> startSessionBus(const TempDir& dir, std::string* address, std::string* why)
{
    // The bus listens on a socket inside `dir` with a policy that lets any client own any name and
    // eavesdrop, and dbus-daemon runs in the foreground so the Process owns it.
    const std::string socket = dir.file("bus"), config = dir.file("bus.conf");
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << socket
                          << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    auto bus = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config},
        environmentWith({}), dir.path(), dir.file("bus.out"), dir.file("bus.err"));
    // The wait ends as soon as the socket appears or the daemon exits; checking running() again
    // rejects a daemon that exited, whether or not its socket appeared, and a timeout. `address`
    // is set only on success.
    if (!waitUntil([&] { return fs::exists(socket) || !bus->running(); }, 15) || !bus->running()) {
        *why = "the session bus did not start: " + readFile(dir.file("bus.err"));
        return nullptr;
    }
    *address = "unix:path=" + socket;
    return bus;
}

bool XServer::startSessionBus(std::string* address, std::string* why)
{
    // Held in sessionBus_, the bus lives as long as this server and is ended by the destructor
    // after the compositor.
    sessionBus_ = e2e::startSessionBus(dir_, address, why);
    return sessionBus_ != nullptr;
}

// Starts the server with -displayfd: it chooses a free display number itself and
// writes it to the pipe once it accepts connections, so there is no race with other
// servers on this machine.
bool XServer::start(std::vector<std::string> argv, double timeoutSeconds, std::string* why)
{
    int fds[2];
    // Both ends close on exec; Process clears the flag on the write end in the child only, so the
    // server inherits just that end.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = "pipe failed";
        return false;
    }
    // The option goes right after the program name: {prog, a, b} becomes {prog, -displayfd, N, a,
    // b}.
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    process_ = std::make_unique<Process>(argv, environmentWith({}), dir_.path(), dir_.file("server.out"),
                                         dir_.file("server.err"), fds[1]);
    // Closing the parent's write end lets read see end of file when the server exits; otherwise
    // the loop would sit out the whole timeout.
    close(fds[1]);

    std::string number;
    bool complete = false;
    auto start = Clock::now();
    // Reads the display number a byte at a time with 100 ms polls; a poll timeout only loops back
    // so the deadline is rechecked.
    while (!complete && secondsSince(start) < timeoutSeconds) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (read(fds[0], &c, 1) != 1)
            break;  // the server closed the pipe: it has exited
        if (c == '\n')
            complete = true;
        else
            number += c;
    }
    close(fds[0]);
    // No newline or no digits: a one-second wait tells a server that exited from one that is
    // merely slow, and `why` carries at most 400 characters of its stderr.
    if (!complete || number.empty()) {
        int status = process_->wait(1);
        *why = argv[0] +
               (status == kStillRunning ? " gave no display number in time"
                                        : " exited with status " + std::to_string(status)) +
               ": " + readFile(dir_.file("server.err")).substr(0, 400);
        return false;
    }
    // The digits become a display name, "3" giving ":3".
    display_ = ":" + number;
    return true;
}

XServer::~XServer()
{
    // Clients first, then the server they draw on; weston before its host server; a
    // compositor's session command, whose end ends the compositor, before it; a
    // compositor before its session bus and what it was handed.
    windowManager_.reset();
    // The session command is only sent SIGTERM here, not waited for.
    if (sessionChild_ > 0)
        kill(sessionChild_, SIGTERM);
    process_.reset();
    sessionBus_.reset();
    // Release actions run newest first, undoing in reverse of the order they were registered.
    for (auto undo = release_.rbegin(); undo != release_.rend(); ++undo)
        (*undo)();
    host_.reset();
}

int XServer::run(const std::string& command) const
{
    int status = 0;
    // Output is discarded; the status is the exit code, or -1 on popen failure or death by signal.
    capture(command, &status);
    return status;
}

std::string XServer::capture(const std::string& command, int* status) const
{
    // A VAR=value prefix applies only to the first simple command of the line, so commands after a
    // pipe or ';' keep the inherited DISPLAY.
    return shell("DISPLAY=" + display_ + " " + command, status);
}

std::string XServer::compositorCapture(const std::string& command, int* status) const
{
    // Without a Wayland client environment the command is not run: status 1 and empty output.
    if (waylandClientEnv_.empty()) {
        if (status)
            *status = 1;
        return "";
    }
    return shell("DISPLAY=" + display_ + " " + waylandClientEnv_ + " " + command, status);
}

WindowWatch::WindowWatch(const XServer& x)
{
    Display* display = XOpenDisplay(x.display().c_str());
    if (display == nullptr)
        throw std::runtime_error("cannot watch the windows of " + x.display());
    // SubstructureNotify on the root window delivers a CreateNotify for each new top-level window
    // to this connection.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Once the server has answered, it reports every later window to this connection.
    XSync(display, False);
    display_ = display;
}

WindowWatch::~WindowWatch()
{
    // The constructor throws on a failed open, so the stored connection is a valid one here.
    XCloseDisplay(static_cast<Display*>(display_));
}

// Counts windows created since the constructor, cumulatively across calls. XSync first makes the
// server deliver every event for requests already made; XCheckTypedEvent takes only CreateNotify
// events off the queue and leaves the rest.
int WindowWatch::created()
{
    Display* display = static_cast<Display*>(display_);
    XSync(display, False);
    XEvent event;
    while (XCheckTypedEvent(display, CreateNotify, &event))
        ++created_;
    return created_;
}

// --- Images ------------------------------------------------------------------

double RegionStats::maxStddev() const
{
    return std::max({stddev[0], stddev[1], stddev[2]});
}

bool Image::contains(int x, int y) const
{
    // Half-open bounds in window coordinates: the picture starts at (left, top), which windowShot
    // sets when the window hangs off the screen.
    return x >= left && y >= top && x < left + width && y < top + height;
}

Rgb Image::at(int x, int y) const
{
    if (!contains(x, y))
        throw std::out_of_range("pixel outside the picture");
    // Rows are packed three bytes per pixel with no padding: with left 10, top 0 and width 100,
    // pixel (12, 1) starts at byte 3 * (1 * 100 + 2) = 306.
    const unsigned char* p = &rgb[3 * (static_cast<size_t>(y - top) * width + (x - left))];
    return {p[0], p[1], p[2]};
}

RegionStats Image::stats(const Rect& r) const
{
    RegionStats s;
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    // Only the part of `r` inside the picture is visited; `pixels` tells callers how much that
    // was.
    for (int y = std::max(r.y, top); y < std::min(r.y + r.height, top + height); ++y) {
        for (int x = std::max(r.x, left); x < std::min(r.x + r.width, left + width); ++x) {
            Rgb c = at(x, y);
            const int v[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i) {
                sum[i] += v[i];
                sq[i] += double(v[i]) * v[i];
            }
            ++s.pixels;
        }
    }
    // No overlap returns with pixels 0 and no mean or stddev computed.
    if (s.pixels == 0)
        return s;
    for (int i = 0; i < 3; ++i) {
        s.mean[i] = sum[i] / s.pixels;
        // Variance as mean of squares minus squared mean; rounding can make it slightly negative
        // for flat colour, hence the clamp before sqrt.
        s.stddev[i] = std::sqrt(std::max(0.0, sq[i] / s.pixels - s.mean[i] * s.mean[i]));
    }
    return s;
}

Image Image::readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Image img;
    in >> magic >> img.width >> img.height >> maxval;
    // Consumes the single whitespace byte that separates the maxval from the pixel data.
    in.get();
    if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0)
        throw std::runtime_error("not an 8-bit binary PPM: " + path);
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), img.rgb.size());
    if (!in)
        throw std::runtime_error("truncated PPM: " + path);
    return img;
}

bool Image::savePng(const std::string& path) const
{
    std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    }
    int status = 0;
    shell("convert " + quote(ppm) + " " + quote(path) + " 2>&1", &status);
    // The temporary PPM is removed whether or not the conversion succeeded.
    std::remove(ppm.c_str());
    return status == 0;
}

Image screenshot(const XServer& x)
{
    TempDir dir;
    std::string ppm = dir.file("shot.ppm");
    int status = 0;
    std::string msg;
    // An X root-window grab via import, or the compositor's own shot command, told its output path
    // in SHOT and then converted to an 8-bit PPM.
    if (x.compositorShot().empty()) {
        msg = x.screen().capture("import -window root -depth 8 " + quote("ppm:" + ppm) + " 2>&1", &status);
    } else {
        const std::string png = dir.file("shot.png");
        msg = shell("SHOT=" + quote(png) + " " + x.compositorShot() + " 2>&1", &status);
        if (status == 0)
            msg = shell("convert " + quote(png) + " -depth 8 " + quote("ppm:" + ppm) + " 2>&1", &status);
    }
    if (status != 0)
        throw std::runtime_error("screenshot failed: " + msg);
    return Image::readPpm(ppm);
}

Rect visibleArea(const XServer& x)
{
    int status = 0;
    // The probe prints four numbers with one separator character between each, so "800x600+0+0"
    // gives width 800, height 600, x 0, y 0.
    std::istringstream probe(x.capture("'" KELVARINE_VIDMODE_PROBE "' 2>/dev/null", &status));
    Rect r;
    char sep1 = 0, sep2 = 0, sep3 = 0;
    if (status == 0 && probe >> r.width >> sep1 >> r.height >> sep2 >> r.x >> sep3 >> r.y)
        return r;
    // When the probe fails or prints something else, the whole screen counts as visible.
    Image whole = screenshot(x);
    return {0, 0, whole.width, whole.height};
}

std::string waitForTitledWindow(const XServer& x, const std::string& title, double timeoutSeconds)
{
    // xdotool takes the name as an extended regular expression: the title's special characters are escaped.
    std::string exactly = "^";
    // Each special character gets a backslash, so "a.b (1)" becomes ^a\.b \(1\)$ and matches only
    // that exact title.
    for (const char c : title) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            exactly += '\\';
        exactly += c;
    }
    exactly += "$";
    std::string id;
    waitUntil(
        [&] {
            std::istringstream ids(x.capture("xdotool search --onlyvisible --name " + quote(exactly) + " 2>/dev/null"));
            return bool(ids >> id);
        },
        timeoutSeconds);
    // The first window id found, or "" when none appeared in time.
    return id;
}

// --- The game ----------------------------------------------------------------

Game::Game(const XServer& x, GameOptions options)
    : x_(x), sampleRate_(options.sampleRate), windowsProgram_(options.windowsProgram)
{
    // DISPLAY points the game at this test's server. With the wave driver, the config written
    // below makes the audio library write mono 16-bit samples at sampleRate into wavFile(), the
    // layout recordedSeconds and rms assume.
    std::vector<std::pair<std::string, std::string>> env = {
        {"DISPLAY", x.display()},
        // Mesa's shader cache would otherwise land in the user's home and be shared.
        {"XDG_CACHE_HOME", dir_.file("cache")},
        {"ALSOFT_DRIVERS", options.soundDriver},
    };
    if (options.soundDriver == "wave") {
        std::ofstream(dir_.file("alsoft.conf"))
            << "[general]\nsample-type = int16\nchannels = mono\nfrequency = " << options.sampleRate
            << "\n[wave]\nfile = " << wavFile() << "\n";
        env.push_back({"ALSOFT_CONF", dir_.file("alsoft.conf")});
    }
    std::string preload = options.preload;
    if (options.captureFrames) {
        // Each preload is put in front, so with both options the order is AL shim, frame counter,
        // then the caller's, joined by ':'.
        preload = std::string(KELVARINE_SWAP_COUNTER) + (preload.empty() ? "" : ":" + preload);
        env.push_back({"KELVARINE_FRAME_REQUEST", dir_.file("frame-request")});
    }
    if (options.logAlCalls) {
        preload = std::string(KELVARINE_AL_SHIM) + (preload.empty() ? "" : ":" + preload);
        env.push_back({"KELVARINE_AL_LOG", dir_.file("al.log")});
    }
    if (!preload.empty())
        env.push_back({"LD_PRELOAD", preload});
    // The caller's pairs come last, and environmentWith keeps the last value per name, so they
    // override anything set above.
    for (const auto& kv : options.env)
        env.push_back(kv);

    std::vector<std::string> argv = {options.program.empty() ? std::string(KELVARINE_BINARY) : options.program};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::string workDir = options.workDir.empty() ? std::string(KELVARINE_ASSET_DIR) : options.workDir;
    process_ = std::make_unique<Process>(argv, environmentWith(env, options.unset), workDir, dir_.file("stdout"),
                                         dir_.file("stderr"));
}

Game::~Game()
{
    // Resetting here ends the game through Process's destructor before any other member, dir_
    // included, is destroyed.
    process_.reset();
}

// Drops each '\r' directly followed by '\n'; a lone '\r' stays, so "a\r\nb\r" becomes "a\nb\r".
std::string unixLines(std::string text)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[kept++] = text[i];
    text.resize(kept);
    return text;
}

std::string Game::out() const
{
    // Re-reads the whole file on every call, so the text grows as the game writes.
    const std::string text = readFile(dir_.file("stdout"));
    return windowsProgram_ ? unixLines(text) : text;
}
std::string Game::err() const
{
    const std::string text = readFile(dir_.file("stderr"));
    return windowsProgram_ ? unixLines(text) : text;
}

bool Game::waitForOutput(const std::string& text, double timeoutSeconds) const
{
    auto start = Clock::now();
    // The do-while checks at least once, so a zero timeout still looks at the output already
    // written.
    do {
        if (out().find(text) != std::string::npos)
            return true;
        sleepMs(20);
    } while (secondsSince(start) < timeoutSeconds);
    return false;
}

bool Game::waitForWindow(const std::string& title, double timeoutSeconds)
{
    // freeglut sets neither _NET_WM_PID nor WM_CLASS, so the title is all there is.
    // Short searches, so that a game that dies during start-up fails the wait at once.
    auto start = Clock::now();
    windowId_.clear();
    while (windowId_.empty()) {
        // A game that has exited ends the wait at once; each search is cut off after half a second
        // by timeout.
        if (!process_->running() || secondsSince(start) >= timeoutSeconds)
            return false;
        std::istringstream ids(x_.capture("timeout 0.5 xdotool search --sync --onlyvisible --name " +
                                          quote("^" + title + "$") + " 2>/dev/null"));
        // Only the first matching id is taken.
        ids >> windowId_;
    }
    // xwininfo's absolute position: xdotool's adds a reparenting window manager's frame
    // offset twice.
    std::istringstream info(x_.capture("xwininfo -id " + windowId_ + " 2>/dev/null"));
    std::string line;
    // Lines such as "  Absolute upper-left X:  12" are split at the colon, leading spaces trimmed
    // from the name; fields whose lines are missing keep their old values.
    while (std::getline(info, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        int value = std::atoi(line.c_str() + colon + 1);
        if (name == "Absolute upper-left X")
            geometry_.x = value;
        else if (name == "Absolute upper-left Y")
            geometry_.y = value;
        else if (name == "Width")
            geometry_.width = value;
        else if (name == "Height")
            geometry_.height = value;
    }
    return true;
}

Geometry Game::windowGeometry() const
{
    return geometry_;
}

void Game::xdotool(const std::string& args) const
{
    int status = 0;
    // timeout bounds a hung xdotool at 10 s; any non-zero status, the timeout's included, throws
    // with xdotool's output.
    std::string msg = x_.capture("timeout 10 xdotool " + args + " 2>&1", &status);
    if (status != 0)
        throw std::runtime_error("xdotool " + args + " failed: " + msg);
}

void Game::key(const std::string& keysym) const
{
    xdotool("key " + quote(keysym));
}
void Game::keyDown(const std::string& keysym) const
{
    xdotool("keydown " + quote(keysym));
}
void Game::keyUp(const std::string& keysym) const
{
    xdotool("keyup " + quote(keysym));
}

void Game::mouseMove(int x, int y) const
{
    // Window coordinates become screen coordinates through the geometry read by waitForWindow, so
    // that must have succeeded first.
    xdotool("mousemove " + std::to_string(geometry_.x + x) + " " + std::to_string(geometry_.y + y));
}

void Game::mouseMoveRelative(int dx, int dy) const
{
    // "--" keeps a negative dx from being read as an option.
    xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}

void Game::click(int button) const
{
    xdotool("click " + std::to_string(button));
}
void Game::mouseDown(int button) const
{
    xdotool("mousedown " + std::to_string(button));
}
void Game::mouseUp(int button) const
{
    xdotool("mouseup " + std::to_string(button));
}

void Game::settle(int milliseconds)
{
    sleepMs(milliseconds);
}

Image Game::windowShot() const
{
    Image screen = screenshot(x_);
    // Keep only the window's part of the screen; window pixel (x, y) is screen pixel
    // (x + geometry.x, y + geometry.y), and the window may hang off the screen's edge.
    int x0 = std::max(0, geometry_.x), y0 = std::max(0, geometry_.y);
    int x1 = std::min(screen.width, geometry_.x + geometry_.width);
    int y1 = std::min(screen.height, geometry_.y + geometry_.height);
    Image w;
    w.width = std::max(0, x1 - x0);
    w.height = std::max(0, y1 - y0);
    // A window off the screen's left or top edge starts the image inside the window: at geometry x
    // -20, x0 is 0 and left is 20, so the first column is window column 20.
    w.left = x0 - geometry_.x;
    w.top = y0 - geometry_.y;
    for (int y = y0; y < y1; ++y) {
        // Copies the window's span of screen row y, three bytes per pixel.
        auto row = screen.rgb.begin() + 3 * (static_cast<size_t>(y) * screen.width + x0);
        w.rgb.insert(w.rgb.end(), row, row + 3 * w.width);
    }
    return w;
}

Image Game::frameShot(double timeoutSeconds) const
{
    const std::string request = dir_.file("frame-request"), frame = request + ".ppm";
    // Removing the previous frame first keeps a stale file from satisfying the wait.
    std::remove(frame.c_str());
    std::ofstream(request) << "frame\n";
    auto start = Clock::now();
    while (!fs::exists(frame)) {
        // On timeout an empty Image is returned rather than throwing.
        if (secondsSince(start) > timeoutSeconds)
            return {};
        sleepMs(20);
    }
    return Image::readPpm(frame);
}

double Game::recordedSeconds() const
{
    std::error_code ec;
    const auto bytes = fs::file_size(wavFile(), ec);
    // Mono 16-bit samples after a 44-byte header.
    return ec || bytes <= 44 ? 0.0 : (bytes - 44) / 2.0 / sampleRate_;
}

double Game::rms(double startSeconds, double lengthSeconds) const
{
    return wavRms(wavFile(), startSeconds, lengthSeconds);
}

double wavRms(const std::string& wavFile, double startSeconds, double lengthSeconds)
{
    // While the recording runs the WAV header is not finished yet; --ignore-length reads
    // whatever samples are there.
    char range[64];
    std::snprintf(range, sizeof range, "%.3f %.3f", startSeconds, lengthSeconds);
    int status = 0;
    std::string report = shell("sox --ignore-length " + quote(wavFile) + " -n trim " + range + " stat 2>&1", &status);
    // The value follows this exact label in sox's stat report; atof skips the spaces before the
    // number.
    auto at = report.find("RMS     amplitude:");
    if (status != 0 || at == std::string::npos)
        throw std::runtime_error("sox could not measure " + wavFile + ": " + report);
    return std::atof(report.c_str() + at + std::strlen("RMS     amplitude:"));
}

std::vector<std::string> Game::alCalls() const
{
    std::vector<std::string> calls;
    std::istringstream in(readFile(dir_.file("al.log")));
    std::string line;
    // One entry per line of the shim's log, in the order written.
    while (std::getline(in, line))
        calls.push_back(line);
    return calls;
}

std::string unexpectedStderr(const std::string& err)
{
    std::istringstream in(err);
    std::string line, unexpected;
    while (std::getline(in, line))
        if (line.find("failed to change screen settings") == std::string::npos)
            unexpected += line + "\n";
    return unexpected;
}

std::string diagnostics(const Game& game)
{
    auto tail = [](const std::string& text) {
        // Only the last 20000 characters of each stream are kept, marked by a leading "[...]".
        constexpr size_t kKept = 20000;
        return text.size() > kKept ? "[...]\n" + text.substr(text.size() - kKept) : text;
    };
    const int status = game.status();
    return (status == kStillRunning ? "\n(running)" : "\n(exited with status " + std::to_string(status) + ")") +
           "\n--- stdout ---\n" + tail(game.out()) + "--- stderr ---\n" + tail(game.err());
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Searching again one past each match counts overlaps: "aa" occurs twice in "aaa", and an
    // empty `what` counts size() + 1 positions.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool waitUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    const auto start = Clock::now();
    // `done` is evaluated before each timeout check, so a condition already true returns at once
    // without sleeping.
    while (!done()) {
        if (secondsSince(start) > timeoutSeconds)
            return false;
        sleepMs(20);
    }
    return true;
}

Image shotWhen(const Game& game, const std::function<bool(const Image&)>& ready, double timeoutSeconds, bool* ok)
{
    const auto start = Clock::now();
    // Takes a fresh window shot every 50 ms; the last one is returned either way, and `ok` tells
    // whether it passed.
    for (;;) {
        Image shot = game.windowShot();
        const bool done = ready(shot);
        if (ok)
            *ok = done;
        if (done || secondsSince(start) > timeoutSeconds)
            return shot;
        Game::settle(50);
    }
}

void copyAssets(const std::string& dir)
{
    // Only regular files at the top level are copied, replacing any file of the same name already
    // in `dir`.
    for (const auto& entry : fs::directory_iterator(KELVARINE_ASSET_DIR))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace e2e
