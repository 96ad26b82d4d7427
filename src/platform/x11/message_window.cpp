// A start-up failure in a small X window of its own, with an OK button: where no notification service answers.
#include "platform/x11/message_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/x11/display_layout.h"
#include "platform/x11/notice_rules.h"

namespace {

// Where a lost X server sends the message window, instead of Xlib's exit(). Written by showMessageWindow's setjmp.
std::jmp_buf serverLost;

// Returns 0 so that a protocol error, such as a rejected colour or property request, is dropped.
// Xlib's default handler would print it and end the process.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib calls this when the connection breaks and ends the process if the handler returns. Jumping
// to the setjmp in showMessageWindow means it never returns.
int leaveOnLostServer(Display*)
{
    std::longjmp(serverLost, 1);
}

// Colour by name in the default colour map, `fallback` if it cannot be had.
unsigned long namedColour(Display* display, const char* name, unsigned long fallback)
{
    // The call fills both XColor values, but only `shown`, the pixel actually allocated, is used.
    XColor shown, exact;
    if (XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), name, &shown, &exact))
        return shown.pixel;
    return fallback;
}

struct PointerPlace {
    int x = 0, y = 0;
};

// Where the pointer is on the screen; (-1, -1), which is on no monitor, when the server does not say.
PointerPlace pointerPlace(Display* d)
{
    // XQueryPointer is false when the pointer is on another screen than this root window. That
    // case gives (-1, -1), so placement falls back to the primary monitor.
    Window root = 0, child = 0;
    int x = 0, y = 0, inWindowX = 0, inWindowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &inWindowX, &inWindowY, &buttons))
        return {-1, -1};
    return {x, y};
}

// Everything draw needs. The layout is worked out once from the font and the line count, and the
// colours are pixels allocated before the window is made.
struct MessageWindow {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    MessageLayout layout;
    unsigned long ink, paper, face, pressedFace;
};

// Repaints the whole window on each call. The text comes first, with line i's baseline at textTop
// + i * lineHeight + ascent, so textTop 10, lineHeight 15 and ascent 11 give baselines 21, 36 and
// 51. The button follows, filled with face or pressedFace and outlined in ink.
void draw(const MessageWindow& w, const std::vector<std::string>& lines, bool pressed)
{
    Display* d = w.display;
    XClearWindow(d, w.window);
    XSetForeground(d, w.gc, w.ink);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int baseline = w.layout.textTop + static_cast<int>(i) * w.layout.lineHeight + w.font->ascent;
        XDrawString(d, w.window, w.gc, w.layout.textLeft, baseline, lines[i].data(), static_cast<int>(lines[i].size()));
    }
    const WindowBox& b = w.layout.button;
    XSetForeground(d, w.gc, pressed ? w.pressedFace : w.face);
    XFillRectangle(d, w.window, w.gc, b.x, b.y, b.width, b.height);
    XSetForeground(d, w.gc, w.ink);
    // XDrawRectangle covers width + 1 by height + 1 pixels, so the outline uses width - 1 and
    // height - 1 to stay inside the filled box.
    XDrawRectangle(d, w.window, w.gc, b.x, b.y, b.width - 1, b.height - 1);
    const char label[] = "OK";
    const int labelWidth = XTextWidth(w.font, label, 2);
    // Centres the label's height in the button. With height 24, ascent 11 and descent 2, the
    // 13-pixel text starts (24 - 13) / 2 = 5 below b.y, so its baseline is at b.y + 16.
    XDrawString(d, w.window, w.gc, b.x + (b.width - labelWidth) / 2,
                b.y + (b.height - w.font->ascent - w.font->descent) / 2 + w.font->ascent, label, 2);
    XFlush(d);
}

