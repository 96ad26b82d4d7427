// When the desktop's news about the game's window releases held keys or lets the game sleep.
#include <gtest/gtest.h>

#include "world/desktop.h"

namespace {

// The four views used here split in two: kShown and kPartlyCovered keep the game awake, while
// kFullyCovered and kHidden let it sleep.
TEST(DesktopRules, TheGameSleepsOnlyWhileNoFrameCanBeSeen)
{
    EXPECT_FALSE(gameMaySleep(WindowView::kShown));
    EXPECT_FALSE(gameMaySleep(WindowView::kPartlyCovered)) << "a partly covered window still shows its frames";
    EXPECT_TRUE(gameMaySleep(WindowView::kFullyCovered));
    EXPECT_TRUE(gameMaySleep(WindowView::kHidden));
}

// Two separate rules are checked: which X focus-out events take the keyboard from the game, and
// which window views make held keys count as released.
TEST(DesktopRules, HeldKeysCountAsReleasedOnceTheKeyboardCannotReachTheGame)
{
    // Focus-outs as X reports them on the game's window.
    const struct {
        FocusMode mode;
        FocusDetail detail;
        // The answer focusOutTakesKeyboard is expected to give for this mode and detail; what is
        // printed beside a failing row so it can be found.
        bool taken;
        const char* what;
    } outs[] = {
        {FocusMode::kNormal, FocusDetail::kNonlinear, true, "another application's window was activated"},
        {FocusMode::kNormal, FocusDetail::kAncestor, true, "the focus went to the root or the frame"},
        {FocusMode::kNormal, FocusDetail::kPointer, true, "the focus left the root while the pointer was inside"},
        {FocusMode::kNormal, FocusDetail::kNonlinearVirtual, true, "the focus left from a window inside"},
        {FocusMode::kGrab, FocusDetail::kAncestor, true, "the window manager grabbed the keyboard (menu, Alt-Tab)"},
        {FocusMode::kGrab, FocusDetail::kNonlinear, true, "another client grabbed the keyboard"},
        {FocusMode::kUngrab, FocusDetail::kNonlinear, true, "the game's own grab ended"},
        {FocusMode::kNormal, FocusDetail::kInferior, false, "the focus moved into a window inside the game's"},
        {FocusMode::kWhileGrabbed, FocusDetail::kNonlinear, false, "a grab holds the keys while the focus moves"},
    };
    // EXPECT_EQ rather than ASSERT lets every row run, so one wrong answer does not hide the
    // others.
    for (const auto& o : outs) {
        EXPECT_EQ(o.taken, focusOutTakesKeyboard(o.mode, o.detail)) << o.what;
    }

    // Of the four views, only a hidden window counts held keys as released.
    EXPECT_TRUE(heldKeysCountAsReleased(WindowView::kHidden));
    // A covered window keeps the focus it has and hears the release.
    EXPECT_FALSE(heldKeysCountAsReleased(WindowView::kFullyCovered));
    EXPECT_FALSE(heldKeysCountAsReleased(WindowView::kPartlyCovered));
    EXPECT_FALSE(heldKeysCountAsReleased(WindowView::kShown));
}

}  // namespace
