// End-to-end harness: X servers of a test's own, Xvfb and Xorg on the stock dummy video driver.
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "harness.h"

namespace e2e {

namespace {

const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

}  // namespace

// Makes an Xvfb with one screen of the given size at depth 24, with TCP listening off; a failed
// start throws instead of returning null, so callers can use the result directly.
std::unique_ptr<XServer> XServer::xvfb(int width, int height, bool resetWhenEmpty)
{
    std::unique_ptr<XServer> x(new XServer);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> argv = {"/usr/bin/Xvfb", "-screen", "0", screen, "-nolisten", "tcp"};
    // Without -noreset the server resets whenever its last client disconnects.
    if (!resetWhenEmpty)
        argv.push_back("-noreset");
    std::string why;
    if (!x->start(argv, 15, &why))
        throw std::runtime_error("Xvfb did not start: " + why);
    return x;
}

// Returns a BringUp with no server and a reason in `why`: either from lacking() when Xorg, the
// driver or root is missing, or when no modeline fits the size.
BringUp XServer::xorgDummy(int width, int height)
{
    std::vector<std::string> missing = notInstalled({"/usr/bin/Xorg", kDummyDriver});
    if (geteuid() != 0)
        missing.push_back("root (Xorg on the dummy driver needs it here)");
    if (!missing.empty())
        return lacking("Xorg on the dummy driver", missing);
    BringUp up;
    // Desktop modes a larger monitor starts in; the game's own mode comes after it.
    struct DesktopMode {
        int width, height;
        const char* modeline;
    };
    static const DesktopMode kDesktops[] = {
        {1280, 1024, R"("1280x1024_60" 108.00 1280 1328 1440 1688 1024 1025 1028 1066)"},
        {1920, 1080, R"("1920x1080_60" 148.50 1920 2008 2052 2200 1080 1084 1089 1125)"},
    };
    std::string desktopLine, desktopName;
    // A 1024x768 desktop is the game's own mode, so it needs no extra modeline.
    if (width != 1024 || height != 768) {
        for (const DesktopMode& d : kDesktops)
            if (d.width == width && d.height == height) {
                desktopLine = std::string("    Modeline ") + d.modeline + "\n";
                // The mode's name is the modeline up to its first space. For 1920x1080 that gives
                // "\"1920x1080_60\" ", so Modes becomes "\"1920x1080_60\" \"1024x768_72\"" and the
                // server starts in the first one.
                desktopName = std::string(d.modeline).substr(0, std::string(d.modeline).find(' ')) + " ";
            }
        // No row in kDesktops matched, so `up.server` stays empty.
        if (desktopLine.empty()) {
            up.why = "no modeline for a " + std::to_string(width) + "x" + std::to_string(height) + " desktop";
            return up;
        }
    }
    std::unique_ptr<XServer> x(new XServer);
    // The dummy driver offers the mode the game asks for, so GLUT's XF86VidMode switch
    // succeeds; a larger desktop comes first and is the one the server starts in.
    if (!x->startXorg("dummy", "",
                      desktopLine + "    Modeline \"1024x768_72\" 77.10 1024 1048 1184 1328 768 771 777 806\n",
                      desktopName + "\"1024x768_72\"", width, height, &up.why))
        return up;
    up.server = std::move(x);
    return up;
}

// Writes xorg.conf into the server's own folder, then starts Xorg on it. `modes` is written into
// the Display subsection unquoted, so each name in it must already carry its quotes.
bool XServer::startXorg(const std::string& driver, const std::string& modulePath, const std::string& modelines,
                        const std::string& modes, int virtualWidth, int virtualHeight, std::string* why)
{
    std::ofstream conf(dir_.file("xorg.conf"));
    conf << R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
EndSection
)";
    // A module path goes ahead of the stock one, and the stock folder stays as the fallback.
    if (!modulePath.empty())
        conf << "Section \"Files\"\n    ModulePath \"" << modulePath << ",/usr/lib/xorg/modules\"\nEndSection\n";
    conf << R"(Section "Monitor"
    Identifier "Monitor0"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
)" << modelines
         << R"(EndSection
Section "Device"
    Identifier "Card0"
    Driver ")"
         << driver << R"("
    VideoRam 256000
EndSection
Section "Screen"
    Identifier "Screen0"
    Device "Card0"
    Monitor "Monitor0"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes )"
         << modes << R"(
        Virtual )"
         << virtualWidth << " " << virtualHeight << R"(
    EndSubSection
EndSection
)";
    conf.close();
    logFile_ = dir_.file("Xorg.log");
    if (start({"/usr/bin/Xorg", "-config", dir_.file("xorg.conf"), "-logfile", logFile_, "-nolisten", "tcp", "-noreset",
               "-novtswitch", "-sharevts"},
              20, why))
        return true;
    const std::string log = readFile(logFile_);
    // Appends the log from its first "(EE)" error line, at most 300 characters, to the reason
    // start() gave.
    const auto ee = log.find("(EE)");
    if (ee != std::string::npos)
        *why += "; log: " + log.substr(ee, 300);
    return false;
}

}  // namespace e2e
