// What a Windows player gets, under Wine: the portable zip unpacked and run, its stripped binaries and the LGPL
// libraries' sources, and the installer in both modes, its Start-menu shortcut started, its uninstaller leaving the
// prefix as it found it, and neither changing anything while the game runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "assets/asset_files.h"
#include "harness_wine.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kWindowTimeout = 60;

const std::string kDlls[] = {"OpenAL32.dll", "libalut.dll", "libfreeglut.dll"};
// The notices that ship (scripts/windows-installer.sh), each with a phrase that shows it is the right text.
const std::pair<std::string, std::string> kLicences[] = {
    {"licences/kelvarine.txt", "Kelvarine maintainers"},
    {"licences/freeglut.txt", "Pawel W. Olszta"},
    {"licences/freealut-LGPL-2.txt", "GNU LIBRARY GENERAL PUBLIC LICENSE"},
    {"licences/openal-soft-LGPL-2.txt", "GNU LIBRARY GENERAL PUBLIC LICENSE"},
    {"licences/mingw-w64-runtime.txt", "winpthreads"},
    {"licences/gcc-runtime-libraries.txt", "GCC RUNTIME LIBRARY EXCEPTION"},
    {"licences/README.txt", "OpenAL32.dll"},
};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string setupExe()
{
    return "kelvarine-" + windowsVersion() + "-setup.exe";
}
std::string zipName()
{
    return "kelvarine-" + windowsVersion() + "-windows-x64.zip";
}

// Every file under `dir`, relative, with its size.
std::map<std::string, uintmax_t> filesUnder(const std::string& dir)
{
    std::map<std::string, uintmax_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = entry.file_size();
    return files;
}

// The DLLs a Windows program imports, by name (x86_64-w64-mingw32-objdump -p).
std::vector<std::string> imports(const std::string& binary)
{
    std::istringstream lines(shell("x86_64-w64-mingw32-objdump -p " + quote(binary) + " 2>&1"));
    std::vector<std::string> dlls;
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("DLL Name: ");
        if (at != std::string::npos)
            dlls.push_back(line.substr(at + 10));
    }
    return dlls;
}

// The game started as `exe` (a Windows or Unix path) in the Unix folder `workDir`, as a player starts it: its
// window, the start-up transcript, then Escape ends it with status 0.
void expectGamePlays(const WinePrefix& prefix, const std::string& exe, const std::string& workDir)
{
    // Wine's desktop process keeps the display of the program that started it: the installer's ran without one.
    prefix.kill();
    auto x = XServer::xvfb();
    Game game(*x, prefix.gameOptions(exe, workDir));
    ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
    EXPECT_TRUE(game.waitForOutput(kStartupLines, 20)) << diagnostics(game);
    EXPECT_EQ(0u, game.out().find(kStartupLines)) << diagnostics(game);
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(20)) << diagnostics(game);
}

// ---- A Windows shortcut (.lnk, the Shell Link format): where it points, the folder it starts in, its icon.
struct ShellLink {
    std::string target, workingDir, arguments, iconLocation;
};

bool readShellLink(const std::string& path, ShellLink* link, std::string* why)
{
    const std::string d = readFile(path);
    const auto u16 = [&](size_t at) {
        return at + 2 <= d.size() ? uint32_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8) : 0u;
    };
    const auto u32 = [&](size_t at) { return at + 4 <= d.size() ? u16(at) | u16(at + 2) << 16 : 0u; };
    if (d.size() < 0x4c || u32(0) != 0x4c) {
        *why = path + " is no shell link (" + std::to_string(d.size()) + " bytes)";
        return false;
    }
    const uint32_t flags = u32(0x14);
    size_t at = 0x4c;
    if (flags & 0x1)  // HasLinkTargetIDList: skipped, LinkInfo carries the path
        at += 2 + u16(at);
    if (flags & 0x2) {  // HasLinkInfo
        const size_t info = at;
        // VolumeIDAndLocalBasePath: the local path, then the common suffix, as ANSI strings.
        if (u32(info + 8) & 0x1) {
            link->target = std::string(d.c_str() + info + u32(info + 16));
            link->target += std::string(d.c_str() + info + u32(info + 24));
        }
        at += u32(info);
    }
    // StringData: name, relative path, working folder, arguments, icon location, each present by its flag,
    // a 16-bit count of characters (UTF-16 with IsUnicode). Wine counts a closing NUL; it is dropped.
    const bool unicode = flags & 0x80;
    const auto readString = [&] {
        const uint32_t count = u16(at);
        at += 2;
        std::string s;
        for (uint32_t i = 0; i < count && at < d.size(); ++i) {
            const uint32_t c = unicode ? u16(at) : uint8_t(d[at]);
            at += unicode ? 2 : 1;
            s += c < 0x80 ? char(c) : '?';
        }
        while (!s.empty() && s.back() == '\0')
            s.pop_back();
        return s;
    };
    const std::pair<uint32_t, std::string*> strings[] = {{0x4, nullptr},
                                                         {0x8, nullptr},
                                                         {0x10, &link->workingDir},
                                                         {0x20, &link->arguments},
                                                         {0x40, &link->iconLocation}};
    for (const auto& [flag, into] : strings)
        if (flags & flag) {
            std::string s = readString();
            if (into)
                *into = s;
        }
    if (link->target.empty()) {
        *why = path + " names no local target";
        return false;
    }
    return true;
}

