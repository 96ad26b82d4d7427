// The screen's steps in a browser tab: the page is the game's one monitor, and game mode the browser's full screen,
// which a page may have only from a key press or a click.
#include "platform/screen_steps.h"

#include "platform/web/page.h"

DisplayFacts readDisplayFacts()
{
    // A page is no X desktop: no window manager to ask, and the browser's own full screen is
    // what game mode gives elsewhere.
    return DisplayFacts{};
}

std::vector<ScreenMonitor> readScreenMonitors()
{
    // The page is the game's screen, one monitor of its size.
    int width = 0, height = 0;
    pageSize(&width, &height);
    return {{{0, 0, width, height}, true}};
}

int enterGameMode()
{
    // The game takes the whole screen as it starts, where the browser lets it: at the player's
    // first click or key (the page's "click to play"), the earliest a page may ask.
    askPageFullScreen(true);
    return 1;
}

bool takeVideoMode()
{
    return askPageFullScreen(true);
}

bool releaseVideoMode()
{
    askPageFullScreen(false);
    return true;  // no video mode was ever switched: the desktop is as it was
}

// The page is the window: the browser, not the page, places and sizes it.
void windowFromGameMode(const ScreenArea&) {}
void placeWindow(const ScreenArea&) {}
void coverMonitor(const ScreenArea&) {}

void askWindowManagerFullScreen(const ScreenArea&, bool)
{
    askPageFullScreen(true);
}

bool leaveWindowManagerFullScreen()
{
    askPageFullScreen(false);
    return false;
}
