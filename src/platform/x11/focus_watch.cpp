// The keyboard focus watch: focus-outs counted as Xlib reads them, told once GLUT has handled what came before.
#include "platform/focus_watch.h"

#include <GL/glx.h>
#include <X11/Xlibint.h>

#include "world/desktop.h"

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

// ---- Written by watchKeyboardFocus ----
Window focusWindow = None;  // the game's window, whose focus changes are watched
// Xlib's own conversion of a focus-out from the wire, which the watcher wraps.
Bool (*convertFocusOut)(Display*, XEvent*, xEvent*) = nullptr;

// ---- Written by noteFocusOut (counts up) and keyboardLeftSinceLastAsked (down to what is still queued) ----
// Focus-outs that took the keyboard which Xlib has read and GLUT may not yet have handled.
int lossesRead = 0;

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
