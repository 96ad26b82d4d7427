// End-to-end harness: runs the real game under its own X server and drives it like a player.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/read_file.h"

namespace e2e {

// waitExit() result while the process is still running after the timeout.
constexpr int kStillRunning = -1;

// Levels of the game's recording (Game::rms): the footsteps record at about 0.015 RMS and
// the sphere's sound at about 0.06, silence at about 0.00002.
constexpr double kSilence = 0.001;
constexpr double kAudible = 0.005;

// What the game prints once all four 32-bit images are loaded and the audio is set up.
inline constexpr char kStartupLines[] = "Texture 0 BPP: 32\n"
                                        "Texture 1 BPP: 32\n"
                                        "Texture 2 BPP: 32\n"
                                        "Texture 4 BPP: 32\n"
                                        "init() - No errors yet.\n"
                                        "init - no errors after alGenSources\n";

// What the game prints for the first step forward from the start, 3 from the plane z = 0.
inline constexpr char kFirstStep[] = "i: 0 D0: -3 D1: -2.95\n"
                                     "i: 1 D0: 3 D1: 2.95\n"
                                     "UP ego Position: x: 0 y: 0 z: 2.95\n"
                                     "xpos: 0 zpos: 2.95\n"
                                     "\n";

// A directory under /tmp that is removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const
    {
        return path_;
    }
    std::string file(const std::string& name) const
    {
        return path_ + "/" + name;
    }

  private:
    std::string path_;
};

// The current environment without the names in `unset`, with NAME=VALUE entries from
// `set` in place of any it had (the last entry for a name wins).
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& unset = {});

// A child process started by fork/exec, with stdout and stderr in files. Only this
// process is ever signalled, by its own PID.
class Process {
  public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& workDir,
            const std::string& outFile, const std::string& errFile, int inheritFd = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Exit status, 128 + signal number when killed by a signal, or kStillRunning.
    int wait(double timeoutSeconds);
    bool running()
    {
        return wait(0) == kStillRunning;
    }
    // SIGTERM, then SIGKILL if it has not gone after a grace period.
    void stop();
    // Sends `signo` (SIGSTOP, SIGCONT, ...) while the process runs.
    void signal(int signo);
    int pid() const
    {
        return pid_;
    }

  private:
    int pid_ = -1;
    int status_ = kStillRunning;
};

// Runs a shell command and returns its standard output; `status` receives its exit status.
std::string shell(const std::string& command, int* status = nullptr);
// Quotes a word for /bin/sh.
std::string quote(const std::string& s);

// Starts a D-Bus session bus of a test's own, listening in `dir`, which starts no services
// of its own accord (a program that asks it for one gets an error and carries on), so that
// nothing outlives the test; `address` receives its address. Null, with `why`, if it did
// not start.
std::unique_ptr<Process> startSessionBus(const TempDir& dir, std::string* address, std::string* why);

// One monitor of a kernel-modesetting-like Xorg: its output (DUMMY0, DUMMY1, ...), mode size and place.
struct Monitor {
    std::string output;
    int width = 0, height = 0, x = 0, y = 0;
    bool primary = false;
};
bool operator==(const Monitor& a, const Monitor& b);
// For a failure message: "DUMMY1 1920x1080+1920+0 primary".
std::string describe(const std::vector<Monitor>& monitors);

struct BringUp;