// ---- A snapshot of the prefix: every path under drive_c (files with their sizes), and every key and value
// of the registry files.
struct Snapshot {
    std::set<std::string> files;
    std::set<std::string> registry;
};

// Differences between two snapshots that are not the software's doing: they are named here with why.
bool expectedChange(const std::string& entry)
{
    // NSIS's uninstaller copies itself to %TEMP%\~nsuN.tmp\Un.exe to delete its own folder, and leaves that
    // copy and folder for Windows to delete at the next boot, as on Windows: PendingFileRenameOperations
    // names them (checked in noLeftovers).
    const std::string temp = "drive_c/users/";
    if (entry.rfind(temp, 0) == 0 && entry.find("/Temp/~nsu") != std::string::npos)
        return true;
    if (entry.find("[System\\\\CurrentControlSet\\\\Control\\\\Session Manager] \"PendingFileRenameOperations\"") !=
        std::string::npos)
        return true;
    // Wine's X11 display driver writes the display adapters' keys afresh each time a program starts it (the
    // game, and the installers): its load time as their driver date, and the adapters and monitors of the X
    // server it found (their modes and sizes), which differ between the tests' servers. Display adapters are
    // class {4D36E968-...}, monitors {4D36E96E-...} and Enum\DISPLAY.
    if (entry.find("\"DriverDateData\"=") != std::string::npos ||
        entry.find("Control\\\\Class\\\\{4D36E968-E325-11CE-BFC1-08002BE10318}") != std::string::npos ||
        entry.find("Control\\\\Class\\\\{4D36E96E-E325-11CE-BFC1-08002BE10318}") != std::string::npos ||
        entry.find("Control\\\\Video\\\\") != std::string::npos ||
        entry.find("Enum\\\\DISPLAY\\\\") != std::string::npos)
        return true;
    return false;
}

Snapshot snapshot(const WinePrefix& prefix)
{
    Snapshot s;
    // The registry files are written when the prefix's server quits, after its last program.
    EXPECT_TRUE(prefix.waitIdle());
    const fs::path root = prefix.path();
    for (const auto& entry : fs::recursive_directory_iterator(root / "drive_c")) {
        const std::string rel = fs::relative(entry.path(), root).string();
        if (entry.is_symlink())
            s.files.insert(rel + " -> link");
        else if (entry.is_regular_file())
            s.files.insert(rel + " " + std::to_string(entry.file_size()));
        else
            s.files.insert(rel + "/");
    }
    for (const std::string name : {"system.reg", "user.reg", "userdef.reg"}) {
        std::istringstream lines(readFile(prefix.path() + "/" + name));
        std::string line, key, value;
        while (std::getline(lines, line)) {
            // A value continued on the next line ends with a backslash.
            if (!value.empty()) {
                value += line.substr(line.find_first_not_of(' '));
            } else if (!line.empty() && line[0] == '[') {
                // "[Key] 1700000000": the time of the last write changes with every run.
                key = line.substr(0, line.rfind(']') + 1);
                s.registry.insert(name + " " + key);
                continue;
            } else if (!line.empty() && (line[0] == '"' || line[0] == '@')) {
                value = line;
            } else {
                continue;  // the header, comments, "#time=" stamps and blank lines
            }
            if (!value.empty() && value.back() == '\\') {
                value.pop_back();
                continue;
            }
            s.registry.insert(name + " " + key + " " + value);
            value.clear();
        }
    }
    return s;
}

