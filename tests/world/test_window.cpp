// The light switch the L key flips: any value but 1 counts as off.
#include <gtest/gtest.h>

#include "world/window.h"

namespace {

TEST(Keyboard, LightSwitchTreatsAnyValueButOneAsOff)
{
    is_light_on = 1;
    EXPECT_EQ(toggleLightSwitch(), 0);
    EXPECT_EQ(toggleLightSwitch(), 1);
    is_light_on = 7;
    EXPECT_EQ(toggleLightSwitch(), 1);
}

}  // namespace