// One X server per test: freeglut does not redraw a covered window, so games sharing a
// display disturb each other. Each desktop has one bring-up, in a file of its own, that
// checks what the desktop needs before it starts it (BringUp, ASSERT_BROUGHT_UP).
class XServer {
  public:
    // Xvfb with one screen of the given size; the server picks a free display itself.
    // With `resetWhenEmpty` it resets whenever its last client leaves, as Xvfb does
    // by default (xvfb-run's server, say); otherwise it never resets. Xvfb is what every
    // end-to-end test stands on: it throws if the server does not start (harness_xorg.cpp).
    static std::unique_ptr<XServer> xvfb(int width = 1024, int height = 768, bool resetWhenEmpty = false);
    // Xorg with the dummy video driver: the only server here on which GLUT game mode can
    // change the video mode. Its desktop is width x height; the game's 1024x768 72 Hz mode
    // is always on offer. Needs root, Xorg and the dummy driver (harness_xorg.cpp).
    static BringUp xorgDummy(int width = 1024, int height = 768);
    // Xorg on the kernel-modesetting-like dummy driver (tests/e2e/xorg-kmslike, built by the test
    // command) with the monitors laid out as given (DUMMY0 first), each in its own mode and
    // connected, as real monitors are. Modes on offer to every monitor: 1920x1080_60,
    // 1280x1024_60 and, when `gameMode` is true, the game's 1024x768_72; the server adds its
    // built-in VESA modes (1024x768 at 60 to 85 Hz among them) to the first monitor's. Needs
    // root, Xorg, xrandr and, outside CI only, the built driver (under CI, where the test
    // command always builds it, its absence is a failure) (harness_kms.cpp).
    static BringUp xorgKmsLike(const std::vector<Monitor>& monitors, bool gameMode = true);
    // A Wayland desktop: weston 10 on its x11 back end, drawing into a 1280x1024 Xvfb,
    // with Xwayland for X clients. display() is Xwayland's; screenshots show weston's
    // output (harness_weston.cpp).
    static BringUp westonXwayland();
    // A Wayland desktop: sway 1.7 (wlroots) on its headless back end, run as an unprivileged
    // user, with one output per size given, placed left to right from (0, 0) and named
    // HEADLESS-1, HEADLESS-2, ... display() is its Xwayland; screenshots show what the
    // compositor shows (grim) (harness_sway.cpp).
    static BringUp swayXwayland(const std::vector<std::pair<int, int>>& outputs = {{1280, 1024}});
    // GNOME's compositor: mutter 43, headless, with one 1280x1024 virtual monitor, a
    // session bus of its own, and Xwayland open to root's X clients (xhost). It shows no X
    // root window and offers no screenshot of its own: read the game's frames inside it
    // (harness_mutter.cpp).
    static BringUp mutterXwayland();
    // KDE Plasma's Wayland compositor: KWin on a 1280x1024 virtual output, with its own
    // session bus and Xwayland on a free display it is handed. display() is Xwayland's;
    // screenshots are what KWin shows (its screenshot interface). With `outputs` above 1 it
    // has that many 1280x1024 virtual outputs side by side, Virtual-0 at (0, 0) first (see
    // currentMonitors, kwinOutputShot) (harness_kwin.cpp).
    static BringUp kwinWayland(int outputs = 1);
    // `desktop` with a window manager started on it, once it has announced itself on the
    // root window. openbox, kwin_x11 (with a session bus of its own), xfwm4 and i3 (with a
    // configuration of the test's own) run with folders of the test's own; see harness_wm.h.
    // `program` is a name in /usr/bin or a path. A desktop that is not up is passed on as it
    // is (harness_wm.cpp).
    static BringUp withWindowManager(BringUp desktop, const std::string& program);
    ~XServer();

    // Whether the server (for weston: the compositor) is still running.
    bool running()
    {
        return process_ && process_->running();
    }