// Entries in one set and not the other, each marked + (new) or - (gone), but for the expected changes.
std::vector<std::string> changes(const std::set<std::string>& before, const std::set<std::string>& after)
{
    std::vector<std::string> out;
    for (const std::string& e : after)
        if (!before.count(e) && !expectedChange(e))
            out.push_back("+ " + e);
    for (const std::string& e : before)
        if (!after.count(e) && !expectedChange(e))
            out.push_back("- " + e);
    return out;
}

std::string lines(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
        s += e + "\n";
    return s;
}

TEST(WindowsZip, HoldsTheGameItsLibrariesAssetsAndLicences)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName()});
    TempDir dir;
    int status = 0;
    const std::string unzip =
        shell("unzip -q " + quote(windowsBuildDir() + "/" + zipName()) + " -d " + quote(dir.path()) + " 2>&1", &status);
    ASSERT_EQ(0, status) << unzip;
    // One folder at the top, named after the version.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        top.push_back(entry.path().filename().string());
    ASSERT_EQ(std::vector<std::string>{"kelvarine-" + windowsVersion()}, top);
    const std::string game = dir.file(top.front());

    std::vector<std::string> wanted = {"kelvarine.exe", "kelvarine.ico", "README.txt"};
    wanted.insert(wanted.end(), std::begin(kDlls), std::end(kDlls));
    wanted.insert(wanted.end(), std::begin(kImageFiles), std::end(kImageFiles));
    wanted.insert(wanted.end(), std::begin(kSoundFiles), std::end(kSoundFiles));
    for (const std::string& file : wanted)
        EXPECT_TRUE(fs::is_regular_file(game + "/" + file) && fs::file_size(game + "/" + file) > 0) << file;
    for (const auto& [file, phrase] : kLicences)
        EXPECT_NE(std::string::npos, readFile(game + "/" + file).find(phrase)) << file << " lacks: " << phrase;
    // What a player reads in Notepad ends its lines with CR LF.
    const std::string readme = readFile(game + "/README.txt");
    EXPECT_EQ(occurrences(readme, "\n"), occurrences(readme, "\r\n"));
    // The assets are the generated ones, byte for byte, as the game build left them.
    for (const char* asset : kImageFiles)
        EXPECT_EQ(readFile(windowsBuildDir() + "/game/assets/" + asset), readFile(game + "/" + asset)) << asset;

    // Every DLL the exe and its libraries import is beside it or one of Windows' own (in the prefix's system32);
    // none is MinGW's runtime, which is linked into the exe.
    const std::string system32 = prefix->path() + "/drive_c/windows/system32/";
    for (const std::string binary : {"kelvarine.exe", "OpenAL32.dll", "libalut.dll", "libfreeglut.dll"}) {
        const std::vector<std::string> dlls = imports(game + "/" + binary);
        EXPECT_FALSE(dlls.empty()) << binary;
        for (const std::string& dll : dlls) {
            const std::string name = lower(dll);
            EXPECT_TRUE(name != "libstdc++-6.dll" && name != "libgcc_s_seh-1.dll" && name != "libwinpthread-1.dll")
                << binary << " imports MinGW's runtime DLL " << dll;
            const bool beside =
                std::any_of(std::begin(kDlls), std::end(kDlls), [&](const std::string& d) { return lower(d) == name; });
            EXPECT_TRUE(beside || fs::exists(system32 + name)) << binary << " imports " << dll << ", found nowhere";
        }
    }
}

TEST(WindowsZip, GameStartedFromTheUnpackedFolderPlays)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName()});
    TempDir dir;
    int status = 0;
    shell("unzip -q " + quote(windowsBuildDir() + "/" + zipName()) + " -d " + quote(dir.path()), &status);
    ASSERT_EQ(0, status);
    const std::string game = dir.file("kelvarine-" + windowsVersion());
    expectGamePlays(*prefix, windowsPath(game + "/kelvarine.exe"), game);
}

// The zip unpacked into `dir`: the game's folder in it.
std::string unpackedZip(const TempDir& dir)
{
    int status = 0;
    const std::string out =
        shell("unzip -q " + quote(windowsBuildDir() + "/" + zipName()) + " -d " + quote(dir.path()) + " 2>&1", &status);
    EXPECT_EQ(0, status) << out;
    return dir.file("kelvarine-" + windowsVersion());
}

// The largest the four shipped binaries may be together: stripped they measured 4.45 MB (kelvarine.exe 1.11 MB,
// OpenAL32.dll 2.90 MB, libfreeglut.dll 0.37 MB, libalut.dll 0.06 MB), with a little room; unstripped, as they
// shipped before, 9.57 MB.
constexpr uintmax_t kShippedBinariesBudget = 4'600'000;

