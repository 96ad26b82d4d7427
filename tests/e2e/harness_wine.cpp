// End-to-end harness for the Windows build: the shared Wine prefix and programs run in it.
#include "harness_wine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

namespace {

const char kWine[] = "/usr/bin/wine";
const char kWineserver[] = "/usr/bin/wineserver";

// Runs `argv` with the prefix's environment (and DISPLAY as given, or unset) in `dir`; waits at
// most `timeoutSeconds`. Returns the exit status or kStillRunning (the process is then stopped).
int runIn(const TempDir& dir, const std::vector<std::string>& argv,
          const std::vector<std::pair<std::string, std::string>>& env, const XServer* x, double timeoutSeconds)
{
    // The caller's pairs are copied so DISPLAY can be added without changing them; with no server,
    // DISPLAY goes on the unset list instead, so the program never sees the test's own display.
    std::vector<std::pair<std::string, std::string>> set = env;
    std::vector<std::string> unset;
    if (x)
        set.push_back({"DISPLAY", x->display()});
    else
        unset.push_back("DISPLAY");
    // The program's standard output and error land in "out" and "err" inside `dir`, which callers
    // read once wait returns.
    Process p(argv, environmentWith(set, unset), dir.path(), dir.file("out"), dir.file("err"));
    return p.wait(timeoutSeconds);
}

// The prefix's settings from tests/windows/wine-prefix.env: its NAME=VALUE lines, without the comments. Empty
// when the file cannot be read or holds none.
std::vector<std::pair<std::string, std::string>> prefixSettings()
{
    // A file that cannot be opened fails the first getline, so the result is simply empty.
    std::ifstream file(KELVARINE_WINE_SETTINGS);
    std::vector<std::pair<std::string, std::string>> settings;
    for (std::string line; std::getline(file, line);) {
        const std::string::size_type equals = line.find('=');
        // Blank lines, lines starting with '#' and lines without '=' are skipped; the empty check
        // comes first so line[0] is never read on an empty line.
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // The split is at the first '=' with no trimming: "A=b=c" gives ("A", "b=c").
        settings.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return settings;
}

}  // namespace

std::string windowsBuildDir()
{
    return KELVARINE_WINDOWS_BUILD;
}

std::string windowsVersion()
{
    return KELVARINE_VERSION;
}

bool underCi()
{
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts; "1" or "TRUE" do not.
    return ci && std::string(ci) == "true";
}

std::vector<std::string> windowsTestLacks(const std::vector<std::string>& files)
{
    std::vector<std::string> lacks = notInstalled({kWine, kWineserver});
    // A missing build folder is reported once, without also listing every file that would be
    // inside it.
    if (!fs::is_directory(windowsBuildDir()))
        lacks.push_back(windowsBuildDir());
    else
        for (const std::string& f : files)
            if (!fs::exists(windowsBuildDir() + "/" + f))
                lacks.push_back(windowsBuildDir() + "/" + f);
    return lacks;
}

std::unique_ptr<WinePrefix> WinePrefix::open(std::string* why)
{
    std::vector<std::pair<std::string, std::string>> settings = prefixSettings();
    if (settings.empty()) {
        *why = "no settings for the Wine prefix in " KELVARINE_WINE_SETTINGS;
        return nullptr;
    }
    std::unique_ptr<WinePrefix> prefix(new WinePrefix(windowsBuildDir() + "/wine-prefix", std::move(settings)));
    // The presence of system.reg marks a finished prefix, which is reused as it is without running
    // wineboot.
    if (fs::exists(prefix->path_ + "/system.reg"))
        return prefix;
    // wineboot with DISPLAY unset, as tests/windows/wine-prefix.sh makes it: nothing is shown.
    TempDir dir;
    // On timeout the status is kStillRunning, which is non-zero and so takes the failure path
    // below.
    int status = runIn(dir, {kWine, "wineboot", "--init"}, prefix->env(), nullptr, 180);
    // system.reg is checked only after waitIdle, because the server writes the registry as it
    // quits.
    if (status != 0 || !prefix->waitIdle(60) || !fs::exists(prefix->path_ + "/system.reg")) {
        *why = "could not make the Wine prefix " + prefix->path_ + " (status " + std::to_string(status) +
               "): " + readFile(dir.file("err"));
        // Ends whatever the failed wineboot left running in the prefix.
        prefix->kill();
        return nullptr;
    }
    return prefix;
}

WinePrefix::~WinePrefix()
{
    kill();
}

std::vector<std::pair<std::string, std::string>> WinePrefix::env() const
{
    std::vector<std::pair<std::string, std::string>> all = {{"WINEPREFIX", path_}};
    all.insert(all.end(), settings_.begin(), settings_.end());
    return all;
}

GameOptions WinePrefix::gameOptions(const std::string& exe, const std::string& workDir,
                                    const std::vector<std::string>& args) const
{
    GameOptions options;
    options.program = kWine;
    // wine takes the program as its first argument, followed by the test's own arguments.
    options.args = {exe};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.workDir = workDir;
    options.soundDriver = "null";
    options.windowsProgram = true;
    options.env = env();
    return options;
}

std::string WinePrefix::wine(const std::vector<std::string>& args, int* status, const XServer* x, double timeoutSeconds,
                             std::string* err) const
{
    TempDir dir;
    std::vector<std::string> argv = {kWine};
    argv.insert(argv.end(), args.begin(), args.end());
    // A timeout reaches `status` as kStillRunning.
    const int st = runIn(dir, argv, env(), x, timeoutSeconds);
    if (status)
        *status = st;
    if (err)
        *err = unixLines(readFile(dir.file("err")));
    return unixLines(readFile(dir.file("out")));
}

void WinePrefix::kill() const
{
    TempDir dir;
    // -k ends the processes and the server; -w then waits for the server to be gone, so the next
    // program starts a fresh one.
    runIn(dir, {kWineserver, "-k"}, env(), nullptr, 30);
    runIn(dir, {kWineserver, "-w"}, env(), nullptr, 30);
}

bool WinePrefix::waitIdle(double timeoutSeconds) const
{
    TempDir dir;
    // Only exit status 0 counts as idle; a timeout gives kStillRunning and so false.
    return runIn(dir, {kWineserver, "-w"}, env(), nullptr, timeoutSeconds) == 0;
}

std::string WinePrefix::unixPath(const std::string& windowsPath) const
{
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        return {};
    std::string drive = path_ + "/dosdevices/" + std::string(1, char(std::tolower(windowsPath[0]))) + ":";
    std::error_code ec;
    // canonical follows the drive link to its target and fails when the link does not exist, which
    // yields an empty result.
    const fs::path root = fs::canonical(drive, ec);
    if (ec)
        return {};
    std::string rest = windowsPath.substr(2);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    // Leading slashes are dropped because appending an absolute path with / would replace the
    // drive root instead of extending it.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    return rest.empty() ? root.string() : (root / rest).string();
}

std::vector<std::pair<std::string, std::string>> WinePrefix::registryValues(const std::string& key) const
{
    int status = 0;
    std::istringstream lines(wine({"reg", "query", key, "/reg:64"}, &status));
    std::vector<std::pair<std::string, std::string>> values;
    // A non-zero status, as for a key that does not exist, gives no values.
    if (status != 0)
        return values;
    // "    NAME    REG_TYPE    DATA" under the key's own line; subkeys follow as lines of their own.
    const std::string sep = "    ";
    std::string line;
    while (std::getline(lines, line)) {
        // rfind at position 0 is a prefix test: only lines indented by exactly the separator are
        // treated as values.
        if (line.rfind(sep, 0) != 0)
            continue;
        line.erase(0, sep.size());
        const size_t nameEnd = line.find(sep);
        if (nameEnd == std::string::npos)
            continue;
        const size_t typeEnd = line.find(sep, nameEnd + sep.size());
        // A line with a name and type but no third field gets empty data; "    Name    REG_SZ
        // abc" gives ("Name", "abc").
        const std::string data = typeEnd == std::string::npos ? "" : line.substr(typeEnd + sep.size());
        values.push_back({line.substr(0, nameEnd), data});
    }
    return values;
}

std::string windowsPath(const std::string& unixPath)
{
    // Each '/' becomes '\', so "/tmp/x" gives "Z:\tmp\x".
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

}  // namespace e2e