    const std::string& display() const
    {
        return display_;
    }
    // The display whose root window shows what the player sees: weston's host server for
    // a Wayland desktop, the server itself otherwise.
    const XServer& screen() const
    {
        return host_ ? *host_ : *this;
    }
    // What the player sees, as a shell command that writes a PNG to the path in $SHOT, for
    // a compositor whose output no X root window shows (sway: grim; KWin: its screenshot
    // interface). Empty: the root window of screen() is what the player sees.
    const std::string& compositorShot() const
    {
        return compositorShot_;
    }
    // The server's own log file (Xorg's -logfile); empty where the harness keeps none.
    const std::string& logFile() const
    {
        return logFile_;
    }
    // Runs a shell command with DISPLAY pointing at this server; returns its exit status.
    int run(const std::string& command) const;
    // Same, returning the command's standard output.
    std::string capture(const std::string& command, int* status = nullptr) const;
    // Runs a shell command as a client of the Wayland compositor (grim, swaymsg, wtype), with
    // DISPLAY at its Xwayland, and returns its standard output. Fails (status 1) where the
    // server is no Wayland compositor this harness talks to.
    std::string compositorCapture(const std::string& command, int* status = nullptr) const;

  private:
    XServer() = default;
    // Starts a window manager on this server (withWindowManager); false, with `why`, if it
    // did not come up.
    bool startWindowManager(const std::string& program, std::string* why);
    // Starts a D-Bus session bus of this desktop's own (e2e::startSessionBus).
    bool startSessionBus(std::string* address, std::string* why);
    bool start(std::vector<std::string> argv, double timeoutSeconds, std::string* why);
    // Starts Xorg on a dummy video driver (`driver`, from `modulePath` first when not empty)
    // with the Monitor's `modelines` (whole lines), the Display's `modes` (quoted names) and
    // virtual size, its log in logFile(); false, with `why` and the log's first error, if it
    // did not start (harness_xorg.cpp).
    bool startXorg(const std::string& driver, const std::string& modulePath, const std::string& modelines,
                   const std::string& modes, int virtualWidth, int virtualHeight, std::string* why);

    TempDir dir_;
    std::unique_ptr<XServer> host_;  // weston's own X server, under the compositor
    std::unique_ptr<Process> process_;
    std::unique_ptr<Process> windowManager_;
    std::unique_ptr<Process> sessionBus_;  // a compositor's or window manager's own D-Bus session bus
    int sessionChild_ = -1;                // the command a compositor runs as its session, by PID
    // Undo what a desktop claimed or left on this machine (a display's lock and socket),
    // last first, once the server has stopped.
    std::vector<std::function<void()>> release_;
    std::string display_;
    std::string compositorShot_;
    std::string logFile_;
    std::string waylandClientEnv_;  // NAME=VALUE words a Wayland client of the compositor needs
};

// A desktop brought up for a test: its server, or why not and what it lacks. A desktop
// that lacks programs (or root) is not tried, and a test skips it; one that has all it
// needs and still does not come up is a failure.
struct BringUp {
    std::unique_ptr<XServer> server;   // null when the desktop is not up
    std::string why;                   // why not, for the skip or failure message
    std::vector<std::string> missing;  // what it needs and this machine lacks; empty when nothing
};

// Which of `programs` (absolute paths) are not installed here, in order.
std::vector<std::string> notInstalled(const std::vector<std::string>& programs);
// The bring-up of a server that is already up (Xvfb's, say), to start a window manager on.
BringUp broughtUp(std::unique_ptr<XServer> server);
// The bring-up of a desktop that was not tried for want of `missing` (its `why` names them).
BringUp lacking(const std::string& desktop, std::vector<std::string> missing);

// Takes the server of `desktop` (a BringUp) into `target` (a std::unique_ptr<XServer>); skips
// the test when the desktop lacks what it needs, fails it when nothing is lacking and it
// still did not come up.
#define ASSERT_BROUGHT_UP(target, desktop)                                                                             \
    do {                                                                                                               \
        ::e2e::BringUp e2eUp_ = (desktop);                                                                             \
        if (!e2eUp_.server && !e2eUp_.missing.empty())                                                                 \
            GTEST_SKIP() << e2eUp_.why;                                                                                \
        ASSERT_TRUE(e2eUp_.server) << e2eUp_.why;                                                                      \
        (target) = std::move(e2eUp_.server);                                                                           \
    } while (0)