// What strip leaves: no symbols, no debug sections, and a link to the .debug file the build keeps in
// <windows build>/debug, which holds the symbols (and the game's debug information).
TEST(WindowsZip, ShipsItsBinariesStrippedAndTheBuildKeepsTheirDebugInformation)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName(), "debug"});
    TempDir dir;
    const std::string game = unpackedZip(dir);
    uintmax_t shipped = 0;
    for (const std::string binary : {"kelvarine.exe", "OpenAL32.dll", "libalut.dll", "libfreeglut.dll"}) {
        SCOPED_TRACE(binary);
        const std::string file = game + "/" + binary, debug = windowsBuildDir() + "/debug/" + binary + ".debug";
        const std::string sections = shell("x86_64-w64-mingw32-objdump -h " + quote(file) + " 2>&1");
        EXPECT_EQ(std::string::npos, sections.find(".debug_")) << sections;
        EXPECT_NE(std::string::npos, sections.find(".gnu_debuglink")) << sections;
        EXPECT_NE(std::string::npos,
                  shell("x86_64-w64-mingw32-objdump -t " + quote(file) + " 2>&1").find("no symbols"));
        // The link names the kept file, which holds the symbols.
        EXPECT_NE(std::string::npos, readFile(file).find(binary + ".debug"));
        ASSERT_TRUE(fs::is_regular_file(debug));
        const std::string symbols = shell("x86_64-w64-mingw32-objdump -t " + quote(debug) + " 2>&1");
        EXPECT_EQ(std::string::npos, symbols.find("no symbols"));
        shipped += fs::file_size(file);
    }
    // The game's own code keeps its line tables for crash reports.
    EXPECT_NE(std::string::npos,
              shell("x86_64-w64-mingw32-objdump -h " + quote(windowsBuildDir() + "/debug/kelvarine.exe.debug"))
                  .find(".debug_line"));
    std::printf("the four shipped binaries: %ju bytes\n", shipped);
    EXPECT_LT(shipped, kShippedBinariesBudget);
}

// The LGPL asks that a player can have the sources of OpenAL Soft and freealut: the very archives the build
// unpacked ship, with how they were built, so no written offer is needed.
TEST(WindowsZip, HoldsTheSourcesOfTheLgplLibrariesAndHowTheyWereBuilt)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName()});
    TempDir dir;
    const std::string game = unpackedZip(dir);
    const std::string options = readFile(game + "/sources/build-options.txt");
    std::set<std::string> archives;
    for (const auto& entry : fs::directory_iterator(game + "/sources"))
        if (entry.path().filename().string().find(".orig.tar.") != std::string::npos)
            archives.insert(entry.path().filename().string());
    ASSERT_EQ(2u, archives.size()) << options;
    const std::string packages[] = {"freealut_", "openal-soft_"};
    auto archive = archives.begin();
    for (const std::string& package : packages) {
        SCOPED_TRACE(package);
        const std::string name = *archive++;
        EXPECT_EQ(0u, name.find(package)) << name;
        // The archive the build fetched (its hash checked against Debian's index then), byte for byte.
        const std::string built = windowsBuildDir() + "/sources/" + name;
        EXPECT_EQ(readFile(built), readFile(game + "/sources/" + name));
        const std::string sha = shell("sha256sum " + quote(built) + " | cut -d ' ' -f 1");
        ASSERT_EQ(65u, sha.size()) << sha;
        EXPECT_NE(std::string::npos, options.find(name + "\r\n  SHA-256: " + sha.substr(0, 64) + "\r\n")) << options;
    }
    // The commands as they ran, with their options, and the toolchain file they name.
    for (const char* command : {"cmake -S openal-soft-", "-DLIBTYPE=SHARED", "-DALSOFT_STATIC_WINPTHREAD=ON",
                                "cmake -S freealut-", "-DOPENAL_LIB=deps/lib/libOpenAL32.dll.a",
                                "cmake --build build/freealut --target alut", "CMAKE_SYSTEM_NAME Windows"})
        EXPECT_NE(std::string::npos, options.find(command)) << command << " not in:\n" << options;
    EXPECT_EQ(std::string::npos, options.find(windowsBuildDir())) << "the build machine's own folders";
    // The version resource linked into libalut.dll, which the commands compile.
    EXPECT_NE(std::string::npos, options.find("windres build/freealut/libalut-version.rc")) << options;
    EXPECT_NE(std::string::npos, readFile(game + "/sources/libalut-version.rc").find("VS_VERSION_INFO"));
    const std::string licences = readFile(game + "/licences/README.txt");
    EXPECT_NE(std::string::npos, licences.find("sources/build-options.txt")) << licences;
    EXPECT_EQ(std::string::npos, licences.find("On request")) << licences;
}

