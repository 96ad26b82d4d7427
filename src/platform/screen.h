// Full screen: GLUT game mode on a display with one monitor, the window manager's or the game's own full screen on
// one monitor elsewhere, and F1 between full screen and a window (platform/screen.cpp, over each side's steps).
#pragma once

#include "platform/screen_rules.h"

// Right after the game's window is made: takes the whole screen the way
// screenTakeover says, on the monitor the player is at. Before game mode switches
// the video mode, the keeper is told, so it puts the desktop back should the game end
// abruptly. When game mode succeeds, the game's first window is hidden, so it never
// shows behind or around the game-mode window nor takes its input.
void takeScreen();

// F1: leaves full screen for the saved window (800x600 at (20, 20) from the corner of
// the monitor the game is on), or goes back to the full screen the game started with,
// on the monitor the window is on. In game mode the desktop's own video mode comes
// back and the pointer and keys are let go while the game is a window; a window the
// window manager holds in full screen is let go first and placed once it has. A video
// mode that cannot be taken again leaves the game the window it was.
void toggleFullScreen();
// The game's window changed size (from reshape): a window just let go of full
// screen now gets the saved place and size.
void screenReshaped();
