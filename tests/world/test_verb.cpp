// The verb cycle: the four verbs in turn, stray values, and the line each advance prints.
#include <gtest/gtest.h>

#include "support/capture_stdout.h"
#include "world/verb.h"

namespace {

TEST(Verbs, CycleThroughAllFourAndRecoverFromStrayValues)
{
    const struct {
        int before;
        cursor_types after;
    } cases[] = {{DO, LOOK}, {LOOK, TALK}, {TALK, INVENTORY}, {INVENTORY, DO}, {-1, DO}, {4, DO}, {1000, DO}};
    for (const auto& c : cases) {
        EXPECT_EQ(nextVerb(c.before), c.after) << c.before;
    }
}

TEST(Verbs, AdvancingLogsTheNewVerb)
{
    cursor_type = LOOK;
    CoutCapture out;
    advanceVerb();
    advanceVerb();
    advanceVerb();
    EXPECT_EQ(cursor_type, DO);
    EXPECT_EQ(out.take(), "Cursor_type: 2\nCursor_type: 3\nCursor_type: 0\n");
}

}  // namespace