// The icon Explorer, the taskbar and the title bar show: an entry for each size Windows asks for there, and the
// program's own icon is the same file (the game's build compiles it in).
TEST(WindowsZip, IconHoldsTheSmallSizesWindowsShows)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName(), "game/kelvarine.ico"});
    TempDir dir;
    const std::string ico = readFile(unpackedZip(dir) + "/kelvarine.ico");
    EXPECT_EQ(readFile(windowsBuildDir() + "/game/kelvarine.ico"), ico);
    const auto u16 = [&](size_t at) { return unsigned(uint8_t(ico[at]) | uint8_t(ico[at + 1]) << 8); };
    ASSERT_GE(ico.size(), 6u);
    ASSERT_EQ(1u, u16(2)) << "not an icon";
    std::set<unsigned> sizes;
    for (unsigned i = 0; i < u16(4) && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const unsigned width = uint8_t(ico[6 + 16 * i]), height = uint8_t(ico[6 + 16 * i + 1]);
        EXPECT_EQ(width, height);
        sizes.insert(width == 0 ? 256 : width);
    }
    for (unsigned size : {16u, 24u, 32u, 48u, 256u})
        EXPECT_TRUE(sizes.count(size)) << size << " px missing";
}

// The value of `key` in a Windows binary's version resource: a String of its StringFileInfo is the key, then the
// value at the next 32-bit boundary, both UTF-16 (read here as ASCII); "" when there is none.
std::string versionValue(const std::string& data, const std::string& key)
{
    std::string wide;
    for (const char c : key + '\0') {
        wide += c;
        wide += '\0';
    }
    const size_t at = data.find(wide);
    if (at == std::string::npos)
        return "";
    std::string value;
    for (size_t v = (at + wide.size() + 3) / 4 * 4; v + 1 < data.size() && (data[v] || data[v + 1]); v += 2)
        value += data[v + 1] ? '?' : data[v];
    return value;
}

// Explorer's Properties > Details of each shipped binary: the usual fields of a version resource.
TEST(WindowsZip, EveryBinaryCarriesAVersionResource)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {zipName()});
    TempDir dir;
    const std::string game = unpackedZip(dir);
    for (const std::string binary : {"kelvarine.exe", "OpenAL32.dll", "libalut.dll", "libfreeglut.dll"}) {
        SCOPED_TRACE(binary);
        const std::string data = readFile(game + "/" + binary);
        for (const char* field :
             {"FileDescription", "FileVersion", "ProductName", "ProductVersion", "LegalCopyright", "OriginalFilename"})
            EXPECT_NE("", versionValue(data, field)) << field;
    }
    // freeglut's own resource names the DLL as its Visual C++ build does (freeglut.dll).
    for (const std::string ours : {"kelvarine.exe", "libalut.dll", "OpenAL32.dll"})
        EXPECT_EQ(lower(ours), lower(versionValue(readFile(game + "/" + ours), "OriginalFilename")));
    const std::string exe = readFile(game + "/kelvarine.exe");
    EXPECT_EQ(windowsVersion(), versionValue(exe, "FileVersion"));
    EXPECT_EQ("Kelvarine", versionValue(exe, "ProductName"));
    EXPECT_EQ("Kelvarine maintainers", versionValue(exe, "CompanyName"));
}

