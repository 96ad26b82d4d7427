// Full screen: GLUT game mode where the desktop can take it, a game-mode
// window that covers exactly the video mode the monitor shows, and F1.
#pragma once

// Whether GLUT game mode may be asked for on this display. Not under weston's
// Xwayland window manager, which aborts (taking the player's whole desktop
// with it) on the full-screen request freeglut makes for its game-mode window.
bool gameModeIsSafe();

// Whether the game draws in GLUT's game-mode window.
bool inGameMode();

// Right after glutEnterGameMode: gives the game-mode window the size of the
// video mode. freeglut makes it as large as the desktop, and the monitor shows
// only its top-left part when the desktop is larger than the mode. Does
// nothing outside game mode.
void fitGameModeWindow();

// While the game runs (F1): moves and resizes the game-mode window, which no
// window manager looks after. There freeglut's own window calls put the
// window's first size back, so the X server is asked directly.
void placeGameModeWindow(int x, int y, int width, int height);

// While the game runs (F1): the game-mode window over the whole video mode
// again. Does nothing outside game mode.
void fillGameMode();

// F1: leaves full screen for the saved window (800x600 at (20, 20) at first),
// or goes back to full screen, saving the window's place and size first. In
// game mode the game-mode window itself is moved and resized.
void toggleFullScreen();
