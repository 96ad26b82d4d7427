// The display's monitors and layout through RandR and XF86VidMode, and putting a saved layout back.
#include "platform/x11/display_layout.h"

#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>

#include <algorithm>

namespace {

bool hasExtension(Display* display, const char* name)
{
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, name, &opcode, &event, &error) != 0;
}

// RandR 1.2 or later, which knows CRTCs.
bool hasCrtcs(Display* display)
{
    // XRRQueryVersion is asked only when the server carries RANDR; 1.2 and anything later pass, so
    // 1.1 fails and 2.0 passes.
    int major = 0, minor = 0;
    return hasExtension(display, "RANDR") && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
}

// ---- Written by countError, while an ErrorTrap is set ----
int errorsSeen = 0;  // X errors the server answered requests with under a trap

// Returning 0 lets the program go on, and because the count is shared, every trap alive at the
// time sees the error.
int countError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// While it lives, an X error counts against the change being made instead of ending the
// program, as Xlib's default handler (which freeglut keeps) would. What was sent before is
// answered first, under the handler that was set.
class ErrorTrap {
  public:
    // Syncs first so that errors of requests sent before the trap reach the handler that was
    // already set, then takes the count as its baseline.
    explicit ErrorTrap(Display* display) : display_(display)
    {
        XSync(display_, False);
        before_ = errorsSeen;
        previous_ = XSetErrorHandler(countError);
    }
    // Syncs again so that errors of requests made under the trap are counted before the previous
    // handler returns. A trap made inside another puts countError back, and its errors also raise
    // the outer trap's count.
    ~ErrorTrap()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // A copy's destructor would put the earlier handler back a second time.
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Whether any request sent so far under the trap was answered with an error.
    bool failed()
    {
        // Syncs so that every reply is in before comparing the count with the baseline.
        XSync(display_, False);
        return errorsSeen != before_;
    }

  private:
    Display* display_;
    int before_ = 0;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The rule's rotation constants equal RandR's bits, so a rotation read from RandR is compared with
// them unchanged.
static_assert(kRotate90 == RR_Rotate_90 && kRotate270 == RR_Rotate_270, "RandR's rotation bits");

}  // namespace

std::vector<ScreenMonitor> readMonitors(Display* display)
{
    std::vector<ScreenMonitor> monitors;
    if (display == nullptr) {
        return monitors;
    }
    int major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5, and True asks it for active monitors only.
    if (hasExtension(display, "RANDR") && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
        for (int i = 0; info != nullptr && i < count; ++i) {
            monitors.push_back({{info[i].x, info[i].y, info[i].width, info[i].height}, info[i].primary != 0});
        }
        if (info != nullptr) {
            XRRFreeMonitors(info);
        }
    }
    // Without RandR 1.5, or when it lists no monitor, the whole screen counts as one primary
    // monitor, for example {0, 0, 1920, 1080} on a 1920x1080 screen.
    if (monitors.empty()) {
        const int screen = DefaultScreen(display);
        monitors.push_back({{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)}, true});
    }
    return monitors;
}

// The display must not be null here: unlike readMonitors, this reads from it at once.
DisplayLayout readDisplayLayout(Display* display)
{
    DisplayLayout layout;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    layout.width = DisplayWidth(display, screen);
    layout.height = DisplayHeight(display, screen);
    layout.widthMm = DisplayWidthMM(display, screen);
    layout.heightMm = DisplayHeightMM(display, screen);
    // CRTCs and the primary output are read only with RandR 1.2; without it crtcs stays empty and
    // primary keeps its default.
    if (hasCrtcs(display)) {
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        for (int i = 0; resources != nullptr && i < resources->ncrtc; ++i) {
            XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
            if (info == nullptr) {
                continue;
            }
            CrtcSetting c;
            c.crtc = resources->crtcs[i];
            c.mode = info->mode;
            c.x = info->x;
            c.y = info->y;
            c.rotation = info->rotation;
            c.outputs.assign(info->outputs, info->outputs + info->noutput);
            layout.crtcs.push_back(c);
            XRRFreeCrtcInfo(info);
        }
        if (resources != nullptr) {
            XRRFreeScreenResources(resources);
        }
        layout.primary = XRRGetOutputPrimary(display, root);
    }
    int event = 0, error = 0;
    if (XF86VidModeQueryExtension(display, &event, &error)) {
        int dotClock = 0;
        XF86VidModeModeLine line{};
        // videoMode is set only when both the mode line and the viewport were read.
        if (XF86VidModeGetModeLine(display, screen, &dotClock, &line) &&
            XF86VidModeGetViewPort(display, screen, &layout.viewportX, &layout.viewportY)) {
            layout.videoMode = true;
            layout.modeWidth = line.hdisplay;
            layout.modeHeight = line.vdisplay;
            layout.dotClock = dotClock;
        }
        // The private data is freed whether or not the reads succeeded; the zeroed line leaves
        // privsize at 0 when nothing was filled in.
        if (line.privsize > 0 && line.c_private != nullptr) {
            XFree(line.c_private);
        }
    }
    return layout;
}