// The installer as a player meets it: its window names the game and its version, and its first page says what is
// installed and on what terms (the game's own, then the libraries'), with nothing to agree to: the game's owner
// grants no licence, and the libraries' licences ask for no agreement to use them.
TEST(WindowsSetup, NamesTheVersionAndAsksForNoAgreement)
{
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {setupExe(), "nsis/about.txt"});
    const std::string about = readFile(windowsBuildDir() + "/nsis/about.txt");
    EXPECT_EQ(0u, about.find("Kelvarine " + windowsVersion() + " for Windows")) << about;
    for (const char* phrase : {"What is installed", "All rights reserved", "OpenAL32.dll", "libalut.dll",
                               "libfreeglut.dll", "sources/build-options.txt"})
        EXPECT_NE(std::string::npos, about.find(phrase)) << phrase << " not in:\n" << about;
    EXPECT_EQ(std::string::npos, lower(about).find("agree")) << about;
    EXPECT_EQ(occurrences(about, "\n"), occurrences(about, "\r\n"));

    prefix->kill();
    auto x = XServer::xvfb();
    GameOptions o = prefix->gameOptions(windowsPath(windowsBuildDir() + "/" + setupExe()), windowsBuildDir());
    Game setup(*x, o);
    // NSIS's caption ends with a space.
    ASSERT_TRUE(setup.waitForWindow("Kelvarine " + windowsVersion() + " Setup ?", kWindowTimeout))
        << diagnostics(setup);
    // For a person to look at: the first page.
    Game::settle(500);
    setup.windowShot().savePng(std::string(::testing::TempDir()) + "/kelvarine-setup-first-page.png");
    prefix->kill();
}

// ---- The installer, per machine and per user.
struct InstallMode {
    const char* name;
    const char* option;
    const char* root;       // registry root of the entry in the list of programs
    const char* otherRoot;  // the other mode's, which must stay without one
    const char* folderVar;  // environment variable of the folder the game goes in (+ "\Kelvarine")
    const char* startMenu;  // environment variable of the folder above the Start menu's Programs
};

const InstallMode kModes[] = {
    {"PerMachine", "/ALLUSERS", "HKLM", "HKCU", "%ProgramFiles%", "%ProgramData%"},
    {"PerUser", "/CURRENTUSER", "HKCU", "HKLM", "%LOCALAPPDATA%\\Programs", "%APPDATA%"},
};

// Names the mode in test names and messages (ctest lists the cases by it).
void PrintTo(const InstallMode& mode, std::ostream* os)
{
    *os << mode.name << " " << mode.option;
}

class WindowsInstaller : public ::testing::TestWithParam<InstallMode> {};

const char kUninstallKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvarine";

std::string value(const std::vector<std::pair<std::string, std::string>>& values, const std::string& name)
{
    for (const auto& kv : values)
        if (kv.first == name)
            return kv.second;
    return {};
}

