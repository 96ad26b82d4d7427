// The verb cursor in windows of every size: its corner follows the pointer, and a
// window that changes size or place puts it back at the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <ios>

#include "support/pointer_start.h"
#include "world/pointer.h"
#include "world/window.h"

namespace {

// The start of a run in a 1024 x 768 window, and back there afterwards.
class PointerWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        support::resetPointer();
    }
    void TearDown() override
    {
        support::resetPointer();
    }
    // The square's corner in window pixels (rows from the top, as the pointer's).
    static double cornerX()
    {
        return double(cursor_x) * pointerWindowWidth;
    }
    static double cornerY()
    {
        return pointerWindowHeight - double(cursor_y) * pointerWindowHeight;
    }
};

// The start window keeps the two sensitivities to the last bit, so every sum of
// motions comes out as it always has.
TEST_F(PointerWindow, A1024x768WindowKeepsBothSensitivitiesExactly)
{
    EXPECT_FALSE(pointerWindowResized(1024, 768));
    EXPECT_EQ(pointerReanchor, 0);
    EXPECT_TRUE(pointerWindowResized(800, 600));
    EXPECT_TRUE(pointerWindowResized(1024, 768));
    EXPECT_EQ(pointerScaleX, mouse_sensitivity) << std::hexfloat << pointerScaleX;
    EXPECT_EQ(pointerScaleY, mouse_sensitivity_y) << std::hexfloat << pointerScaleY;
}

// In each window the corner lies where the pointer is, within the half percent it has
// at 1024 x 768, at the centre and out to the window's far corners; the old fixed
// scales put it 70 px off in the 800 x 600 window and could not reach the right and
// bottom of larger ones.
TEST_F(PointerWindow, TheCornerFollowsThePointerInWindowsOfEverySize)
{
    const struct {
        int width, height;
    } windows[] = {{800, 600}, {1280, 1024}, {1600, 900}, {1600, 1200}, {2400, 600}, {640, 1000}, {1024, 768}};
    for (const auto& w : windows) {
        support::resetPointer();
        pointerWindowResized(w.width, w.height);
        const struct {
            int x, y;
        } spots[] = {{w.width / 2, w.height / 2}, {0, w.height - 1}, {w.width - 1, 0}, {w.width / 5, w.height / 7}};
        for (const auto& s : spots) {
            movePointer(s.x, s.y);
            EXPECT_NEAR(cornerX(), s.x, 0.005 * w.width + 0.5) << w.width << "x" << w.height << " at " << s.x;
            EXPECT_NEAR(cornerY(), s.y, 0.005 * w.height + 0.5) << w.width << "x" << w.height << " at " << s.y;
        }
    }
}

// F1 turns a 1024 x 768 screen into an 800 x 600 window at (20, 20): the pointer's
// pixels now count from another corner and at another scale. The next motion puts the
// corner at the pointer instead of adding to where it was, and motion after that is
// relative again.
TEST_F(PointerWindow, AfterTheWindowChangesTheNextMotionPutsTheCornerAtThePointer)
{
    movePointer(900, 700);
    ASSERT_TRUE(pointerWindowResized(800, 600));
    movePointer(400, 300);
    EXPECT_NEAR(cornerX(), 400, 4.5);
    EXPECT_NEAR(cornerY(), 300, 3.5);
    EXPECT_EQ(pointerReanchor, 0);
    const float x = cursor_x, y = cursor_y;
    movePointer(500, 250);
    EXPECT_EQ(cursor_x, x + (500.0f - 400.0f) * pointerScaleX);
    EXPECT_EQ(cursor_y, y + (-pointerScaleY) * (250.0f - 300.0f));

    pointerWindowMoved();  // a window manager moved the window under the pointer
    movePointer(100, 500);
    EXPECT_NEAR(cornerX(), 100, 1.5);
    EXPECT_NEAR(cornerY(), 500, 1.5);
}

// Placing the corner at the pointer lands on the very floats the relative motion gives
// from the start values, so a first motion is the same either way.
TEST_F(PointerWindow, PlacingAtThePointerMatchesTheFirstMotionFromTheStartToTheBit)
{
    for (const auto& p : {std::pair{512, 384}, std::pair{3, 767}, std::pair{1023, 0}, std::pair{333, 111}}) {
        support::resetPointer();
        movePointer(p.first, p.second);
        const float relX = cursor_x, relY = cursor_y;
        support::resetPointer();
        pointerWindowMoved();
        movePointer(p.first, p.second);
        EXPECT_EQ(cursor_x, relX) << p.first;
        EXPECT_EQ(cursor_y, relY) << p.second;
    }
}

// While the pointer is outside, motion still moves nothing after a resize; the first
// motion inside puts the corner at the pointer, as re-entry always has.
TEST_F(PointerWindow, OutsideTheWindowTheSquareWaitsForTheFirstMotionInside)
{
    movePointer(200, 200);
    pointerCrossed(false);
    pointerWindowResized(1600, 900);
    const float x = cursor_x, y = cursor_y;
    movePointer(1200, 800);
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
    pointerCrossed(true);
    movePointer(1200, 800);
    EXPECT_NEAR(cornerX(), 1200, 8.5);
    EXPECT_NEAR(cornerY(), 800, 5.0);
}

// A minimised window reports no size; the square keeps the scale of the last real one.
TEST_F(PointerWindow, AWindowWithNoSizeChangesNothing)
{
    pointerWindowResized(800, 600);
    movePointer(10, 10);
    const float sx = pointerScaleX, sy = pointerScaleY;
    for (const auto& s : {std::pair{0, 0}, std::pair{800, 0}, std::pair{0, 600}}) {
        EXPECT_FALSE(pointerWindowResized(s.first, s.second));
        EXPECT_EQ(pointerScaleX, sx);
        EXPECT_EQ(pointerScaleY, sy);
        EXPECT_EQ(pointerReanchor, 0);
    }
}

// The picture and the pick share one aspect rule: the start window's is the very
// quotient 1024 / 768 of two floats; a window of no height counts as one pixel high.
TEST(ViewAspect, FollowsTheWindowAndTheStartWindowGivesTheSameNumberAsEver)
{
    EXPECT_EQ(viewAspect(kWindowWidth, kWindowHeight), static_cast<float>(1024) / static_cast<float>(768));
    EXPECT_EQ(viewAspect(1600, 900), 1600.0f / 900.0f);
    EXPECT_EQ(viewAspect(2400, 600), 4.0f);
    EXPECT_EQ(viewAspect(800, 0), 800.0f);
}

}  // namespace
