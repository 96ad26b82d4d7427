// The Debian package: what lintian and the desktop validators say about it, what it
// holds and where, and the game started from the package unpacked somewhere else than /.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "harness.h"

using e2e::Game;
using e2e::GameOptions;

namespace {

const std::string kDeb = KELVARINE_DEB;

// Runs a command with its standard error folded into the output it returns.
std::string run(const std::string& command, int* status)
{
    return e2e::shell(command + " 2>&1", status);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Lines in which a checker reports an error or a warning ("E: ..." / "W: ...").
std::vector<std::string> complaints(const std::string& output)
{
    std::vector<std::string> out;
    for (const std::string& line : lines(output))
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0)
            out.push_back(line);
    return out;
}

std::string field(const std::string& name)
{
    int status = -1;
    std::string value = run("dpkg-deb -f '" + kDeb + "' " + name, &status);
    EXPECT_EQ(0, status) << value;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

bool isExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

TEST(Package, LintianReportsNoErrorsOrWarnings)
{
    int status = -1;
    // Pedantic and experimental tags too, so that the output lists every tag left.
    const std::string out = run("lintian --fail-on error,warning -EvIL +pedantic '" + kDeb + "'", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(complaints(out).empty()) << out;
}

// Dependencies come from dpkg-shlibdeps, so they name the libraries the game links
// with the versions their symbols need, and nothing used only to build or test it.
TEST(Package, DependsOnTheLibrariesTheGameLinksAndNothingElse)
{
    EXPECT_EQ("kelvarine", field("Package"));
    EXPECT_EQ(KELVARINE_VERSION, field("Version"));
    EXPECT_EQ("games", field("Section"));
    const std::string depends = field("Depends");
    for (const char* library : {"libglut3.12 (>= ", "libopenal1 (>= ", "libalut0 (>= ", "libc6 (>= ", "libx11-6"})
        EXPECT_NE(std::string::npos, depends.find(library)) << library << " missing from: " << depends;
    // Package names, alternatives included: "libglu1-mesa | libglu1" gives both.
    std::set<std::string> names;
    const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]*))");
    for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    ASSERT_FALSE(names.empty()) << depends;
    for (const std::string& package : names) {
        EXPECT_TRUE(package.size() < 4 || package.compare(package.size() - 4, 4, "-dev") != 0) << package;
        for (const char* tool : {"g++", "gcc", "clang", "cmake", "ninja-build", "googletest", "xvfb", "xdotool",
                                 "valgrind", "lintian", "imagemagick", "sox"})
            EXPECT_NE(tool, package) << "a build or test tool in: " << depends;
    }
}

// The same sources packaged in a folder far from the first give the same files, byte
// for byte: no build path and nothing else about the build folder gets into them
// (a path in the debugging data would still change the game's build id). The folder
// is given relative to the caller's working directory, and that is where it is made,
// not in the source tree.
TEST(Package, AnotherBuildFolderGivesTheSameFiles)
{
    e2e::TempDir elsewhere;
    const std::string folder = "kelvarine-package-elsewhere";
    const std::string inSources = std::string(KELVARINE_SOURCE_DIR) + "/" + folder;
    ASSERT_FALSE(std::filesystem::exists(inSources)) << inSources << " is left from an earlier run";
    int status = -1;
    const std::string log =
        run("cd '" + elsewhere.path() + "' && bash '" KELVARINE_SOURCE_DIR "/scripts/package.sh' '" + folder + "'",
            &status);
    const bool madeInSources = std::filesystem::exists(inSources);
    if (madeInSources)
        std::filesystem::remove_all(inSources);
    EXPECT_FALSE(madeInSources) << "package.sh built in " << inSources;
    ASSERT_EQ(0, status) << log;
    const std::string other = elsewhere.path() + "/" + folder + "/" + kDeb.substr(kDeb.rfind('/') + 1);
    const std::string first = run("dpkg-deb -I '" + kDeb + "' md5sums", &status);
    ASSERT_EQ(0, status) << first;
    const std::string second = run("dpkg-deb -I '" + other + "' md5sums", &status);
    ASSERT_EQ(0, status) << second;
    EXPECT_EQ(first, second);
}