TEST_P(WindowsInstaller, InstallsAShortcutThatPlaysAndUninstallsWithoutATrace)
{
    const InstallMode& mode = GetParam();
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {setupExe(), "stage"});
    // What Windows calls these folders in this prefix.
    const auto expand = [&](const std::string& text) {
        std::string out = prefix->wine({"cmd", "/c", "echo " + text});
        return out.substr(0, out.find_last_not_of("\n") + 1);
    };
    const std::string folder = expand(std::string(mode.folderVar) + "\\Kelvarine");
    const std::string shortcut =
        expand(std::string(mode.startMenu) + "\\Microsoft\\Windows\\Start Menu\\Programs") + "\\Kelvarine.lnk";
    const std::string key = std::string(mode.root) + kUninstallKey;
    ASSERT_TRUE(prefix->registryValues(key).empty()) << "an earlier run left Kelvarine installed in " << key;

    const Snapshot before = snapshot(*prefix);
    int status = 0;
    std::string err;
    prefix->wine({windowsPath(windowsBuildDir() + "/" + setupExe()), "/S", mode.option}, &status, nullptr, 120, &err);
    ASSERT_EQ(0, status) << err;
    // Whatever fails below, the uninstaller runs before the next test, so that test finds the prefix clean.
    std::string uninstallString;
    const std::unique_ptr<void, std::function<void(void*)>> cleanUp(this, [&](void*) {
        if (!prefix->registryValues(key).empty() && !uninstallString.empty()) {
            prefix->wine({uninstallString.substr(1, uninstallString.rfind('"') - 1), "/S"});
            prefix->waitIdle();
        }
    });

    // The files: the stage as it is, and the uninstaller.
    const std::string unixFolder = prefix->unixPath(folder);
    std::map<std::string, uintmax_t> wantedFiles = filesUnder(windowsBuildDir() + "/stage");
    ASSERT_TRUE(fs::is_directory(unixFolder)) << folder;
    std::map<std::string, uintmax_t> installed = filesUnder(unixFolder);
    ASSERT_EQ(1u, installed.erase("uninstall.exe")) << folder;
    EXPECT_EQ(wantedFiles, installed);

    // The entry in the list of programs, in the mode's registry root only.
    const auto entry = prefix->registryValues(key);
    uninstallString = value(entry, "UninstallString");
    EXPECT_EQ("Kelvarine", value(entry, "DisplayName"));
    EXPECT_EQ(windowsVersion(), value(entry, "DisplayVersion"));
    EXPECT_NE("", value(entry, "Publisher"));
    EXPECT_EQ(lower(folder), lower(value(entry, "InstallLocation")));
    ASSERT_EQ(lower("\"" + folder + "\\uninstall.exe\""), lower(uninstallString));
    EXPECT_EQ(lower(uninstallString + " /S"), lower(value(entry, "QuietUninstallString")));
    EXPECT_TRUE(fs::is_regular_file(prefix->unixPath(value(entry, "DisplayIcon")))) << value(entry, "DisplayIcon");
    const long size = std::strtol(value(entry, "EstimatedSize").c_str(), nullptr, 16);
    EXPECT_GT(size, 1000) << "EstimatedSize (KB): " << value(entry, "EstimatedSize");
    EXPECT_EQ("0x1", value(entry, "NoModify"));
    EXPECT_EQ("0x1", value(entry, "NoRepair"));
    EXPECT_TRUE(prefix->registryValues(std::string(mode.otherRoot) + kUninstallKey).empty());

    // The Start-menu shortcut: the game in the install folder, started there, with the game's icon; started so, it
    // plays.
    ShellLink link;
    std::string why;
    ASSERT_TRUE(readShellLink(prefix->unixPath(shortcut), &link, &why)) << why;
    EXPECT_EQ(lower(folder + "\\kelvarine.exe"), lower(link.target));
    EXPECT_EQ(lower(folder), lower(link.workingDir));
    EXPECT_EQ(lower(folder + "\\kelvarine.ico"), lower(link.iconLocation));
    expectGamePlays(*prefix, link.target, prefix->unixPath(link.workingDir));
    prefix->kill();

    // The uninstaller copies itself to %TEMP% and returns at once; the copy does the work. waitIdle waits until
    // every program of the prefix has ended, the copy included.
    prefix->wine({uninstallString.substr(1, uninstallString.size() - 2), "/S"}, &status, nullptr, 120, &err);
    EXPECT_EQ(0, status) << err;
    EXPECT_TRUE(prefix->waitIdle());
    EXPECT_FALSE(fs::exists(unixFolder)) << folder;
    const Snapshot after = snapshot(*prefix);
    EXPECT_EQ("", lines(changes(before.files, after.files)));
    EXPECT_EQ("", lines(changes(before.registry, after.registry)));
    // What is left for the next boot is the uninstaller's own copy in %TEMP%, nothing else.
    for (const std::string& e : after.registry)
        if (e.find("\"PendingFileRenameOperations\"") != std::string::npos && !before.registry.count(e)) {
            std::string rest = e.substr(e.find("=str"));
            EXPECT_EQ(occurrences(rest, "\\\\??\\\\"), occurrences(rest, "\\\\Temp\\\\~nsu")) << e;
        }
}

// Every file under `dir` with the time of its last change (ctime): writing or replacing a file changes it, even
// with the same bytes and modification time, as a reinstall of the same version writes them.
std::map<std::string, std::string> changeTimes(const std::string& dir)
{
    std::map<std::string, std::string> times;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &st) == 0)
            times[fs::relative(entry.path(), dir).string()] =
                std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    }
    return times;
}

// Waits until no copy of an NSIS uninstaller (%TEMP%\\~nsuN.tmp\\Un.exe, which Wine shows as its command line)
// runs in this prefix; false if one still runs after `timeoutSeconds`.
bool waitForNoUninstallerCopy(const WinePrefix& prefix, double timeoutSeconds)
{
    const std::string ours = "WINEPREFIX=" + prefix.path() + std::string(1, '\0');
    const auto copyRuns = [&] {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (readFile(entry.path().string() + "/cmdline").find("~nsu") != std::string::npos &&
                readFile(entry.path().string() + "/environ").find(ours) != std::string::npos)
                return true;
        }
        return false;
    };
    return waitUntil([&] { return !copyRuns(); }, timeoutSeconds);
}

// While the game runs from the folder, a silent reinstall and a silent uninstall change nothing there and end
// with a non-zero status; the game plays on, and once it has ended it starts again from the shortcut; then the
// uninstaller removes it as ever.
// Per machine only: the check is the same in both modes, and the run is long.
class WindowsInstallerUnderARunningGame : public WindowsInstaller {};

