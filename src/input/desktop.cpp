// The desktop's news about the game's window, handed to the rules in world/desktop.
#include "input/desktop.h"

#include <GL/glut.h>

#include "input/noncharacter_keys.h"
#include "platform/focus_watch.h"
#include "world/desktop.h"

void WindowStatusFunc(int state)
{
    // Any state other than the three named ones, GLUT_VISIBLE included, counts as fully shown.
    switch (state) {
    case GLUT_HIDDEN:
        windowView = WindowView::kHidden;
        break;
    case GLUT_FULLY_COVERED:
        windowView = WindowView::kFullyCovered;
        break;
    case GLUT_PARTIALLY_RETAINED:
        windowView = WindowView::kPartlyCovered;
        break;
    default:
        windowView = WindowView::kShown;
        break;
    }
    // Whether this view drops held keys is decided in world/desktop; footsteps then stop as if the
    // walking key had been released.
    if (heldKeysCountAsReleased(windowView)) {
        walkingKeysLost();
    }
}

void checkKeyboardFocus()
{
    if (keyboardLeftSinceLastAsked()) {
        walkingKeysLost();
    }
}
