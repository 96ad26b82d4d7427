// End-to-end harness: a desktop sound server (PipeWire or PulseAudio) with a null sink, and recordings of its monitor.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// The null sink's name; its monitor is "<name>.monitor".
constexpr char kSink[] = "kelvarine";
// PipeWire runs as this unprivileged user when the tests run as root, as on a desktop
// where the server belongs to the player and not to root.
constexpr uid_t kServerUser = 65534;

// WirePlumber makes this sink the default one: it is the only sink there is.
constexpr char kPipeWireSink[] = R"(context.objects = [
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = "kelvarine" media.class = "Audio/Sink"
               audio.position = [ FL FR ] object.linger = true monitor.channel-volumes = true } }
]
)";

bool runsAsRoot()
{
    return geteuid() == 0;
}

// Hands a folder and everything in it to the server's user.
void giveToServerUser(const std::string& path)
{
    if (!runsAsRoot())
        return;
    if (chown(path.c_str(), kServerUser, kServerUser) != 0)
        throw std::runtime_error("cannot hand " + path + " to the sound server's user");
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (chown(entry.path().c_str(), kServerUser, kServerUser) != 0)
            throw std::runtime_error("cannot hand " + entry.path().string() + " to the sound server's user");
}

}  // namespace

SoundServer::SoundServer(Kind kind) : kind_(kind) {}

std::unique_ptr<SoundServer> SoundServer::start(Kind kind, std::string* why, bool* missing)
{
    std::vector<std::string> programs = {"/usr/bin/pactl", "/usr/bin/parec"};
    if (kind == Kind::PipeWire)
        programs.insert(programs.end(), {"/usr/bin/pipewire", "/usr/bin/wireplumber", "/usr/bin/pipewire-pulse",
                                         "/usr/bin/dbus-daemon", "/usr/bin/setpriv"});
    else
        programs.push_back("/usr/bin/pulseaudio");
    *missing = false;
    for (const std::string& program : programs)
        if (access(program.c_str(), X_OK) != 0) {
            *missing = true;
            *why = program + " is not installed";
            return nullptr;
        }

    std::unique_ptr<SoundServer> s(new SoundServer(kind));
    // The server's user must reach its folders inside ours; mkdtemp made ours 700.
    chmod(s->dir_.path().c_str(), 0755);
    s->runtime_ = s->dir_.file("run");
    s->home_ = s->dir_.file("home");
    s->clientHome_ = s->dir_.file("client");
    fs::create_directories(s->home_ + "/.config/pipewire/pipewire.conf.d");
    fs::create_directory(s->runtime_);
    fs::create_directory(s->clientHome_);
    chmod(s->runtime_.c_str(), 0700);
    if (kind == Kind::PipeWire) {
        std::ofstream(s->home_ + "/.config/pipewire/pipewire.conf.d/kelvarine-sink.conf") << kPipeWireSink;
        giveToServerUser(s->runtime_);
        giveToServerUser(s->home_);
        // One session bus for the whole server, as a desktop session has.
        s->bus_ = s->runAs({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                            "--address=unix:path=" + s->runtime_ + "/bus"},
                           "dbus");
        if (!waitUntil([&] { return fs::exists(s->runtime_ + "/bus") || !s->bus_->running(); }, 15) ||
            !s->bus_->running()) {
            *why = "the session bus did not start: " + readFile(s->dir_.file("dbus.err"));
            return nullptr;
        }
    }
    if (!s->launch(why))
        return nullptr;
    return s;
}

SoundServer::~SoundServer()
{
    stop();
    bus_.reset();
}

std::unique_ptr<Process> SoundServer::runAs(const std::vector<std::string>& argv, const std::string& log)
{
    std::vector<std::string> command;
    if (kind_ == Kind::PipeWire && runsAsRoot())
        command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kServerUser),
                   "--regid=" + std::to_string(kServerUser), "--clear-groups"};
    command.insert(command.end(), argv.begin(), argv.end());
    // A clean environment: nothing of the test's own session leaks into the server's.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_};
    if (kind_ == Kind::PipeWire)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime_ + "/bus");
    return std::make_unique<Process>(command, env, dir_.path(), dir_.file(log + ".out"), dir_.file(log + ".err"));
}

