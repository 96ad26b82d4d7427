// What the X display says about the desktop: the window manager's name, its EWMH full screen, Xwayland.
#include "platform/x11/desktop_facts.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

namespace {

// The first value of a property, or 0 / "" when it is absent or of another type.
Window windowProperty(Display* display, Window of, Atom name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    Window result = 0;
    if (XGetWindowProperty(display, of, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &value) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        result = *reinterpret_cast<Window*>(value);
    }
    if (value != nullptr) {
        XFree(value);
    }
    return result;
}

std::string stringProperty(Display* display, Window of, Atom name, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::string result;
    if (XGetWindowProperty(display, of, name, 0, 256, False, wanted, &type, &format, &count, &after, &value) ==
            Success &&
        type == wanted && format == 8) {
        result.assign(reinterpret_cast<const char*>(value), count);
    }
    if (value != nullptr) {
        XFree(value);
    }
    return result;
}

// The window a departed window manager left named on the root may be gone;
// asking for its properties must not end the game.
int ignoreBadWindow(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

std::string windowManagerName(Display* display)
{
    if (display == nullptr) {
        return "";
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window wm = windowProperty(display, DefaultRootWindow(display), check);
    if (wm == 0) {
        return "";
    }
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreBadWindow);
    // The window must name itself too, or it is a stale leftover.
    std::string name;
    if (windowProperty(display, wm, check) == wm) {
        name = stringProperty(display, wm, XInternAtom(display, "_NET_WM_NAME", False),
                              XInternAtom(display, "UTF8_STRING", False));
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return name;
}

bool windowManagerDoesFullScreen(Display* display)
{
    if (windowManagerName(display).empty()) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    bool found = false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                           False, XA_ATOM, &type, &format, &count, &after, &value) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(value);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == fullScreen;
        }
    }
    if (value != nullptr) {
        XFree(value);
    }
    return found;
}

bool isXwayland(Display* display)
{
    if (display == nullptr) {
        return false;
    }
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) {
        return true;  // Xwayland 23.1 and later say so
    }
    // Earlier ones (Debian 12's) name every output they show XWAYLAND0, XWAYLAND1, ...
    if (!XQueryExtension(display, "RANDR", &opcode, &event, &error)) {
        return false;
    }
    bool xwayland = false;
    XRRScreenResources* screen = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    for (int i = 0; screen != nullptr && i < screen->noutput && !xwayland; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, screen, screen->outputs[i]);
        if (output != nullptr) {
            xwayland = std::string(output->name, static_cast<size_t>(output->nameLen)).rfind("XWAYLAND", 0) == 0;
            XRRFreeOutputInfo(output);
        }
    }
    if (screen != nullptr) {
        XRRFreeScreenResources(screen);
    }
    return xwayland;
}
