// What the desktop says about the game's window (how much of it shows, where the keyboard went) and what follows.
#pragma once

// How much of the game's window the desktop shows, as GLUT's window status tells it.
enum class WindowView { kShown, kPartlyCovered, kFullyCovered, kHidden };

// Why the X server moved the keyboard focus: a plain change, the start or end
// of a keyboard grab, or a change while the keyboard is grabbed (X's own
// numbering of a focus event's mode).
enum class FocusMode { kNormal, kGrab, kUngrab, kWhileGrabbed };
// Where the focus went relative to the window that reports it (X's own
// numbering of a focus event's detail).
enum class FocusDetail {
    kAncestor,
    kVirtual,
    kInferior,
    kNonlinear,
    kNonlinearVirtual,
    kPointer,
    kPointerRoot,
    kNone,
};

// ---- Written by the window status callback (input/desktop.cpp) ----
extern WindowView windowView;  // what the desktop last said; kShown until it says anything

// Whether the game may sleep until the desktop next sends it something: only
// while no frame of it can be seen, since GLUT draws nothing then anyway.
bool gameMaySleep(WindowView view);
// Whether a focus-out on the game's window takes the keyboard away, so that a
// walking key held down counts as released: true when the focus went to
// another window or another client grabbed the keyboard; false when it only
// moved into a window inside the game's, or moved while a grab (the game's own
// in game mode) still holds the keys.
bool focusOutTakesKeyboard(FocusMode mode, FocusDetail detail);
// Whether the window's becoming `view` makes a held walking key count as
// released: a hidden window hears no release.
bool heldKeysCountAsReleased(WindowView view);
