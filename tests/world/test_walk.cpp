// Walking with the collision test, turning and tilting: state and console transcripts.
#include <gtest/gtest.h>

#include <string>

#include "support/capture_stdout.h"
#include "world/player.h"
#include "world/window.h"

namespace {

class Walking : public ::testing::Test {
  protected:
    void SetUp() override
    {
        heading = yrot = 0.0f;
        xpos = 0.0f;
        zpos = 3.0f;
        egoPosition = Vector3D(0, 0, 3);
        egoVelocity = Vector3D(0, 0, 0.05f);
        x_angle = 0;
    }
    // After every call the player's two positions agree.
    void TearDown() override
    {
        EXPECT_EQ(egoPosition.x, xpos);
        EXPECT_EQ(egoPosition.y, 0.0f);
        EXPECT_EQ(egoPosition.z, zpos);
        EXPECT_EQ(yrot, heading);
    }
    CoutCapture out;
};

TEST_F(Walking, FirstForwardStepWritesFiveLines)
{
    EXPECT_TRUE(stepPlayer(true));
    EXPECT_EQ(out.take(), "i: 0 D0: -3 D1: -2.95\n"
                          "i: 1 D0: 3 D1: 2.95\n"
                          "UP ego Position: x: 0 y: 0 z: 2.95\n"
                          "xpos: 0 zpos: 2.95\n"
                          "\n");
    EXPECT_EQ(zpos, 2.95f);
}

TEST_F(Walking, ThirtyStepsFitThenThePlaneRefusesTheNext)
{
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(stepPlayer(true)) << "step " << i + 1;
    }
    EXPECT_EQ(zpos, 1.5000014f);
    out.take();
    EXPECT_FALSE(stepPlayer(true));
    EXPECT_EQ(out.take(), "i: 0 D0: -1.5 D1: -1.45\n"
                          "The sphere is too close to the plane!\n"
                          "i: 1 D0: 1.5 D1: 1.45\n"
                          "The sphere is too close to the plane!\n");
    EXPECT_EQ(zpos, 1.5000014f);
}

TEST_F(Walking, FirstBackwardStepHasNoIndexAndMovesAway)
{
    EXPECT_TRUE(stepPlayer(false));
    EXPECT_EQ(out.take(), "D0: -3 D1: -3.05\n"
                          "D0: 3 D1: 3.05\n"
                          "DOWN ego Position: x: 0 y: 0 z: 3.05\n"
                          "xpos: 0 zpos: 3.05\n"
                          "\n");
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(stepPlayer(false));  // away from the plane nothing stops the player
    }
}

TEST_F(Walking, DistanceEqualToTheRadiusIsAccepted)
{
    egoVelocity = Vector3D(0, 0, 0.5f);
    egoPosition = Vector3D(0, 0, 2.0f);
    zpos = 2.0f;
    EXPECT_TRUE(stepPlayer(true));  // lands exactly 1.5 from the plane
    EXPECT_EQ(egoPosition.z, 1.5f);
    // The displacement itself comes from the heading, not from egoVelocity.
    egoVelocity = Vector3D(0, 0, 0.05f);
    egoPosition = Vector3D(0, 0, 1.5f);
    zpos = 1.5f;
    EXPECT_FALSE(stepPlayer(true));
}

TEST_F(Walking, CrossingThePlaneIsReportedOnBothSides)
{
    // A player placed right at the plane: too close, and the step crosses it.
    egoPosition = Vector3D(0, 0, 0.01f);
    zpos = 0.01f;
    EXPECT_FALSE(stepPlayer(true));
    EXPECT_EQ(out.take(), "i: 0 D0: -0.01 D1: 0.04\n"
                          "The sphere is too close to the plane!\n"
                          "The sphere passed through the plane\n"
                          "i: 1 D0: 0.01 D1: -0.04\n"
                          "The sphere is too close to the plane!\n"
                          "The sphere passed through the plane\n");
}

