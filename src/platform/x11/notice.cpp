// Telling the player outside the game: a notification through the session bus (libdbus), or a plain Xlib message
// window.
#include "platform/x11/notice.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/x11/notice_rules.h"

namespace {

// ---- The notification ----

// How long the whole exchange with the bus may take: a hung bus must not hold the player's desktop.
constexpr std::chrono::milliseconds kBusPatience{2500};

using Clock = std::chrono::steady_clock;

// Gives the milliseconds left until the deadline, never less than 1. A deadline 300 ms away gives
// 300, and one already 20 ms past gives 1. A value of 0 or below is never passed on, and -1 would
// select libdbus's default wait.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 1));
}

// Sends `call` and waits for its reply until `deadline`; null on an error reply, a timeout or a lost bus.
DBusMessage* callBus(DBusConnection* bus, DBusMessage* call, Clock::time_point deadline)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, millisecondsLeft(deadline), &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    return reply;
}

// Builds a call addressed to the desktop notification service's well-known name, object path and
// interface.
DBusMessage* notificationsCall(const char* method)
{
    return dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                        "org.freedesktop.Notifications", method);
}

// Whether the service takes the body as markup (its "body-markup" capability).
bool bodyIsMarkup(DBusConnection* bus, Clock::time_point deadline)
{
    // The reply should be an array of strings. Any element equal to "body-markup" makes the answer
    // true, and a reply of another shape or no reply leaves it false.
    DBusMessage* reply = callBus(bus, notificationsCall("GetCapabilities"), deadline);
    if (reply == nullptr)
        return false;
    bool markup = false;
    DBusMessageIter args, item;
    if (dbus_message_iter_init(reply, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY &&
        dbus_message_iter_get_element_type(&args) == DBUS_TYPE_STRING) {
        dbus_message_iter_recurse(&args, &item);
        for (; dbus_message_iter_get_arg_type(&item) == DBUS_TYPE_STRING; dbus_message_iter_next(&item)) {
            const char* capability = nullptr;
            dbus_message_iter_get_basic(&item, &capability);
            // Once true, the `||` keeps it true for the rest of the list.
            markup = markup || std::strcmp(capability, "body-markup") == 0;
        }
    }
    dbus_message_unref(reply);
    return markup;
}

// Sends Notify; true when the service answered with a notification id.
bool sendNotify(DBusConnection* bus, const std::string& summary, const std::string& body, Clock::time_point deadline)
{
    DBusMessage* call = notificationsCall("Notify");
    if (call == nullptr)
        return false;
    // Notify's arguments are, in order: application name, replaces id, icon name, summary, body,
    // actions, hints and expiry. A replaces id of 0 asks for a new notification, the actions array
    // and the hints dictionary are sent empty, and an expiry of -1 leaves the timeout to the
    // server.
    const char* appName = "Kelvarine";
    const char* appIcon = "kelvarine";
    const char* summaryText = summary.c_str();
    const char* bodyText = body.c_str();
    const dbus_uint32_t replacesId = 0;
    const dbus_int32_t expireTimeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call, &args);
    // The chain stops at the first append that fails, for example when out of memory. The call is
    // then unreffed here, because callBus never receives it.
    const bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replacesId) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appIcon) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText) &&
                       dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions) &&
                       dbus_message_iter_close_container(&args, &actions) &&
                       dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                       dbus_message_iter_close_container(&args, &hints) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expireTimeout);
    if (!built) {
        dbus_message_unref(call);
        return false;
    }
    // callBus unrefs the call. An error reply, a timeout or a lost bus comes back as null.
    DBusMessage* reply = callBus(bus, call, deadline);
    if (reply == nullptr)
        return false;
    dbus_uint32_t id = 0;
    DBusError error;
    dbus_error_init(&error);
    // The notification counts as shown only when the reply carries a single uint32 id. A reply
    // with other arguments makes dbus_message_get_args fail.
    const bool answered = dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    dbus_message_unref(reply);
    return answered;
}

// ---- The message window ----

// Where a lost X server sends the message window, instead of Xlib's exit().
std::jmp_buf serverLost;

// Drops every X protocol error instead of letting Xlib's default handler print it and exit.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib ends the process if its I/O error handler returns, so this one leaves by longjmp to
// showMessageWindow.
int leaveOnLostServer(Display*)
{
    std::longjmp(serverLost, 1);
}

// Colour by name in the default colour map, `fallback` if it cannot be had.
unsigned long namedColour(Display* display, const char* name, unsigned long fallback)
{
    // Only the pixel actually allocated is kept. `exact` is filled because the call requires
    // somewhere to put it.
    XColor shown, exact;
    if (XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), name, &shown, &exact))
        return shown.pixel;
    return fallback;
}

// The state draw reads: the connection, the window, the GC and font, the precomputed layout and
// four allocated pixels.
struct MessageWindow {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    MessageLayout layout;
    unsigned long ink, paper, face, pressedFace;
};