bool switchVideoMode(Display* display, int width, int height, int dotClock, int viewportX, int viewportY)
{
    // The trap's destructor runs on every return, the early one when no mode list comes back
    // included.
    ErrorTrap trap(display);
    const int screen = DefaultScreen(display);
    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    if (!XF86VidModeGetAllModeLines(display, screen, &count, &modes)) {
        return false;
    }
    bool switched = false;
    // The first mode of equal width, height and dot clock that switches ends the search; if one
    // refuses, a later equal mode still gets its try.
    for (int i = 0; i < count && !switched; ++i) {
        if (modes[i]->hdisplay == width && modes[i]->vdisplay == height &&
            static_cast<int>(modes[i]->dotclock) == dotClock) {
            switched = XF86VidModeSwitchToMode(display, screen, modes[i]) != 0;
        }
    }
    XFree(modes);
    // The viewport is set only after a switch, so no matching mode returns false.
    if (switched) {
        switched = XF86VidModeSetViewPort(display, screen, viewportX, viewportY) != 0;
    }
    // Even when both calls were accepted, an X error answered under the trap makes the switch
    // fail.
    return switched && !trap.failed();
}

bool restoreDisplayLayout(Display* display, const DisplayLayout& saved)
{
    ErrorTrap trap(display);
    // When the video mode differs, it is switched first. Its result is not looked at here, but an
    // error under its nested trap also counts against this trap.
    if (layoutRepair(saved, readDisplayLayout(display)).videoMode) {
        // The switch real drivers make sets every monitor at (0, 0): RandR puts each in its place after.
        switchVideoMode(display, saved.modeWidth, saved.modeHeight, saved.dotClock, saved.viewportX, saved.viewportY);
    }
    // The layout is read again after the switch, which moved monitors, so only what still differs
    // gets repaired.
    const DisplayLayout now = readDisplayLayout(display);
    const LayoutRepair repair = layoutRepair(saved, now);
    if (hasCrtcs(display) && (repair.screenSize || !repair.crtcs.empty() || repair.primary)) {
        const Window root = DefaultRootWindow(display);
        // Grabbing the server keeps other clients from changing the screen resources between
        // reading them and setting the CRTCs.
        XGrabServer(display);
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
        if (resources != nullptr) {
            if (repair.screenSize) {
                // A CRTC whose picture would reach past the new screen must let go first.
                std::vector<CrtcShown> shown;
                for (const CrtcSetting& c : now.crtcs) {
                    // A CRTC's shown size comes from the listed mode with its id; a CRTC whose
                    // mode id matches no listed mode adds nothing.
                    for (int m = 0; m < resources->nmode; ++m) {
                        if (resources->modes[m].id == c.mode) {
                            shown.push_back({c.crtc, c.x, c.y, static_cast<int>(resources->modes[m].width),
                                             static_cast<int>(resources->modes[m].height), c.rotation});
                        }
                    }
                }
                for (unsigned long crtc : crtcsOffBeforeShrink(shown, saved.width, saved.height)) {
                    // Turning a CRTC off means no mode, no outputs, position (0, 0) and no
                    // rotation.
                    XRRSetCrtcConfig(display, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
                }
                // The screen size changes only after every CRTC that would not fit has let go.
                XRRSetScreenSize(display, root, saved.width, saved.height, saved.widthMm, saved.heightMm);
            }
            // repair.crtcs holds indices into saved.crtcs. Each CRTC listed there gets back its
            // saved mode, place, rotation and outputs, with a null list and a count of 0 when it
            // had none.
            for (size_t i : repair.crtcs) {
                const CrtcSetting& c = saved.crtcs[i];
                std::vector<RROutput> outputs(c.outputs.begin(), c.outputs.end());
                XRRSetCrtcConfig(display, resources, c.crtc, CurrentTime, c.x, c.y, c.mode,
                                 static_cast<Rotation>(c.rotation), outputs.empty() ? nullptr : outputs.data(),
                                 static_cast<int>(outputs.size()));
            }
            if (repair.primary) {
                XRRSetOutputPrimary(display, root, saved.primary);
            }
            XRRFreeScreenResources(resources);
        }
        XUngrabServer(display);
    }
    // An error on the way is a failed restore, whatever the display shows now.
    const bool failed = trap.failed();
    // The trap's count is taken before this last read, so only errors in the changes fail the
    // restore. Success also needs the read-back layout to leave layoutRepair nothing to do.
    return !failed && !layoutRepair(saved, readDisplayLayout(display)).needed();
}
