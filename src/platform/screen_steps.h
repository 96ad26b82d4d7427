// The steps the screen executor (platform/screen.cpp) carries its plans out with: each side of the platform layer
// implements them in its own folder, and the executor offers its state to a side's own watches.
#pragma once

#include <vector>

#include "platform/screen_rules.h"

// ---- Each side implements these (platform/x11/screen_steps.cpp, platform/windows/screen_steps.cpp) ----

// What the takeover decision reads off the desktop, all but `monitors`, which the executor counts.
DisplayFacts readDisplayFacts();
// The active monitors, the whole screen as one where the system lists none; empty without a display.
std::vector<ScreenMonitor> readScreenMonitors();
// (The pointer is read with pointerOnScreen, platform/pointer_place.h.)

// Enters GLUT game mode in the side's own mode string, with the side's set-up of the game-mode
// window (its title, its size, its watches). The keeper has been told first. Returns the
// game-mode window's GLUT id, or 0 when game mode does not hold the screen.
int enterGameMode();
// F1 back into game mode: the game's video mode switched again, game mode's window over all of it
// with the pointer and keys held. The keeper has been told first. True only when the switch and the
// grabs happened; false may leave part of it taken (releaseVideoMode lets it go).
bool takeVideoMode();
// The pointer and keys let go and the desktop's own video mode put back. True only once a fresh
// read shows the desktop as it was before the game's switch; an error on the way is a failure,
// never the end of the game.
bool releaseVideoMode();
// Game mode's window made an ordinary window at `place`, which the window manager (if any) frames.
void windowFromGameMode(const ScreenArea& place);

// Asks the window manager to make the window full screen, on `monitor` (moved there first when `moveFirst`).
void askWindowManagerFullScreen(const ScreenArea& monitor, bool moveFirst);
// Asks the window manager to let go of the window's full screen. True when the window's place
// must wait for the reshape that follows (some window managers answer a place asked together
// with leaving with the full screen's size); false when it may be placed at once.
bool leaveWindowManagerFullScreen();
// Puts the window over `monitor` exactly, where no window manager does it.
void coverMonitor(const ScreenArea& monitor);
// Gives the window `place`: its inside's size, its corner where the system puts it.
void placeWindow(const ScreenArea& place);

// ---- The executor offers these to a side's own watches ----

// Whether game mode's video mode is held now, and whether it was let go while another program is active.
bool screenHoldsVideoMode();
bool screenAwayFromGameMode();
// Another program is active (Windows' Alt-Tab): the desktop's own mode back while the player is elsewhere.
void screenLetGoWhileAway();
// The game is active again: game mode's video mode taken again; failing that, the game becomes its saved window.
void screenTakeBackOnReturn();