// A distance of exactly 0 lies on neither side of the plane: a step that starts or
// ends on it is refused as too close, but it does not pass through the plane.
TEST_F(Walking, StepStartingOrEndingOnThePlaneDoesNotCrossIt)
{
    const struct {
        float z;
        const char* lines;
    } cases[] = {
        {0.05f, "i: 0 D0: -0.05 D1: 0\n"
                "The sphere is too close to the plane!\n"
                "i: 1 D0: 0.05 D1: 0\n"
                "The sphere is too close to the plane!\n"},
        {0.0f, "i: 0 D0: 0 D1: 0.05\n"
               "The sphere is too close to the plane!\n"
               "i: 1 D0: 0 D1: -0.05\n"
               "The sphere is too close to the plane!\n"},
    };
    for (const auto& c : cases) {
        egoPosition = Vector3D(0, 0, c.z);
        zpos = c.z;
        EXPECT_FALSE(stepPlayer(true)) << "from z " << c.z;
        EXPECT_EQ(out.take(), c.lines) << "from z " << c.z;
        EXPECT_EQ(egoPosition.z, c.z);
    }
}

// egoVelocity after so many turns to the left, worked out once outside the game from
// the rule: the angle heading * 0.0174532925 rounded to single, its sine and cosine
// taken in double and each rounded to single, then times 0.05 in single. Rounding
// once after the product, an angle kept in double or sinf/cosf each change the last
// bit of some row.
TEST_F(Walking, StepAfterTurningKeepsItsSinglePrecisionRounding)
{
    const struct {
        int turns;
        float x, z;
    } cases[] = {
        {1, 0x1.c96f46p-10f, 0x1.9959bap-5f},   {2, 0x1.c927fp-9f, 0x1.989a2ep-5f},
        {6, 0x1.54a47ep-7f, 0x1.90a636p-5f},    {11, 0x1.32e0b2p-6f, 0x1.7bc646p-5f},
        {45, 0x1.99999ap-5f, -0x1.2c61e4p-29f},
    };
    int turns = 0;
    for (const auto& c : cases) {
        for (; turns < c.turns; ++turns) {
            turnPlayer(2.0f);
        }
        EXPECT_EQ(heading, 2.0f * static_cast<float>(c.turns));
        EXPECT_EQ(egoVelocity.x, c.x) << c.turns << " turns: " << std::hexfloat << egoVelocity.x;
        EXPECT_EQ(egoVelocity.y, 0.0f);
        EXPECT_EQ(egoVelocity.z, c.z) << c.turns << " turns: " << std::hexfloat << egoVelocity.z;
    }
}

TEST_F(Walking, TurningRecomputesTheStepAndNeverWraps)
{
    turnPlayer(2.0f);
    turnPlayer(-2.0f);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_EQ(egoVelocity.x, 0.0f);
    EXPECT_EQ(egoVelocity.z, 0.05f);

    for (int i = 0; i < 45; ++i) {
        turnPlayer(2.0f);
    }
    EXPECT_EQ(heading, 90.0f);
    EXPECT_TRUE(stepPlayer(true));
    EXPECT_NEAR(xpos, -0.05f, 1e-6f);
    EXPECT_EQ(zpos, 3.0f);

    for (int i = 45; i < 180; ++i) {
        turnPlayer(2.0f);
    }
    EXPECT_EQ(heading, 360.0f);
    EXPECT_EQ(yrot, 360.0f);
}

TEST(Tilt, TruncatingRemainderKeepsTheDividendsSign)
{
    const struct {
        int angle, delta, result;
    } cases[] = {
        {0, -5, -5}, {-355, -5, 0}, {355, 5, 0}, {-5, 5, 0}, {5, -5, 0}, {-350, -5, -355}, {350, 5, 355},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tiltedAngle(c.angle, c.delta), c.result) << c.angle << " " << c.delta;
    }
}

TEST(Tilt, SeventyTwoStepsComeBackToLevel)
{
    x_angle = 0;
    for (int i = 0; i < 5; ++i) {
        tiltView(-5);
    }
    EXPECT_EQ(x_angle, -25);
    for (int i = 5; i < 72; ++i) {
        tiltView(-5);
        ASSERT_GE(x_angle, -355);
    }
    EXPECT_EQ(x_angle, 0);
}

}  // namespace
