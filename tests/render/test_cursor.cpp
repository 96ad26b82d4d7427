// The verb cursor's image: which texture slot each verb shows.
#include <gtest/gtest.h>

#include "assets/LoadGLTextures.h"
#include "render/cursor.h"
#include "world/verb.h"

namespace {

TEST(CursorImage, EachVerbShowsItsOwnImageAndOthersShowLook)
{
    // INVENTORY and values such as -1, 4 and 99 are expected to fall back to kTexCursorLook; only
    // DO, LOOK and TALK have their own slots.
    const struct {
        int verb;
        int slot;
    } cases[] = {{DO, kTexCursorDo},   {LOOK, kTexCursorLook}, {TALK, kTexCursorTalk}, {INVENTORY, kTexCursorLook},
                 {-1, kTexCursorLook}, {4, kTexCursorLook},    {99, kTexCursorLook}};
    for (const auto& c : cases) {
        // The verb is streamed so a failure names the case that failed.
        EXPECT_EQ(cursorTextureSlot(c.verb), c.slot) << "verb " << c.verb;
    }
}

}  // namespace
