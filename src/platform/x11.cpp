// X11 specifics: window manager name, Xwayland, pointer place, key auto-repeat, keyboard focus, waiting for events.
#include "platform/x11.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cerrno>

#include "world/desktop.h"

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

bool pointerOnScreen(int* x, int* y)
{
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    Window root = None, child = None;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY, &buttons) != 0;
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

// The world's focus modes and details are numbered as X numbers them.
static_assert(static_cast<int>(FocusMode::kNormal) == NotifyNormal &&
                  static_cast<int>(FocusMode::kGrab) == NotifyGrab &&
                  static_cast<int>(FocusMode::kUngrab) == NotifyUngrab &&
                  static_cast<int>(FocusMode::kWhileGrabbed) == NotifyWhileGrabbed,
              "focus modes");
static_assert(static_cast<int>(FocusDetail::kAncestor) == NotifyAncestor &&
                  static_cast<int>(FocusDetail::kVirtual) == NotifyVirtual &&
                  static_cast<int>(FocusDetail::kInferior) == NotifyInferior &&
                  static_cast<int>(FocusDetail::kNonlinear) == NotifyNonlinear &&
                  static_cast<int>(FocusDetail::kNonlinearVirtual) == NotifyNonlinearVirtual &&
                  static_cast<int>(FocusDetail::kPointer) == NotifyPointer &&
                  static_cast<int>(FocusDetail::kPointerRoot) == NotifyPointerRoot &&
                  static_cast<int>(FocusDetail::kNone) == NotifyDetailNone,
              "focus details");

namespace {

Window focusWindow = None;  // the game's window, whose focus changes are watched
// Focus-outs that took the keyboard which Xlib has read and GLUT may not yet have handled.
int lossesRead = 0;
// Xlib's own conversion of a focus-out from the wire, which the watcher wraps.
Bool (*convertFocusOut)(Display*, XEvent*, xEvent*) = nullptr;

bool takesKeyboard(const XEvent& event)
{
    if (event.type != FocusOut || event.xfocus.window != focusWindow) {
        return false;
    }
    const int mode = event.xfocus.mode, detail = event.xfocus.detail;
    return mode >= NotifyNormal && mode <= NotifyWhileGrabbed && detail >= NotifyAncestor &&
           detail <= NotifyDetailNone &&
           focusOutTakesKeyboard(static_cast<FocusMode>(mode), static_cast<FocusDetail>(detail));
}

// GLUT reads every event and ignores focus changes, so the watcher counts
// them as Xlib takes them off the wire.
Bool noteFocusOut(Display* display, XEvent* event, xEvent* wire)
{
    const Bool converted = convertFocusOut(display, event, wire);
    if (converted && takesKeyboard(*event)) {
        ++lossesRead;
    }
    return converted;
}

// Counts the focus-outs that take the keyboard still waiting in the queue,
// removing nothing.
Bool countQueuedLoss(Display*, XEvent* event, XPointer count)
{
    if (takesKeyboard(*event)) {
        ++*reinterpret_cast<int*>(count);
    }
    return False;
}

}  // namespace

void watchKeyboardFocus()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    XWindowAttributes attributes;
    if (display == nullptr || drawable == None || XGetWindowAttributes(display, drawable, &attributes) == 0) {
        return;
    }
    // The selection is one mask per window and connection, and GLUT's events
    // come through this same connection: add to it, never replace it.
    XSelectInput(display, drawable, attributes.your_event_mask | FocusChangeMask);
    focusWindow = drawable;
    if (convertFocusOut == nullptr) {
        convertFocusOut = XESetWireToEvent(display, FocusOut, noteFocusOut);
    }
}

bool keyboardLeftSinceLastAsked()
{
    Display* display = glXGetCurrentDisplay();
    if (lossesRead == 0 || display == nullptr) {
        return false;
    }
    // Xlib reads events in batches, also while it waits for a reply, so a
    // focus-out can be read before the presses ahead of it are handled; they
    // must walk first, or they would start the footsteps again. A loss counts
    // once GLUT has taken it from the queue, after everything before it.
    int queued = 0;
    XEvent unused;
    XCheckIfEvent(display, &unused, countQueuedLoss, reinterpret_cast<XPointer>(&queued));
    const bool handled = lossesRead > queued;
    lossesRead = queued;
    return handled;
}

void sleepUntilXEvent(int timeoutMs)
{
    Display* display = glXGetCurrentDisplay();
    // Sends the requests still buffered and reads what has arrived: an event
    // already queued is work for GLUT's loop now.
    if (display == nullptr || XEventsQueued(display, QueuedAfterFlush) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (poll(&connection, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}
