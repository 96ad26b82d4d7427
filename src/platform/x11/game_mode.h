// GLUT game mode's window while the game runs: sized to the video mode, let go as an ordinary window with the
// desktop's own mode back (F1), and given the video mode and its grabs again (F1 again).
#pragma once

#include "platform/screen_rules.h"
#include "platform/x11/layout_rules.h"

// Right after glutEnterGameMode succeeded: gives the game-mode window the size of the
// video mode (freeglut makes it as large as the desktop, and the monitor shows only
// its top-left part when the desktop is larger than the mode), names it for the window
// managers that will show it after F1, and remembers the game's video mode. `desktop`
// is the layout the mode was switched away from.
void gameModeEntered(const DisplayLayout& desktop);

// The desktop's own video mode back, the pointer and keys let go, and the game-mode
// window made an ordinary window at `place`, which the window manager (if any) frames.
void releaseVideoMode(const ScreenArea& place);

// The game-mode window over the whole video mode again, with its grabs, as game mode
// first made it. The desktop's layout is read again first and handed to the keeper.
void takeVideoMode();