// Repaints the text lines and then the button each time. Line i's baseline is textTop + i *
// lineHeight + ascent, so textTop 8, lineHeight 15 and ascent 11 give 19, 34 and 49.
void draw(const MessageWindow& w, const std::vector<std::string>& lines, bool pressed)
{
    Display* d = w.display;
    XClearWindow(d, w.window);
    XSetForeground(d, w.gc, w.ink);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int baseline = w.layout.textTop + static_cast<int>(i) * w.layout.lineHeight + w.font->ascent;
        XDrawString(d, w.window, w.gc, w.layout.textLeft, baseline, lines[i].data(), static_cast<int>(lines[i].size()));
    }
    const MessageBox& b = w.layout.button;
    XSetForeground(d, w.gc, pressed ? w.pressedFace : w.face);
    XFillRectangle(d, w.window, w.gc, b.x, b.y, b.width, b.height);
    XSetForeground(d, w.gc, w.ink);
    // XDrawRectangle's outline is one pixel larger than its size, so width - 1 and height - 1 keep
    // it on the filled box.
    XDrawRectangle(d, w.window, w.gc, b.x, b.y, b.width - 1, b.height - 1);
    const char label[] = "OK";
    const int labelWidth = XTextWidth(w.font, label, 2);
    XDrawString(d, w.window, w.gc, b.x + (b.width - labelWidth) / 2,
                b.y + (b.height - w.font->ascent - w.font->descent) / 2 + w.font->ascent, label, 2);
    XFlush(d);
}

// Makes, shows and runs the window until the player closes it; false if the font cannot be
// had. Holds nothing that needs a destructor: a lost server leaves it through longjmp.
bool runMessageWindow(Display* d, const char* latin1Title, const char* utf8Title, const std::vector<std::string>& lines)
{
    const int screen = DefaultScreen(d);
    MessageWindow w{};
    w.display = d;
    // Everything is drawn in the core "fixed" font. If the server lacks it, false reaches
    // showMessageWindow's caller as "not shown".
    w.font = XLoadQueryFont(d, "fixed");
    if (w.font == nullptr)
        return false;
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    // Each column is max_bounds.width wide, which fits a fixed-width font, and each line is ascent
    // + descent + 2 pixels tall.
    w.layout = messageLayout(static_cast<int>(lines.size()), static_cast<int>(longest), w.font->max_bounds.width,
                             w.font->ascent + w.font->descent + 2);
    w.ink = BlackPixel(d, screen);
    w.paper = WhitePixel(d, screen);
    // Both greys fall back to white, which makes the pressed and unpressed button look alike.
    w.face = namedColour(d, "gray85", w.paper);
    w.pressedFace = namedColour(d, "gray70", w.paper);
    // Centres the window on the whole X screen, and max(0, ...) keeps its top-left corner on
    // screen when it is larger. A 1920-pixel-wide screen and a 400-pixel window give x = (1920 -
    // 400) / 2 = 760.
    const int x = std::max(0, (DisplayWidth(d, screen) - w.layout.width) / 2);
    const int y = std::max(0, (DisplayHeight(d, screen) - w.layout.height) / 2);
    w.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, w.layout.width, w.layout.height, 0, w.ink, w.paper);
    XSelectInput(d, w.window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

    // WM_NAME holds the Latin-1 title, while _NET_WM_NAME carries the UTF-8 one for window
    // managers that read it.
    XStoreName(d, w.window, latin1Title);
    XChangeProperty(d, w.window, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title),
                    static_cast<int>(std::strlen(utf8Title)));
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w.window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    char resName[] = "kelvarine", resClass[] = "Kelvarine";
    XClassHint classHint{resName, resClass};
    XSetClassHint(d, w.window, &classHint);
    // Matching minimum, maximum and actual sizes make the window a fixed size.
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = x, size.y = y;
    size.width = size.min_width = size.max_width = w.layout.width;
    size.height = size.min_height = size.max_height = w.layout.height;
    XSetWMNormalHints(d, w.window, &size);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, w.window, &hints);
    // Registering WM_DELETE_WINDOW turns the window manager's close into a ClientMessage for the
    // loop below.
    Atom closeByWindowManager = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w.window, &closeByWindowManager, 1);

    w.gc = XCreateGC(d, w.window, 0, nullptr);
    XSetFont(d, w.gc, w.font->fid);
    XMapRaised(d, w.window);

    bool open = true, pressed = false;
    while (open) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
        case Expose:
            // draw repaints everything, so only the last Expose of a series needs to call it.
            if (event.xexpose.count == 0)
                draw(w, lines, pressed);
            break;
        case MapNotify:
            // Keys reach the message at once, also where the focus follows the pointer.
            XSetInputFocus(d, w.window, RevertToParent, CurrentTime);
            break;
        case KeyPress: {
            // Looks up the keysym at index 0, without Shift or other modifiers, so the checks
            // below match whatever modifiers are held.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            open = !(key == XK_Return || key == XK_KP_Enter || key == XK_Escape);
            break;
        }
        case ButtonPress:
            // The press only marks the button. The window closes on a release still inside it, so
            // sliding off the button and letting go keeps the window open.
            if (event.xbutton.button == Button1 && insideBox(w.layout.button, event.xbutton.x, event.xbutton.y)) {
                pressed = true;
                draw(w, lines, pressed);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && pressed) {
                open = !insideBox(w.layout.button, event.xbutton.x, event.xbutton.y);
                pressed = false;
                draw(w, lines, pressed);
            }
            break;
        case ClientMessage:
            open = !(static_cast<Atom>(event.xclient.data.l[0]) == closeByWindowManager);
            break;
        case DestroyNotify:
            open = false;
            break;
        default:
            break;
        }
    }
    // XSync makes sure the server has freed the GC and font and destroyed the window before the
    // caller closes the display.
    XFreeGC(d, w.gc);
    XFreeFont(d, w.font);
    XDestroyWindow(d, w.window);
    XSync(d, False);
    return true;
}

}  // namespace

