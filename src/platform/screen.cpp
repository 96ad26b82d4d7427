// The screen's executor, one for every side: how the game takes the screen at start-up and what F1 does, decided by
// the screen rules and carried out through the side's steps (platform/screen_steps.h).
#include "platform/screen.h"

#include <GL/glut.h>

#include <vector>

#include "platform/keeper.h"
#include "platform/pointer_place.h"
#include "platform/screen_steps.h"

namespace {

// ---- Written by takeScreen, toggleFullScreen, screenLetGoWhileAway and screenTakeBackOnReturn ----
ScreenHold hold;         // how the screen is held now
int placeOnceLetGo = 0;  // 1 while the window manager lets go: the window is placed at the reshape (screenReshaped)
ScreenArea letGoPlace;   // where it goes then

// The monitor holding the game's window, or the whole window where none is known.
ScreenArea monitorOfWindow(const ScreenArea& window)
{
    const std::vector<ScreenMonitor> monitors = readScreenMonitors();
    const int at = monitorOf(monitors, window);
    return at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{0, 0, window.width, window.height};
}

ScreenState stateNow()
{
    const ScreenArea shown = {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                              glutGet(GLUT_WINDOW_HEIGHT)};
    return screenStateNow(hold.returnTo, hold.holdsVideoMode, hold.windowManagerFullScreen, shown,
                          monitorOfWindow(shown));
}

// Carries `plan` out, in its order, and says what the steps that can fail did.
StepsDone carryOut(const FullScreenPlan& plan)
{
    StepsDone done;
    placeOnceLetGo = 0;
    if (plan.releaseVideoMode) {
        done.desktopModeBack = releaseVideoMode();
        windowFromGameMode(plan.place);
    } else if (plan.leaveWindowManagerFullScreen) {
        if (leaveWindowManagerFullScreen()) {
            placeOnceLetGo = 1;
            letGoPlace = plan.place;
        } else {
            placeWindow(plan.place);
        }
    } else if (plan.placeWindow) {
        placeWindow(plan.place);
    }
    if (plan.takeVideoMode) {
        keeperBeforeModeSwitch();
        done.videoModeTaken = takeVideoMode();
    } else if (plan.askWindowManagerFullScreen) {
        askWindowManagerFullScreen(plan.place, true);
    } else if (plan.coverMonitor) {
        coverMonitor(plan.place);
    }
    return done;
}

// Carries out `plan`, made from `state`, and keeps what really happened: a take that failed
// becomes the window the game was, and the keeper hears of the desktop's mode only once it is back.
void carryOutAndKeep(const ScreenState& state, FullScreenPlan plan)
{
    StepsDone done = carryOut(plan);
    hold = holdAfter(hold, plan, done);
    if (plan.takeVideoMode && !done.videoModeTaken) {
        plan = afterFailedTake(state);
        done = carryOut(plan);
        hold = holdAfter(hold, plan, done);
    }
    keepScreenPlan(plan);
    if (tellKeeperModeIsBack(plan, done)) {
        keeperModeIsBack();
    }
}

}  // namespace

void takeScreen()
{
    DisplayFacts facts = readDisplayFacts();
    const std::vector<ScreenMonitor> monitors = readScreenMonitors();
    facts.monitors = static_cast<int>(monitors.size());
    int pointerX = 0, pointerY = 0;
    pointerOnScreen(&pointerX, &pointerY);
    const int at = monitorAt(monitors, pointerX, pointerY);
    const ScreenArea monitor = at >= 0 ? monitors[static_cast<size_t>(at)].area : ScreenArea{};

    hold.returnTo = screenTakeover(facts);
    switch (hold.returnTo) {
    case ScreenTakeover::kWindowManagerFullScreen:
        // A compositor puts the window on the output it chooses; an X window manager
        // covers the monitor the window is on.
        askWindowManagerFullScreen(monitor, !facts.xwayland && facts.monitors > 1);
        hold.windowManagerFullScreen = true;
        return;
    case ScreenTakeover::kCoverMonitor:
        coverMonitor(monitor);
        return;
    case ScreenTakeover::kGameMode:
        break;
    }
    keeperBeforeModeSwitch();
    if (enterGameMode() == 0) {
        // No such video mode: the game plays in its first window, and F1 takes full screen
        // another way. Whatever the attempt changed is put back, and the keeper told once it is.
        if (releaseVideoMode()) {
            keeperModeIsBack();
        }
        hold.returnTo = fullScreenWithoutGameMode(facts.windowManagerFullScreen);
        return;
    }
    hold.holdsVideoMode = true;
}

void toggleFullScreen()
{
    const ScreenState state = stateNow();
    carryOutAndKeep(state, fullScreenKey(state));
    glutPostRedisplay();
}

void screenReshaped()
{
    if (placeOnceLetGo == 1) {
        placeOnceLetGo = 0;
        placeWindow(letGoPlace);
    }
}

bool screenHoldsVideoMode()
{
    return hold.holdsVideoMode;
}

bool screenAwayFromGameMode()
{
    return hold.away;
}

void screenLetGoWhileAway()
{
    if (releaseVideoMode()) {
        keeperModeIsBack();
    }
    hold.holdsVideoMode = false;
    hold.away = true;
}

void screenTakeBackOnReturn()
{
    hold.away = false;
    keeperBeforeModeSwitch();
    if (takeVideoMode()) {
        hold.holdsVideoMode = true;
        return;
    }
    const ScreenState state = stateNow();
    carryOutAndKeep(state, afterFailedTake(state));
    glutPostRedisplay();
}