// Makes, shows and runs the window until the player closes it; false if the font cannot be
// had. Holds nothing that needs a destructor: a lost server leaves it through longjmp.
bool runMessageWindow(Display* d, const char* latin1Title, const char* utf8Title, const std::vector<std::string>& lines)
{
    const int screen = DefaultScreen(d);
    const PointerPlace pointer = pointerPlace(d);
    MessageWindow w{};
    w.display = d;
    // Without the core "fixed" font nothing can be drawn. The false result reaches
    // showMessageWindow as "not shown".
    w.font = XLoadQueryFont(d, "fixed");
    if (w.font == nullptr)
        return false;
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    // max_bounds.width serves as the width of every column, which holds for a fixed-width font.
    // The line height of ascent + descent + 2 leaves two pixels between lines.
    w.layout = messageLayout(static_cast<int>(lines.size()), static_cast<int>(longest), w.font->max_bounds.width,
                             w.font->ascent + w.font->descent + 2);
    w.ink = BlackPixel(d, screen);
    w.paper = WhitePixel(d, screen);
    // If the colour map cannot give a grey, the button falls back to white, and then it looks the
    // same pressed and unpressed.
    w.face = namedColour(d, "gray85", w.paper);
    w.pressedFace = namedColour(d, "gray70", w.paper);
    // The pointer was read before the window existed. Together with the monitors it picks the
    // monitor to centre on.
    const ScreenArea place = messageWindowPlace(w.layout, readMonitors(d), pointer.x, pointer.y);
    const int x = place.x, y = place.y;
    w.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, w.layout.width, w.layout.height, 0, w.ink, w.paper);
    XSelectInput(d, w.window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);

    // WM_NAME takes the Latin-1 form. _NET_WM_NAME carries the UTF-8 title for window managers
    // that read it.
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
    // Equal minimum, maximum and actual sizes keep the window from being resized. PPosition asks
    // for the x and y chosen above.
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = x, size.y = y;
    size.width = size.min_width = size.max_width = w.layout.width;
    size.height = size.min_height = size.max_height = w.layout.height;
    XSetWMNormalHints(d, w.window, &size);
    // InputHint with input True asks the window manager to give the window keyboard focus.
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(d, w.window, &hints);
    // With WM_DELETE_WINDOW registered, the window manager's close arrives as the ClientMessage
    // handled below instead of destroying the window.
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
            // Only the last Expose of a series redraws, because draw repaints the whole window
            // anyway.
            if (event.xexpose.count == 0)
                draw(w, lines, pressed);
            break;
        case MapNotify:
            // Keys reach the message at once, also where the focus follows the pointer.
            XSetInputFocus(d, w.window, RevertToParent, CurrentTime);
            break;
        case KeyPress: {
            // Index 0 is the keysym without modifiers, so Return, keypad Enter and Escape close
            // the window whatever else is held.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            open = !(key == XK_Return || key == XK_KP_Enter || key == XK_Escape);
            break;
        }
        case ButtonPress:
            // A press on the button only shows it pressed. The release below closes the window
            // only if the pointer is still inside, so dragging off the button cancels.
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
            // A ClientMessage carrying anything other than the delete atom leaves the window open.
            open = !(static_cast<Atom>(event.xclient.data.l[0]) == closeByWindowManager);
            break;
        case DestroyNotify:
            open = false;
            break;
        default:
            break;
        }
    }
    // XSync waits until the server has handled the frees and the destroy before the display is
    // closed.
    XFreeGC(d, w.gc);
    XFreeFont(d, w.font);
    XDestroyWindow(d, w.window);
    XSync(d, False);
    return true;
}

}  // namespace

bool showMessageWindow(const std::string& displayName, const std::string& title, const std::string& text)
{
    // The handlers are installed before XOpenDisplay and restored on both the normal path and the
    // longjmp path.
    const XErrorHandler previousErrorHandler = XSetErrorHandler(ignoreXError);
    const XIOErrorHandler previousLostHandler = XSetIOErrorHandler(leaveOnLostServer);
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    // Volatile because it may be read after a longjmp back to the setjmp below. It starts true, so
    // a server lost mid-run still returns true, since the text was up.
    volatile bool shown = display != nullptr;
    if (display != nullptr) {
        // The wrapped Latin-1 lines and both titles are built before setjmp. Their destructors
        // therefore run normally when this block ends, even after a longjmp.
        const std::vector<std::string> lines = wrapLines(latin1ForCoreFont(text), kMessageColumns);
        const std::string latin1Title = latin1ForCoreFont(title);
        const std::string utf8Title = repairedUtf8(title);
        if (setjmp(serverLost) == 0) {
            shown = runMessageWindow(display, latin1Title.c_str(), utf8Title.c_str(), lines);
            // Reached only when runMessageWindow returned; after a longjmp the connection cannot
            // be closed through Xlib.
            XCloseDisplay(display);
        } else {
            // Xlib cannot close a connection it has given up on; its socket at least goes.
            close(ConnectionNumber(display));
        }
    }
    XSetIOErrorHandler(previousLostHandler);
    XSetErrorHandler(previousErrorHandler);
    return shown;
}