// A source tree whose CMakeLists.txt has a version the changelog and the AppStream
// metadata do not have yet: CPack stops before it installs or packages anything, and
// says which files are behind. Only the folders the configuration reads are copied.
TEST(Package, VersionNotInEveryPlaceStopsThePackageBuild)
{
    e2e::TempDir tree;
    int status = -1;
    std::string log =
        run("cp -r '" KELVARINE_SOURCE_DIR "'/CMakeLists.txt '" KELVARINE_SOURCE_DIR "'/src '" KELVARINE_SOURCE_DIR
            "'/tools '" KELVARINE_SOURCE_DIR "'/packaging '" KELVARINE_SOURCE_DIR "'/scripts '" +
                tree.path() + "' && sed -i 's/^project(kelvarine VERSION [0-9.]*/project(kelvarine VERSION 9.8.7/' '" +
                tree.path() + "/CMakeLists.txt' && grep -q 'VERSION 9.8.7' '" + tree.path() + "/CMakeLists.txt'",
            &status);
    ASSERT_EQ(0, status) << log;
    log = run("cmake -S '" + tree.path() + "' -B '" + tree.path() +
                  "/build' -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DKELVARINE_TESTS=OFF",
              &status);
    ASSERT_EQ(0, status) << log;
    log = run("cd '" + tree.path() + "/build' && cpack -G DEB", &status);
    EXPECT_NE(0, status) << log;
    for (const std::string& behind :
         {"/packaging/changelog: " + field("Version") + " (add an entry for 9.8.7 at the top)",
          "/packaging/kelvarine.metainfo.xml: " + field("Version") + " (add <release version=\"9.8.7\""})
        EXPECT_NE(std::string::npos, log.find(behind)) << behind << " not in:\n" << log;
    EXPECT_NE(std::string::npos, log.find("The version is 9.8.7 in CMakeLists.txt, but")) << log;
    EXPECT_FALSE(std::filesystem::exists(tree.path() + "/build/kelvarine")) << "the game was built first";
}

