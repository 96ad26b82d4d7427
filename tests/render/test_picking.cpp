// Which selection hit a click picks: the nearest by minimum depth.
#include <gtest/gtest.h>

#include "render/picking.h"

namespace {

TEST(Picking, NearestHitTakesTheSmallestMinimumDepth)
{
    // Records: name count, min depth, max depth, name.
    const GLuint sphereFirst[8] = {1, 1000, 2000, 1, 1, 5000, 9000, 2};
    const GLuint roomNearer[8] = {1, 5000, 9000, 1, 1, 1000, 2000, 2};
    const GLuint tie[8] = {1, 3000, 4000, 1, 1, 3000, 3500, 2};
    const GLuint unsignedDepths[8] = {1, 0x80000000u, 0xFFFFFFFFu, 2, 1, 0x7FFFFFFFu, 0x90000000u, 1};
    EXPECT_EQ(nearestHit(sphereFirst, 2), 1);
    EXPECT_EQ(nearestHit(roomNearer, 2), 2);
    EXPECT_EQ(nearestHit(tie, 2), 1);  // the earlier record wins a tie
    EXPECT_EQ(nearestHit(unsignedDepths, 2), 1);
    EXPECT_EQ(nearestHit(roomNearer, 1), 1);  // only the first record counted
    EXPECT_EQ(nearestHit(sphereFirst, 0), 0);
    EXPECT_EQ(nearestHit(sphereFirst, -1), 0);  // overflowed buffer
}

}  // namespace
