// Full screen: GLUT game mode where the desktop can take it, a game-mode
// window that covers exactly the video mode the monitor shows, and F1.
#pragma once

#include <string>

// How the game takes the whole screen.
enum class ScreenTakeover {
    kGameMode,                // GLUT game mode: the X server switches the video mode
    kWindowManagerFullScreen  // the game's own window, made full screen by the window manager
};

// Game mode only where the X server really switches the video mode for it. Not
// on Xwayland: there the switch is only emulated and each compositor shows the
// game-mode window its own way (in a corner, stretched, under the game's other
// window), and weston's window manager aborts on the full-screen request freeglut
// makes for it. There the window manager's full screen gives the output's own size.
ScreenTakeover screenTakeover(bool xwayland, const std::string& windowManager);

// Right after the game's window is made: takes the whole screen the way
// screenTakeover says. When game mode succeeds, the game's first window is hidden,
// so it never shows behind or around the game-mode window nor takes its input.
void takeScreen();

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
