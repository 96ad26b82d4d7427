// How the game takes the screen and what F1 does: pure rules over the monitors, the window and the world's F1
// variables, with no X11 or GLUT (platform/screen.cpp carries them out over each side's steps).
#pragma once

#include <string>
#include <vector>

// A rectangle of the X screen, in pixels from the root window's top-left corner.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// One monitor as the X server lays it out.
struct ScreenMonitor {
    ScreenArea area;
    bool primary = false;
};

// How the game takes the whole screen.
enum class ScreenTakeover {
    kGameMode,                 // GLUT game mode: the X server switches the video mode of the one monitor
    kWindowManagerFullScreen,  // the game's own window, made full screen by the window manager
    kCoverMonitor,             // the game's own window, placed over its monitor by the game itself
};

// Game mode only where the X server really switches the video mode for it. Not
// on Xwayland: there the switch is only emulated and each compositor shows the
// game-mode window its own way (in a corner, stretched, under the game's other
// window), and weston's window manager aborts on the full-screen request freeglut
// makes for it. There the window manager's full screen gives the output's own size.
ScreenTakeover screenTakeover(bool xwayland, const std::string& windowManager);

// What the start-up decision reads off the X server.
struct DisplayFacts {
    bool xwayland = false;                 // a Wayland compositor's X server
    std::string windowManager;             // the name the running window manager announces, "" for none
    bool windowManagerFullScreen = false;  // that window manager makes windows full screen on request (EWMH)
    int monitors = 1;                      // active monitors
};

// As above, and with more than one monitor never game mode: a real driver switches
// every monitor to the game's mode at (0, 0) and leaves the layout broken. The game
// then covers one monitor at its own size, through the window manager where one
// takes such requests and by itself where none does.
ScreenTakeover screenTakeover(const DisplayFacts& display);

// The way F1 returns to full screen when game mode was tried and failed (no such
// video mode): the window manager's full screen, or covering the monitor by itself.
ScreenTakeover fullScreenWithoutGameMode(bool windowManagerFullScreen);

// The monitor the player is at: the one under the pointer at (x, y), else the
// primary one, else the first. -1 when there is none.
int monitorAt(const std::vector<ScreenMonitor>& monitors, int x, int y);
// The monitor a window is on: the one that holds its centre, else the one it
// overlaps most, else the primary one, else the first. -1 when there is none.
int monitorOf(const std::vector<ScreenMonitor>& monitors, const ScreenArea& window);

// Where F1 finds the game.
struct ScreenState {
    int fullscreen = 1;  // the world's flag: 1 full screen (or the start window), 0 windowed
    ScreenTakeover returnTo = ScreenTakeover::kGameMode;  // how F1 takes full screen again
    bool holdsVideoMode = false;                          // game mode's video mode is switched and its grabs held
    bool windowManagerFullScreen = false;                 // the window manager holds the window full screen
    ScreenArea window;                                    // the game's window now
    ScreenArea monitor;                                   // the monitor the game is on
    int window_xpos = 20, window_ypos = 20;               // the windowed place, from the monitor's top-left corner
    int window_xsize = 800, window_ysize = 600;           // the windowed size
};

// What F1 does, in this order, and the world's F1 variables afterwards.
struct FullScreenPlan {
    int fullscreen = 1;
    int window_xpos = 20, window_ypos = 20, window_xsize = 800, window_ysize = 600;
    bool releaseVideoMode = false;              // switch the desktop's own mode back and let the pointer and keys go
    bool leaveWindowManagerFullScreen = false;  // ask the window manager to let go of the window
    bool placeWindow = false;    // give the window `place` (once the window manager has let go, if asked to)
    bool takeVideoMode = false;  // game mode's video mode and grabs again, over `place`
    bool askWindowManagerFullScreen = false;  // ask the window manager to make the window cover `place`
    bool coverMonitor = false;                // put the window over `place`, the monitor, exactly
    ScreenArea place;
};

// F1: from full screen to the saved window, at its place on the monitor the game is
// on; from a window back to the full screen the game started with, on the monitor
// the window is on, saving the window's place (from that monitor's corner) and size.
FullScreenPlan fullScreenKey(const ScreenState& state);

// Where F1 finds the game: the world's F1 variables (world/window.h) with how the platform
// holds the screen now, `window` and the `monitor` it is on.
ScreenState screenStateNow(ScreenTakeover returnTo, bool holdsVideoMode, bool windowManagerFullScreen,
                           const ScreenArea& window, const ScreenArea& monitor);
// The plan's F1 variables written to the world, as the platform carries the plan out.
void keepScreenPlan(const FullScreenPlan& plan);

// How the platform holds the screen between two F1s, as the executor (platform/screen.cpp) keeps it.
struct ScreenHold {
    ScreenTakeover returnTo = ScreenTakeover::kGameMode;  // how F1 takes full screen again
    bool holdsVideoMode = false;                          // game mode's video mode is switched and its grabs held
    bool windowManagerFullScreen = false;  // the window manager was asked for full screen and not yet to let go
    bool away = false;                     // game mode let go of its video mode while another program is active
};

// What the steps of a plan really did: a video mode's switch, its grabs and the desktop's
// mode put back can each fail.
struct StepsDone {
    bool videoModeTaken = false;   // the plan's takeVideoMode: the game's mode switched and its grabs held
    bool desktopModeBack = false;  // a release: a fresh read shows the desktop as it was before the switch
};

// The hold once `plan`, made from `before`, was carried out and did `done`: game mode's video
// mode counts as held only where the take happened, and no longer once a release was made,
// whether or not the desktop's mode came back.
ScreenHold holdAfter(const ScreenHold& before, const FullScreenPlan& plan, const StepsDone& done);

// F1 asked for game mode's video mode and did not get it (the mode is gone, the server refused or
// erred, the grabs failed): what gives the game back a window and lets go of whatever part of game
// mode was taken. The window stays where it was when the game was a window (the world's F1
// variables as they were, so the next F1 asks again); from full screen (the player came back to
// the game) it is the saved window on the monitor the game is on.
FullScreenPlan afterFailedTake(const ScreenState& state);

// Whether the keeper is told the desktop's mode is back: only after a release whose fresh read
// showed it. Otherwise the keeper keeps what it was given and puts it back at the end.
bool tellKeeperModeIsBack(const FullScreenPlan& plan, const StepsDone& done);
