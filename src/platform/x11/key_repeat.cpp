// A held key as repeated presses: X's detectable auto-repeat, and telling a repeat's release on servers without it.
#include "platform/key_repeat.h"

#include <GL/glut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <initializer_list>

// Set when the X server cannot deliver auto-repeat as presses alone: its
// repeats then come as release-and-press pairs while the key stays held.
// Written by useDetectableKeyRepeat.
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
