// The screen in a browser tab: the page's canvas is the game's screen, and F1 the browser's full screen.
#include "platform/screen.h"

#include "platform/web/page.h"

void takeScreen()
{
    // The canvas already fills the page; a page may ask for the browser's full screen only from a
    // key press or a click, which F1 is.
}

bool inGameMode()
{
    return false;
}

void toggleFullScreen()
{
    const bool leave = pageFullScreen();
    FullScreenPlan plan;
    plan.fullscreen = leave ? 0 : 1;
    keepScreenPlan(plan);
    askPageFullScreen(!leave);
}

void screenReshaped() {}