// Sees every top-level window made on a display from its construction on, by any
// client: it asks the X server for the root window's structure events.
class WindowWatch {
  public:
    explicit WindowWatch(const XServer& x);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    // Top-level windows created since construction, including those destroyed again.
    int created();

  private:
    void* display_ = nullptr;  // the watcher's own Xlib connection
    int created_ = 0;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RegionStats {
    double mean[3] = {0, 0, 0};    // R, G, B
    double stddev[3] = {0, 0, 0};  // R, G, B
    long pixels = 0;
    // Largest standard deviation over the three channels: near 0 for a flat colour.
    double maxStddev() const;
};

// An RGB picture. Coordinates given to it are in the frame of whatever it was taken of
// (screen or game window); `left`/`top` say where its first pixel lies in that frame.
struct Image {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<unsigned char> rgb;

    bool contains(int x, int y) const;
    Rgb at(int x, int y) const;
    // Statistics over the part of `r` that the picture covers.
    RegionStats stats(const Rect& r) const;
    RegionStats stats() const
    {
        return stats({left, top, width, height});
    }
    bool savePng(const std::string& path) const;
    static Image readPpm(const std::string& path);
};

// Whole-screen screenshot of what the player sees on a display (for weston, its output;
// for a compositor with compositorShot(), what that command captures).
Image screenshot(const XServer& x);

// A window sway manages, as its tree lists it: the output it is on, its title, its box in the
// layout with the title bar and border, the box its content is shown in, whether it is full
// screen and whether it has the focus.
struct SwayWindow {
    std::string output, title;
    Rect rect, content;
    bool fullscreen = false, focused = false;
};
// Every window sway manages, on every workspace; empty if swaymsg gave nothing.
std::vector<SwayWindow> swayWindows(const XServer& x);
// sway's active outputs, by name, with their boxes in the layout.
std::vector<std::pair<std::string, Rect>> swayOutputs(const XServer& x);
// What one output of a compositor with compositorShot() shows (grim -o OUTPUT).
Image outputShot(const XServer& x, const std::string& output);

// The monitors as RandR has them now (xrandr --current, which does not probe), active ones
// only, in output order. On Xwayland: its outputs (XWAYLAND0, ...) where the compositor put them.
std::vector<Monitor> currentMonitors(const XServer& x);
// `xrandr --current --verbose` of the server: every monitor's mode, place, panning,
// transform and the primary flag.
std::string layoutDump(const XServer& x);
// The driver's "KMSLIKE ..." log lines since the server started, in order, each from the
// word KMSLIKE on ("KMSLIKE crtc 1 scans out 1024x768 at 0,0").
std::vector<std::string> kmsLines(const XServer& x);
// What one monitor shows: the root window cut to the monitor's rectangle, in screen
// coordinates (Image::left/top set).
Image monitorShot(const XServer& x, const Monitor& m);
// What one output of KWin shows, by its name there (Virtual-0, Virtual-1, ...), through
// KWin's screenshot interface (CaptureScreen), in the output's own pixels.
Image kwinOutputShot(const XServer& x, const std::string& output);
// Runs `javascript` as a KWin script in the KWin of `x` (its scripting interface), as a
// desktop's own scripts run; false, with `why`, if KWin did not take it.
bool kwinScript(const XServer& x, const std::string& javascript, std::string* why);

// The part of the screen the monitor shows: the current video mode and where its
// viewport lies on the desktop (XF86VidMode), or the whole screen where the server has
// no such extension.
Rect visibleArea(const XServer& x);

// The id of a visible window on `x` whose name is exactly `title`, once there is one; "" if none
// came within `timeoutSeconds`.
std::string waitForTitledWindow(const XServer& x, const std::string& title, double timeoutSeconds);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

struct GameOptions {
    // The program to start; empty means the game just built.
    std::string program;
    // Working directory, from which the game reads its images and sounds; empty means
    // the generated asset folder.
    std::string workDir;
    std::vector<std::string> args;
    // OpenAL Soft backend. "wave" records the mix to wavFile() in real time; any other
    // name is passed as is ("null" plays silently, an unknown name leaves no device).
    std::string soundDriver = "wave";
    int sampleRate = 22050;
    // Preloads the shim that logs every alSourcePlay/alSourceStop (see alCalls()).
    bool logAlCalls = false;
    // Preloads the swap watcher, so frameShot() can read frames back inside the game.
    bool captureFrames = false;
    // Further LD_PRELOAD objects, colon-separated.
    std::string preload;
    // NAME=VALUE pairs applied last, overriding everything above.
    std::vector<std::pair<std::string, std::string>> env;
    // Names removed from the game's environment after all the above (e.g. "DISPLAY").
    std::vector<std::string>
        unset;  // A Windows program (run by wine): its console lines end in "\r\n", which out() and err()
    // give as "\n", so the Linux game's transcripts compare as they are.
    bool windowsProgram = false;
};

// The text with every "\r\n" made "\n": what a Windows program prints, compared with the
// Linux game's lines.
std::string unixLines(std::string text);

// The game binary running on an X server, with its own temporary folder for shader
// cache, sound recording and logs.
class Game {
  public:
    explicit Game(const XServer& x, GameOptions options = {});
    ~Game();

