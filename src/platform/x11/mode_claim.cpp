// The claim on the display's video mode: a selection owned by a small unmapped window of the game's own.
#include "platform/x11/mode_claim.h"

#include <string>

namespace {

// ---- Written by claimVideoMode and releaseVideoModeClaim ----
Window claimWindow = None;  // the window that owns the claim while this game holds the video mode

Atom claimAtom(Display* display)
{
    const std::string name = "_KELVARINE_VIDEO_MODE_S" + std::to_string(DefaultScreen(display));
    return XInternAtom(display, name.c_str(), False);
}

}  // namespace

bool videoModeHeldElsewhere(Display* display)
{
    if (display == nullptr) {
        return false;
    }
    const Window owner = XGetSelectionOwner(display, claimAtom(display));
    return owner != None && owner != claimWindow;
}

bool claimVideoMode(Display* display)
{
    if (display == nullptr) {
        return false;
    }
    if (claimWindow != None) {
        return true;
    }
    const Atom atom = claimAtom(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    if (window == None) {
        return false;
    }
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, atom) == None;
    if (free) {
        XSetSelectionOwner(display, atom, window, CurrentTime);
    }
    const bool ours = free && XGetSelectionOwner(display, atom) == window;
    XUngrabServer(display);
    XSync(display, False);
    if (!ours) {
        XDestroyWindow(display, window);
        XFlush(display);
        return false;
    }
    claimWindow = window;
    return true;
}

void releaseVideoModeClaim(Display* display)
{
    if (display == nullptr || claimWindow == None) {
        return;
    }
    // Destroying the owner lets go of the selection too.
    XDestroyWindow(display, claimWindow);
    XFlush(display);
    claimWindow = None;
}