// The version check alone, on a changelog and metadata of a few lines: each file that
// is behind is named, and agreeing files pass.
TEST(Package, VersionCheckNamesOnlyTheFilesBehind)
{
    e2e::TempDir dir;
    const std::string changelog = dir.file("changelog"), metainfo = dir.file("metainfo.xml");
    struct Case {
        const char* changelogTop;
        const char* release;
        bool changelogBehind, metainfoBehind;
    } const cases[] = {
        {"kelvarine (2.0.0) unstable; urgency=medium", "<release version=\"2.0.0\" date=\"2027-01-01\"/>", false,
         false},
        {"kelvarine (1.0.0) unstable; urgency=medium", "<release version=\"2.0.0\" date=\"2027-01-01\"/>", true, false},
        {"kelvarine (2.0.0) unstable; urgency=medium", "<release version=\"1.0.0\" date=\"2026-12-12\"/>", false, true},
        {"Kelvarine 2.0.0", "<release date=\"2027-01-01\"/>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.changelogTop) + " / " + c.release);
        std::ofstream(changelog) << c.changelogTop << "\n\n  * Something new.\n";
        // The newest release comes first; an older one below must not count.
        std::ofstream(metainfo)
            << "<component>\n  <releases>\n    " << c.release
            << "\n    <release version=\"2.0.0\" date=\"2026-01-01\"/>\n  </releases>\n</component>\n";
        int status = -1;
        const std::string log =
            run("cmake -DKELVARINE_VERSION=2.0.0 -DKELVARINE_CHANGELOG='" + changelog + "' -DKELVARINE_METAINFO='" +
                    metainfo + "' -P '" KELVARINE_SOURCE_DIR "/packaging/check-versions.cmake'",
                &status);
        EXPECT_EQ(c.changelogBehind || c.metainfoBehind, status != 0) << log;
        EXPECT_EQ(c.changelogBehind, log.find(changelog + ":") != std::string::npos) << log;
        EXPECT_EQ(c.metainfoBehind, log.find(metainfo + ":") != std::string::npos) << log;
    }
}

// The package unpacked with dpkg-deb into a temporary root.
class Unpacked : public ::testing::Test {
  protected:
    void SetUp() override
    {
        int status = -1;
        const std::string out = run("dpkg-deb -x '" + kDeb + "' '" + root.path() + "'", &status);
        ASSERT_EQ(0, status) << out;
    }
    std::string path(const std::string& inPackage) const
    {
        return root.path() + inPackage;
    }
    std::string read(const std::string& inPackage) const
    {
        return e2e::readFile(path(inPackage));
    }

    e2e::TempDir root;
};

TEST_F(Unpacked, HoldsExactlyTheGameFilesInDebiansPlaces)
{
    std::set<std::string> expected = {
        "/usr/games/kelvarine",
        "/usr/libexec/kelvarine/kelvarine",
        "/usr/share/applications/kelvarine.desktop",
        "/usr/share/icons/hicolor/48x48/apps/kelvarine.png",
        "/usr/share/icons/hicolor/64x64/apps/kelvarine.png",
        "/usr/share/icons/hicolor/128x128/apps/kelvarine.png",
        "/usr/share/icons/hicolor/256x256/apps/kelvarine.png",
        "/usr/share/metainfo/kelvarine.metainfo.xml",
        "/usr/share/man/man6/kelvarine.6.gz",
        "/usr/share/doc/kelvarine/copyright",
        "/usr/share/doc/kelvarine/changelog.gz",
    };
    // Every image and sound the game reads, in the games' data folder.
    for (const char* file : kImageFiles)
        expected.insert(std::string("/usr/share/games/kelvarine/") + file);
    for (const char* file : kSoundFiles)
        expected.insert(std::string("/usr/share/games/kelvarine/") + file);
    int status = -1;
    const std::string listing = run("cd '" + root.path() + "' && find . ! -type d", &status);
    ASSERT_EQ(0, status) << listing;
    std::set<std::string> found;
    for (const std::string& line : lines(listing))
        found.insert(line.substr(1));  // drop the "."
    for (const std::string& file : expected)
        EXPECT_EQ(1u, found.count(file)) << "missing: " << file;
    for (const std::string& file : found)
        EXPECT_EQ(1u, expected.count(file)) << "not expected: " << file;

    EXPECT_TRUE(isExecutableFile(path("/usr/games/kelvarine")));
    EXPECT_TRUE(isExecutableFile(path("/usr/libexec/kelvarine/kelvarine")));
}

// Neither the source folder nor the build folder may show through in any file, the
// compressed ones included: the package must not depend on where it was built.
TEST_F(Unpacked, NoFileNamesTheFoldersItWasBuiltIn)
{
    for (const std::string& folder : {std::string(KELVARINE_SOURCE_DIR), std::string(KELVARINE_BUILD_DIR)}) {
        SCOPED_TRACE(folder);
        int status = -1;
        const std::string plain = run("grep -rlF '" + folder + "' '" + root.path() + "'", &status);
        EXPECT_EQ(1, status) << "grep found it in:\n" << plain;
        const std::string packed =
            run("find '" + root.path() + "' -name '*.gz' -exec zgrep -lF '" + folder + "' {} +", &status);
        EXPECT_TRUE(packed.empty()) << "found in:\n" << packed;
    }
}

TEST_F(Unpacked, DesktopEntryValidatesAndStartsThePackagedCommand)
{
    const std::string entry = "/usr/share/applications/kelvarine.desktop";
    int status = -1;
    const std::string out = run("desktop-file-validate '" + path(entry) + "'", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("", out) << "desktop-file-validate has something to say";

    const std::string text = read(entry);
    std::smatch exec, icon;
    ASSERT_TRUE(std::regex_search(text, exec, std::regex("\nExec=([^ \n]+)"))) << text;
    EXPECT_TRUE(isExecutableFile(path(exec[1]))) << exec[1] << " is not a command in the package";
    ASSERT_TRUE(std::regex_search(text, icon, std::regex("\nIcon=([^\n]+)"))) << text;
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
        EXPECT_FALSE(read(std::string("/usr/share/icons/hicolor/") + size + "/apps/" + icon[1].str() + ".png").empty())
            << "no " << size << " icon named " << icon[1];
    EXPECT_NE(std::string::npos, text.find("\nCategories=Game;AdventureGame;\n")) << text;
}

// AppStream metadata validates, points at the desktop entry, and the version it
// announces is the package's and the changelog's.
TEST_F(Unpacked, AppStreamMetadataValidatesAndAgreesWithThePackage)
{
    const std::string metainfo = "/usr/share/metainfo/kelvarine.metainfo.xml";
    int status = -1;
    const std::string out = run("appstreamcli validate --no-net '" + path(metainfo) + "'", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_TRUE(complaints(out).empty()) << out;

    const std::string text = read(metainfo);
    std::smatch launchable, release;
    ASSERT_TRUE(std::regex_search(text, launchable, std::regex("<launchable type=\"desktop-id\">([^<]+)<"))) << text;
    EXPECT_FALSE(read("/usr/share/applications/" + launchable[1].str()).empty())
        << launchable[1] << " is not in the package";
    ASSERT_TRUE(std::regex_search(text, release, std::regex("<release version=\"([^\"]+)\""))) << text;
    EXPECT_EQ(field("Version"), release[1].str());

    const std::string changelog = run("zcat '" + path("/usr/share/doc/kelvarine/changelog.gz") + "'", &status);
    ASSERT_EQ(0, status) << changelog;
    EXPECT_EQ(0u, changelog.rfind("kelvarine (" + field("Version") + ") ", 0)) << changelog;
}

// The manual page renders without warnings and sends the player to the folder the
// package really puts the game's files in.
TEST_F(Unpacked, ManualPageRendersAndNamesTheAssetFolder)
{
    int status = -1;
    const std::string page = path("/usr/share/man/man6/kelvarine.6.gz");
    const std::string warnings = run("MANWIDTH=80 man --warnings -l '" + page + "' >/dev/null", &status);
    EXPECT_EQ(0, status) << warnings;
    EXPECT_EQ("", warnings);
    const std::string text = e2e::shell("MANWIDTH=80 man -l '" + page + "' 2>/dev/null", &status);
    ASSERT_EQ(0, status);
    for (const char* section :
         {"\nCONTROLS\n", "\nFILES\n", "\nENVIRONMENT\n", "\nEXIT STATUS\n", "\nTROUBLESHOOTING\n"})
        EXPECT_NE(std::string::npos, text.find(section)) << "no section" << section << text;
    EXPECT_NE(std::string::npos, text.find("ALSOFT_DRIVERS=null")) << text;
    const std::string assets = "/usr/share/games/kelvarine";
    EXPECT_NE(std::string::npos, text.find(assets)) << text;
    EXPECT_FALSE(read(assets + "/" + kImageFiles[kTexWalls]).empty());
}

// The launcher from the unpacked package, started from a folder without assets on an
// X server without window manager: the start-up lines, a drawn room, Escape quits.
TEST_F(Unpacked, LauncherStartsTheGameFromAnUnrelatedFolder)
{
    std::unique_ptr<e2e::XServer> x = e2e::XServer::xvfb();
    e2e::TempDir elsewhere;
    GameOptions options;
    options.program = path("/usr/games/kelvarine");
    options.workDir = elsewhere.path();
    options.soundDriver = "null";
    Game game(*x, options);
    const auto diagnostics = [&] { return "\n--- stdout ---\n" + game.out() + "--- stderr ---\n" + game.err(); };

    ASSERT_TRUE(game.waitForWindow("Kelvarine", 20)) << diagnostics();
    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", 20)) << diagnostics();
    const std::string out = game.out();
    EXPECT_EQ(e2e::kStartupLines, out.substr(0, std::string(e2e::kStartupLines).size())) << diagnostics();
    Game::settle(500);
    const e2e::RegionStats room = game.windowShot().stats();
    EXPECT_GT(room.pixels, 1000L * 700);
    EXPECT_GT(room.maxStddev(), 10.0) << "the window shows one flat colour: nothing drawn";

    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(5)) << diagnostics();
}

// A player's own link to the command, as ~/bin/kelvarine: the launcher follows it to
// the installed tree and starts the game there, with its images and sounds.
TEST_F(Unpacked, LauncherStartsTheGameThroughASymlink)
{
    std::unique_ptr<e2e::XServer> x = e2e::XServer::xvfb();
    e2e::TempDir bin;
    ASSERT_EQ(0, symlink(path("/usr/games/kelvarine").c_str(), bin.file("kelvarine").c_str()));
    GameOptions options;
    options.program = bin.file("kelvarine");
    options.workDir = bin.path();
    options.soundDriver = "null";
    Game game(*x, options);
    const auto diagnostics = [&] { return "\n--- stdout ---\n" + game.out() + "--- stderr ---\n" + game.err(); };

    ASSERT_TRUE(game.waitForOutput("init - no errors after alGenSources\n", 20)) << diagnostics();
    const std::string out = game.out();
    EXPECT_EQ(e2e::kStartupLines, out.substr(0, std::string(e2e::kStartupLines).size())) << diagnostics();
    ASSERT_TRUE(game.waitForWindow("Kelvarine", 20)) << diagnostics();
    game.key("Escape");
    EXPECT_EQ(0, game.waitExit(5)) << diagnostics();
}

// With a part of the installed tree gone, the launcher (reached through a link) says
// which, by its real path without any "..", and exits with status 1.
TEST_F(Unpacked, LauncherNamesAMissingPartByItsPlainPath)
{
    const std::string real = std::filesystem::canonical(root.path()).string();
    struct Case {
        const char* removed;
        std::string message;
    } const cases[] = {
        {"/usr/libexec/kelvarine/kelvarine",
         "kelvarine: the game is missing: " + real +
             "/usr/libexec/kelvarine/kelvarine is not an executable file; reinstall Kelvarine\n"},
        {"/usr/share/games/kelvarine", "kelvarine: the folder of images and sounds is missing: " + real +
                                           "/usr/share/games/kelvarine; reinstall Kelvarine\n"},
    };
    e2e::TempDir bin;
    ASSERT_EQ(0, symlink(path("/usr/games/kelvarine").c_str(), bin.file("kelvarine").c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        e2e::TempDir aside;
        std::filesystem::rename(path(c.removed), aside.file("moved"));
        int status = -1;
        const std::string out = run("cd '" + bin.path() + "' && ./kelvarine --version", &status);
        std::filesystem::rename(aside.file("moved"), path(c.removed));
        EXPECT_EQ(1, status) << out;
        EXPECT_EQ(c.message, out);
    }
}

}  // namespace
