// The verb cursor's motion and the pointer's entry, driven through the pointer callbacks.
#include <gtest/gtest.h>

#include <ios>

#include "input/pointer.h"
#include "support/capture_stdout.h"
#include "support/pointer_start.h"
#include "world/pointer.h"

namespace {

class CursorMotion : public ::testing::Test {
  protected:
    void SetUp() override
    {
        support::resetPointer();
    }
};

TEST_F(CursorMotion, FirstEventAtTheCentreFollowsThePointer)
{
    PassiveMouseFunc(512, 384);
    EXPECT_NEAR(cursor_x, 0.502f, 0.0005f);
    EXPECT_NEAR(cursor_y, 0.499f, 0.0005f);
    EXPECT_EQ(mouse_x, 512);
    EXPECT_EQ(mouse_y, 384);
}

TEST_F(CursorMotion, RelativeMovesScaleByTheTwoSensitivities)
{
    PassiveMouseFunc(512, 384);
    const float x0 = cursor_x, y0 = cursor_y;
    PassiveMouseFunc(612, 384);
    EXPECT_NEAR(cursor_x - x0, 0.098f, 0.0001f);
    EXPECT_EQ(cursor_y, y0);
    PassiveMouseFunc(612, 484);
    EXPECT_NEAR(cursor_y - y0, -0.13f, 0.0001f);

    const float x1 = cursor_x, y1 = cursor_y;
    PassiveMouseFunc(612, 484);  // same place: only the raw position is stored
    EXPECT_EQ(cursor_x, x1);
    EXPECT_EQ(cursor_y, y1);
}

// One pixel from the start position moves the square by exactly one step of that
// axis: 0.0009799849 (0x1.00e5acp-10) across and 0.0013 up, to the last bit.
TEST_F(CursorMotion, OnePixelMovesTheSquareByExactlyOneStep)
{
    const struct {
        int x, y;
        float cursorX, cursorY;
    } moves[] = {
        {1, 768, 0x1.00e5acp-10f, 0.0f},     // right
        {1, 767, 0x1.00e5acp-10f, 0.0013f},  // up
        {0, 767, 0.0f, 0.0013f},             // back left
    };
    for (const auto& m : moves) {
        PassiveMouseFunc(m.x, m.y);
        EXPECT_EQ(cursor_x, m.cursorX) << "at " << m.x << "," << m.y << ": " << std::hexfloat << cursor_x;
        EXPECT_EQ(cursor_y, m.cursorY) << "at " << m.x << "," << m.y << ": " << std::hexfloat << cursor_y;
    }
}

TEST_F(CursorMotion, OutsideTheWindowOnlyTheRawPositionIsKept)
{
    PassiveMouseFunc(100, 700);
    {
        CoutCapture out;
        EntryFunc(0);
        EXPECT_EQ(out.take(), "Mouse left: 0\n");
    }
    const float x = cursor_x, y = cursor_y;
    PassiveMouseFunc(900, 100);
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
    EXPECT_EQ(mouse_x, 900);
    EXPECT_EQ(old_x, 100.0f);
    EXPECT_EQ(old_y, 700.0f);
    {
        CoutCapture out;
        EntryFunc(1);
        EXPECT_EQ(out.take(), "Mouse entered: 1\n");
    }
    // Back inside, the first event jumps the whole way from the exit point.
    PassiveMouseFunc(900, 100);
    EXPECT_NEAR(cursor_x, 900 * mouse_sensitivity, 1e-5f);
    EXPECT_NEAR(cursor_y, 668 * mouse_sensitivity_y, 1e-5f);
}

// Every step is float arithmetic: pointer position to float, difference,
// product, sum. The second move is one where doing the sum in double and
// narrowing once lands on a different float.
TEST_F(CursorMotion, MotionIsAddedInSinglePrecision)
{
    PassiveMouseFunc(512, 384);
    float x = 0.0f + (512.0f - 0.0f) * mouse_sensitivity;
    float y = 0.0f + (-mouse_sensitivity_y) * (384.0f - 768.0f);
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
    PassiveMouseFunc(3, 767);
    x = x + (3.0f - 512.0f) * mouse_sensitivity;
    y = y + (-mouse_sensitivity_y) * (767.0f - 384.0f);
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
}

TEST_F(CursorMotion, DragIsIgnoredThenTheNextPassiveEventJumps)
{
    PassiveMouseFunc(200, 300);
    const float x = cursor_x, y = cursor_y;
    MovingMouseFunc(400, 500);
    EXPECT_EQ(cursor_x, x);
    EXPECT_EQ(cursor_y, y);
    PassiveMouseFunc(400, 500);
    EXPECT_NEAR(cursor_x, 400 * mouse_sensitivity, 1e-5f);
    EXPECT_NEAR(cursor_y, 268 * mouse_sensitivity_y, 1e-5f);
}

TEST_F(CursorMotion, EdgesOfTheScreen)
{
    PassiveMouseFunc(1021, 0);
    EXPECT_GT(cursor_x, 1.0f);  // wholly off the right edge
    EXPECT_LT(cursor_y, 1.0f);  // a sliver still shows at the top
    EXPECT_GT(cursor_y + cursor_size, 1.0f);
}

// Only 0 is a leave; every other state, not just GLUT_ENTERED, is an entry.
TEST(CursorEntry, EachStateSetsTheFlagAndLogsIt)
{
    const struct {
        int state;
        int entry;
        const char* line;
    } cases[] = {{0, 0, "Mouse left: 0\n"},
                 {1, 1, "Mouse entered: 1\n"},
                 {2, 1, "Mouse entered: 1\n"},
                 {-1, 1, "Mouse entered: 1\n"}};
    for (const auto& c : cases) {
        mouse_entry = 1 - c.entry;
        CoutCapture out;
        EntryFunc(c.state);
        EXPECT_EQ(out.take(), c.line) << "state " << c.state;
        EXPECT_EQ(mouse_entry, c.entry) << "state " << c.state;
    }
    mouse_entry = 1;
}

}  // namespace