    std::string out() const;
    std::string err() const;
    bool waitForOutput(const std::string& text, double timeoutSeconds) const;
    // Waits until a visible window with this title exists and remembers it as the one
    // that mouse coordinates refer to.
    bool waitForWindow(const std::string& title, double timeoutSeconds);
    // Position of the remembered window's inside on the screen, and its size.
    Geometry windowGeometry() const;
    // The remembered window's X id, as xdotool and xprop take it.
    const std::string& windowId() const
    {
        return windowId_;
    }
    int waitExit(double timeoutSeconds)
    {
        return process_->wait(timeoutSeconds);
    }
    // Exit status if the game has ended, kStillRunning if not; does not wait.
    int status() const
    {
        return process_->wait(0);
    }
    bool running()
    {
        return process_->running();
    }
    // Process id of the game, e.g. to read its /proc/PID/status.
    int pid() const
    {
        return process_->pid();
    }

    // Input through XTEST, as a player would give it. Keys take X keysym names.
    void key(const std::string& keysym) const;
    void keyDown(const std::string& keysym) const;
    void keyUp(const std::string& keysym) const;
    // Pointer position in the game window's pixels (origin top-left).
    void mouseMove(int x, int y) const;
    void mouseMoveRelative(int dx, int dy) const;
    void click(int button) const;
    void mouseDown(int button) const;
    void mouseUp(int button) const;
    // Lets the game draw a few frames after an input.
    static void settle(int milliseconds = 150);

    // Screenshot cut to the part of the game window on screen, in window coordinates.
    Image windowShot() const;
    // The next frame the game shows, read back from its GL back buffer just before the
    // swap (needs captureFrames): what the game drew, where a driver's picture does not
    // reach the X server's screenshots (zink on Xvfb). Empty if none came in time.
    Image frameShot(double timeoutSeconds) const;
    // RMS amplitude of the recorded sound over [start, start + length) seconds.
    double rms(double startSeconds, double lengthSeconds) const;
    std::string wavFile() const
    {
        return dir_.file("out.wav");
    }
    // How far the recording has got, in seconds of samples after the WAV header:
    // OpenAL Soft writes it in real time.
    double recordedSeconds() const;
    // Lines "play N" / "stop N" for each alSourcePlay / alSourceStop, in call order.
    std::vector<std::string> alCalls() const;
    const TempDir& dir() const
    {
        return dir_;
    }

  private:
    void xdotool(const std::string& args) const;