TEST_P(WindowsInstallerUnderARunningGame, NeitherReinstallsNorUninstalls)
{
    const InstallMode& mode = GetParam();
    std::unique_ptr<WinePrefix> prefix;
    ASSERT_WINE_READY(prefix, {setupExe(), "stage"});
    const std::string key = std::string(mode.root) + kUninstallKey;
    ASSERT_TRUE(prefix->registryValues(key).empty()) << "an earlier run left Kelvarine installed in " << key;
    const std::string setup = windowsPath(windowsBuildDir() + "/" + setupExe());
    int status = 0;
    std::string err;
    prefix->wine({setup, "/S", mode.option}, &status, nullptr, 120, &err);
    ASSERT_EQ(0, status) << err;
    const auto entry = prefix->registryValues(key);
    const std::string folder = value(entry, "InstallLocation"), uninstaller = folder + "\\uninstall.exe";
    const std::unique_ptr<void, std::function<void(void*)>> cleanUp(this, [&](void*) {
        prefix->kill();
        if (!prefix->registryValues(key).empty()) {
            prefix->wine({uninstaller, "/S"});
            prefix->waitIdle();
        }
    });
    ASSERT_NE("", folder);
    const std::string unixFolder = prefix->unixPath(folder);
    const Snapshot installed = snapshot(*prefix);
    const auto times = changeTimes(unixFolder);
    ASSERT_EQ(filesUnder(windowsBuildDir() + "/stage").size() + 1, times.size());

    {
        auto x = XServer::xvfb();
        Game game(*x, prefix->gameOptions(folder + "\\kelvarine.exe", unixFolder));
        ASSERT_TRUE(game.waitForWindow("Kelvarine", kWindowTimeout)) << diagnostics(game);
        ASSERT_TRUE(game.waitForOutput(kStartupLines, 20)) << diagnostics(game);

        prefix->wine({setup, "/S", mode.option}, &status, nullptr, 120, &err);
        EXPECT_EQ(2, status) << "a reinstall over the running game did not fail as it should";
        EXPECT_EQ(times, changeTimes(unixFolder)) << "the reinstall changed files of the running game";

        // Run where it lies, as a script that waits for an NSIS uninstaller runs it: its own status. NSIS reads
        // "_?=FOLDER" only unquoted and last, so a batch file gives the command line as it is.
        TempDir batch;
        std::ofstream(batch.file("uninstall.bat"))
            << "@\"" + uninstaller + "\" /S _?=" + folder + "\r\n@exit /b %errorlevel%\r\n";
        prefix->wine({"cmd", "/c", windowsPath(batch.file("uninstall.bat"))}, &status, nullptr, 120, &err);
        EXPECT_EQ(2, status) << "an uninstall under the running game did not fail as it should";
        EXPECT_EQ(times, changeTimes(unixFolder)) << "the uninstall changed files of the running game";

        // As the list of installed programs runs it: the uninstaller hands over to a copy of itself in %TEMP% and
        // ends; the copy finds the game running too and leaves everything as it is.
        prefix->wine({uninstaller, "/S"}, &status, nullptr, 120, &err);
        EXPECT_TRUE(waitForNoUninstallerCopy(*prefix, 60)) << "the uninstaller's copy did not end";
        EXPECT_EQ(times, changeTimes(unixFolder)) << "the uninstaller's copy changed files of the running game";
        EXPECT_EQ(entry, prefix->registryValues(key));

        EXPECT_TRUE(game.running()) << diagnostics(game);
        game.key("Escape");
        EXPECT_EQ(0, game.waitExit(20)) << diagnostics(game);
    }
    prefix->kill();
    // The prefix as the install left it, file by file, its registry too.
    const Snapshot after = snapshot(*prefix);
    EXPECT_EQ("", lines(changes(installed.files, after.files)));
    EXPECT_EQ("", lines(changes(installed.registry, after.registry)));
    expectGamePlays(*prefix, folder + "\\kelvarine.exe", unixFolder);
    prefix->kill();

    prefix->wine({uninstaller, "/S"}, &status, nullptr, 120, &err);
    EXPECT_EQ(0, status) << err;
    EXPECT_TRUE(prefix->waitIdle());
    EXPECT_FALSE(fs::exists(unixFolder)) << folder;
    EXPECT_TRUE(prefix->registryValues(key).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowsInstaller, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<InstallMode>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Modes, WindowsInstallerUnderARunningGame, ::testing::Values(kModes[0]),
                         [](const ::testing::TestParamInfo<InstallMode>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