// Returns false when no session bus address is found, the bus cannot be opened, Hello gets no
// answer, or Notify gets no id.
bool notifyDesktop(const std::string& summary, const std::string& body)
{
    const char* environmentAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime = runtimeDir != nullptr ? runtimeDir : "";
    struct stat socketStatus {};
    // The runtime directory's bus counts only if stat shows a socket there, not just any file of
    // that name.
    const bool runtimeBusIsSocket = !runtime.empty() &&
                                    stat((runtime + "/" + kRuntimeBusName).c_str(), &socketStatus) == 0 &&
                                    S_ISSOCK(socketStatus.st_mode);
    const std::string address =
        sessionBusAddress(environmentAddress != nullptr ? environmentAddress : "", runtime, runtimeBusIsSocket);
    // An empty address means no session bus could be found.
    if (address.empty())
        return false;

    // One deadline covers Hello, GetCapabilities and Notify together, so the exchange takes at
    // most 2500 ms. If Hello takes 2000 ms, the other two share the 500 ms left.
    const Clock::time_point deadline = Clock::now() + kBusPatience;
    DBusError error;
    dbus_error_init(&error);
    // A private connection is one this code may close itself; libdbus forbids closing shared ones.
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (bus == nullptr)
        return false;
    // Stops libdbus from ending the process when the bus connection drops.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // Registering by hand (Hello) keeps to the deadline; dbus_bus_register would wait 25 s on a hung bus.
    DBusMessage* welcome = callBus(
        bus, dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"), deadline);
    bool shown = false;
    if (welcome != nullptr) {
        dbus_message_unref(welcome);
        // D-Bus strings must be valid UTF-8, so both texts are repaired first. The body is escaped
        // only when the service reads markup, so a plain-text service shows it as written.
        const std::string text = repairedUtf8(body);
        shown =
            sendNotify(bus, repairedUtf8(summary), bodyIsMarkup(bus, deadline) ? markupEscaped(text) : text, deadline);
    }
    // A private connection needs both steps: close ends it, and unref drops this code's reference.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return shown;
}

// Returns false only when the display cannot be opened or the font is missing. A server lost while
// the window is up still counts as shown.
bool showMessageWindow(const std::string& displayName, const std::string& title, const std::string& text)
{
    const XErrorHandler previousErrorHandler = XSetErrorHandler(ignoreXError);
    const XIOErrorHandler previousLostHandler = XSetIOErrorHandler(leaveOnLostServer);
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    // Volatile because it is read after a possible longjmp. It starts true, so losing the server
    // mid-run returns true.
    volatile bool shown = display != nullptr;
    if (display != nullptr) {
        // The Latin-1 lines and both titles are built before setjmp, so their destructors run
        // normally when this block ends, whichever path is taken.
        const std::vector<std::string> lines = wrapLines(latin1ForCoreFont(text), kMessageColumns);
        const std::string latin1Title = latin1ForCoreFont(title);
        const std::string utf8Title = repairedUtf8(title);
        // setjmp returns 0 on the first pass and nonzero when leaveOnLostServer jumps back.
        if (setjmp(serverLost) == 0) {
            shown = runMessageWindow(display, latin1Title.c_str(), utf8Title.c_str(), lines);
            XCloseDisplay(display);
        } else {
            // Xlib cannot close a connection it has given up on; its socket at least goes.
            close(ConnectionNumber(display));
        }
    }
    // The previous handlers come back on every path, normal or longjmp.
    XSetIOErrorHandler(previousLostHandler);
    XSetErrorHandler(previousErrorHandler);
    return shown;
}
