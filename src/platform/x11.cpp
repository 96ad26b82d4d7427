// X11 specifics: the window manager's name, Xwayland, the pointer's place and detectable key auto-repeat.
#include "platform/x11.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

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

// A window that a window manager that has gone away left named on the root
// no longer exists; asking for its properties must not end the game.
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

bool pointerInWindow(int* x, int* y)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == None) {
        return false;
    }
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    // GLUT draws straight into its X window, so the drawable is that window.
    if (!XQueryPointer(display, drawable, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)) {
        return false;
    }
    *x = windowX;
    *y = windowY;
    return true;
}

// Set when the X server cannot deliver auto-repeat as presses alone: its
// repeats then come as release-and-press pairs while the key stays held.
static bool repeatsComeAsReleasePressPairs = false;

void useDetectableKeyRepeat()
{
    Display* display = glXGetCurrentDisplay();
    if (display != nullptr) {
        Bool supported = False;
        const Bool set = XkbSetDetectableAutoRepeat(display, True, &supported);
        repeatsComeAsReleasePressPairs = set != True || supported != True;
    }
}

// Whether a release of a walking key is only the first half of an auto-repeat:
// without detectable auto-repeat the key is then still down on the server, or
// the repeat's press is already waiting as the next event.
bool isRepeatRelease(int key)
{
    Display* display = glXGetCurrentDisplay();
    if (!repeatsComeAsReleasePressPairs || display == nullptr) {
        return false;
    }
    // A round trip: events the server sent before its answer are queued after it.
    char keys[32];
    XQueryKeymap(display, keys);
    XEvent next;
    const bool pressQueued =
        XEventsQueued(display, QueuedAlready) > 0 && (XPeekEvent(display, &next), next.type == KeyPress);
    const KeySym main = key == GLUT_KEY_UP ? XK_Up : XK_Down;
    const KeySym keypad = key == GLUT_KEY_UP ? XK_KP_Up : XK_KP_Down;
    for (const KeySym sym : {main, keypad}) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0) {
            continue;
        }
        if ((keys[code >> 3] & (1 << (code & 7))) != 0 || (pressQueued && next.xkey.keycode == code)) {
            return true;
        }
    }
    return false;
}