bool SoundServer::launch(std::string* why)
{
    if (kind_ == Kind::PipeWire) {
        processes_.push_back(runAs({"/usr/bin/pipewire"}, "pipewire"));
        // The session manager and the PulseAudio front end connect to PipeWire's socket.
        if (!waitUntil([&] { return fs::exists(runtime_ + "/pipewire-0") || !processes_[0]->running(); }, 15) ||
            !processes_[0]->running()) {
            *why = "pipewire did not start: " + logs();
            return false;
        }
        processes_.push_back(runAs({"/usr/bin/wireplumber"}, "wireplumber"));
        processes_.push_back(runAs({"/usr/bin/pipewire-pulse"}, "pipewire-pulse"));
    } else {
        processes_.push_back(runAs({"/usr/bin/pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                                    "--log-target=stderr", "-L", "module-native-protocol-unix auth-anonymous=1", "-L",
                                    std::string("module-null-sink sink_name=") + kSink},
                                   "pulseaudio"));
    }
    auto allRunning = [&] {
        for (auto& p : processes_)
            if (!p->running())
                return false;
        return true;
    };
    if (!waitUntil([&] { return !allRunning() || sinkIsDefault(); }, 30) || !allRunning()) {
        *why = "the sound server's sink did not become the default one: " + logs();
        return false;
    }
    return true;
}

void SoundServer::stop()
{
    // A stopped process would only take SIGTERM once it runs again.
    resume();
    // The PulseAudio front end first, so its clients see the server leave; then the rest.
    for (auto p = processes_.rbegin(); p != processes_.rend(); ++p)
        (*p)->stop();
    processes_.clear();
}

bool SoundServer::restart(std::string* why)
{
    stop();
    return launch(why);
}

void SoundServer::pause()
{
    for (auto& p : processes_)
        p->signal(SIGSTOP);
    paused_ = true;
}

void SoundServer::resume()
{
    if (!paused_)
        return;
    for (auto& p : processes_)
        p->signal(SIGCONT);
    paused_ = false;
}

std::vector<std::pair<std::string, std::string>> SoundServer::clientEnv() const
{
    return {{"PULSE_SERVER", "unix:" + runtime_ + "/pulse/native"}, {"HOME", clientHome_}};
}

bool SoundServer::sinkIsDefault() const
{
    std::string command;
    for (const auto& kv : clientEnv())
        command += kv.first + "='" + kv.second + "' ";
    const std::string info = shell(command + "timeout 5 pactl info 2>/dev/null");
    return info.find(std::string("Default Sink: ") + kSink + "\n") != std::string::npos;
}

std::string SoundServer::logs() const
{
    std::string text;
    for (const char* name : {"dbus", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio"}) {
        const std::string err = readFile(dir_.file(std::string(name) + ".err"));
        if (!err.empty())
            text += std::string("\n--- ") + name + " ---\n" + err.substr(0, 2000);
    }
    return text;
}

MonitorRecording::MonitorRecording(const SoundServer& server, const std::string& wavFile, int sampleRate)
    : file_(wavFile), sampleRate_(sampleRate)
{
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    for (const auto& kv : server.clientEnv())
        env.push_back(kv.first + "=" + kv.second);
    // A short latency, so the file keeps up with what the sink plays.
    parec_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/parec", "-d", std::string(kSink) + ".monitor",
                                                                "--file-format=wav", "--format=s16le", "--channels=1",
                                                                "--rate=" + std::to_string(sampleRate),
                                                                "--latency-msec=20", wavFile},
                                       env, "", wavFile + ".out", wavFile + ".err");
}

MonitorRecording::~MonitorRecording()
{
    parec_.reset();
}

double MonitorRecording::recordedSeconds() const
{
    std::error_code ec;
    const auto bytes = fs::file_size(file_, ec);
    // Mono 16-bit samples after parec's 44-byte header.
    return ec || bytes <= 44 ? 0.0 : (bytes - 44) / 2.0 / sampleRate_;
}

bool MonitorRecording::waitFor(double seconds, double timeoutSeconds) const
{
    return waitUntil([&] { return recordedSeconds() >= seconds; }, timeoutSeconds);
}

double MonitorRecording::rms(double startSeconds, double lengthSeconds) const
{
    return wavRms(file_, startSeconds, lengthSeconds);
}

}  // namespace e2e
