// The rules for a game window that the desktop covers, hides or takes the keyboard from.
#include "world/desktop.h"

WindowView windowView = WindowView::kShown;

bool gameMaySleep(WindowView view)
{
    return view == WindowView::kFullyCovered || view == WindowView::kHidden;
}

bool focusOutTakesKeyboard(FocusMode mode, FocusDetail detail)
{
    // A grab already active when the focus moves keeps the keys where it
    // holds them; a grab by someone else was reported when it began.
    if (mode == FocusMode::kWhileGrabbed) {
        return false;
    }
    return detail != FocusDetail::kInferior;
}

bool heldKeysCountAsReleased(WindowView view)
{
    return view == WindowView::kHidden;
}
