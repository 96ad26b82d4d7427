// Start values of the world state and the random helper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "input/keyboard.h"
#include "render/cursor.h"
#include "render/scene.h"
#include "shell/frame.h"
#include "world/get_random.h"
#include "world/player.h"
#include "world/pointer.h"
#include "world/verb.h"
#include "world/window.h"

namespace {

// Runs first in this binary, before any test draws from the generator.
TEST(WorldStart, FirstColourTargetsComeRedGreenBlueFromTheTimeSeed)
{
    // Walks back one second at a time from now, reseeding with each candidate and replaying three
    // draws mod 256 in red, green, blue order; a match shows the targets came from a time seed at
    // most five seconds old.
    const std::time_t now = std::time(nullptr);
    bool matched = false;
    // The program started at most a few seconds before this test.
    for (std::time_t t = now; t >= now - 5 && !matched; --t) {
        // Reseeding changes the global std::rand state for every test that runs after this one in
        // the same binary.
        std::srand(static_cast<unsigned>(t));
        const int r = std::rand() % 256, g = std::rand() % 256, b = std::rand() % 256;
        matched = r == random_red && g == random_green && b == random_blue;
    }
    EXPECT_TRUE(matched) << random_red << " " << random_green << " " << random_blue;
}

TEST(WorldStart, ComputedStartValues)
{
    EXPECT_EQ(mouse_x, 0);
    EXPECT_EQ(mouse_y, 768);
    EXPECT_EQ(old_x, 0.0f);
    EXPECT_EQ(old_y, 768.0f);
    const float light[4] = {0.0f, 0.5f, 3.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LightPosition[i], light[i]);
    }
    EXPECT_EQ(egoPosition.x, 0.0f);
    EXPECT_EQ(egoPosition.y, 0.0f);
    EXPECT_EQ(egoPosition.z, 3.0f);
    EXPECT_EQ(egoVelocity.x, 0.0f);
    EXPECT_EQ(egoVelocity.y, 0.0f);
    EXPECT_EQ(egoVelocity.z, 0.05f);
    EXPECT_EQ(xpos, 0.0f);
    EXPECT_EQ(zpos, 3.0f);
    EXPECT_EQ(cursor_type, LOOK);
    EXPECT_EQ(is_light_on, 1);
    EXPECT_EQ(lights_on, 0);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(window_xpos, 20);
    EXPECT_EQ(window_ypos, 20);
    EXPECT_EQ(window_xsize, 800);
    EXPECT_EQ(window_ysize, 600);
    EXPECT_EQ(sphere_red, 255);
    EXPECT_EQ(sphere_direct, 1);
}

TEST(GetRandom, StaysWithinInclusiveBoundsAndReachesBoth)
{
    bool sawLow = false, sawHigh = false;
    // If get_random is uniform, missing one end in 20000 draws has a chance of about
    // (255/256)^20000, roughly e^-78, so a failure points at the bounds rather than luck.
    for (int i = 0; i < 20000; ++i) {
        const int v = get_random(0, 255);
        // ASSERT stops at the first out-of-range draw instead of reporting thousands of failures.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
        sawLow = sawLow || v == 0;
        sawHigh = sawHigh || v == 255;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // Equal bounds leave a single possible value, so get_random(5, 5) must return 5.
    EXPECT_EQ(get_random(5, 5), 5);
}

TEST(GetRandom, ReversedBoundsStillGiveAValueBetweenThem)
{
    for (int i = 0; i < 100; ++i) {
        // The bounds are passed high first; the test only requires a result from 3 to 9, whatever
        // order get_random uses internally.
        const int v = get_random(9, 3);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 9);
    }
}

}  // namespace