    const XServer& x_;
    int sampleRate_;
    bool windowsProgram_;
    TempDir dir_;
    std::string windowId_;
    Geometry geometry_;
    std::unique_ptr<Process> process_;
};

// A desktop's sound server with one null sink, reached by the game through OpenAL Soft's
// PulseAudio back end; the sink's monitor carries what the player would hear.
// (harness_sound.cpp)
class SoundServer {
  public:
    enum class Kind {
        PipeWire,    // pipewire, wireplumber and pipewire-pulse, as an unprivileged user on a session bus
        PulseAudio,  // pulseaudio
    };
    // Starts the server in a folder of its own and waits until its sink is the default
    // one. Null, with `why`, if it did not come up; `*missing` tells whether that is
    // because its programs are not installed.
    static std::unique_ptr<SoundServer> start(Kind kind, std::string* why, bool* missing);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Ends every process of the server, as an update or a crash does: its clients lose it.
    void stop();
    // Starts it again in the same place and waits for its sink; false, with `why`, if the
    // sink did not come back.
    bool restart(std::string* why);
    // Stops every process of the server with SIGSTOP, as a server that hangs: its sockets
    // still take connections, but nothing answers. resume() lets them go on (SIGCONT);
    // stop() resumes a paused server first.
    void pause();
    void resume();
    // NAME=VALUE pairs a client needs: the server's socket, and a home of its own so that
    // libpulse keeps its cookie there.
    std::vector<std::pair<std::string, std::string>> clientEnv() const;
    // The server's own standard error, for a failure message.
    std::string logs() const;

  private:
    explicit SoundServer(Kind kind);
    bool launch(std::string* why);
    std::unique_ptr<Process> runAs(const std::vector<std::string>& argv, const std::string& log);
    bool sinkIsDefault() const;

    Kind kind_;
    TempDir dir_;
    std::string runtime_, home_, clientHome_;
    std::unique_ptr<Process> bus_;
    std::vector<std::unique_ptr<Process>> processes_;  // in start order
    bool paused_ = false;
};

// The sink's monitor recorded by parec from now on into a mono 16-bit WAV file, at
// `sampleRate`, in real time. It ends when the server goes away.
class MonitorRecording {
  public:
    MonitorRecording(const SoundServer& server, const std::string& wavFile, int sampleRate = 22050);
    ~MonitorRecording();
    // Seconds of samples written so far.
    double recordedSeconds() const;
    // Waits until at least `seconds` are recorded; false if they were not within `timeoutSeconds`.
    bool waitFor(double seconds, double timeoutSeconds) const;
    // RMS amplitude over [start, start + length) seconds of the recording.
    double rms(double startSeconds, double lengthSeconds) const;

  private:
    std::string file_;
    int sampleRate_;
    std::unique_ptr<Process> parec_;
};

// RMS amplitude of a WAV file over [start, start + length) seconds, through sox; the
// header may be unfinished (a recording still running).
double wavRms(const std::string& wavFile, double startSeconds, double lengthSeconds);

// Copies the generated images and sounds into `dir`, so a test can alter or remove some.
void copyAssets(const std::string& dir);

// The lines of a game's standard error that a clean run does not print: everything
// but freeglut's notice that the display has no mode to switch to.
std::string unexpectedStderr(const std::string& err);

// Reads a whole file; empty if it does not exist.
using support::readFile;

// For a failure message: whether the game still runs or how it ended, then the last
// 20000 characters of its stdout and of its stderr (a soak writes megabytes).
std::string diagnostics(const Game& game);

// How often `what` occurs in `text`, overlapping occurrences included.
size_t occurrences(const std::string& text, const std::string& what);

// Asks `done` every 20 ms until it holds (true) or `timeoutSeconds` have passed (false).
bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);

// Takes shots of the game window until `ready` holds for one or `timeoutSeconds` have
// passed. Returns the last shot; `*ok`, when given, tells whether it was ready.
Image shotWhen(const Game& game, const std::function<bool(const Image&)>& ready, double timeoutSeconds,
               bool* ok = nullptr);

}  // namespace e2e
