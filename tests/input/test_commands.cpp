// Key and button rules: the verb cycle, the character-key table, the light switch, hit choice.
#include <gtest/gtest.h>

#include <map>

#include "input/keyboard.h"
#include "render/picking.h"
#include "support/capture_stdout.h"
#include "world/verb.h"
#include "world/window.h"

namespace {

// Any value outside the four verbs, whether negative, just past the end or far above it, falls
// back to DO instead of being rejected.
TEST(Verbs, CycleThroughAllFourAndRecoverFromStrayValues)
{
    // The before field is int rather than cursor_types so that stray values like -1 and 1000 can
    // be passed in.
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
    // From LOOK, three advances go to TALK (2), INVENTORY (3) and back to DO (0), and each step
    // prints the new verb's number.
    cursor_type = LOOK;
    CoutCapture out;
    advanceVerb();
    advanceVerb();
    advanceVerb();
    EXPECT_EQ(cursor_type, DO);
    EXPECT_EQ(out.take(), "Cursor_type: 2\nCursor_type: 3\nCursor_type: 0\n");
}

// Every code from 0 to 255 is checked, so a command added to commandForKey or dropped from it
// fails here. X and x differ, tilting up and down; L/l and Q/q are case-blind.
TEST(Keyboard, OnlyTheListedCodesDoAnything)
{
    const std::map<int, KeyCommand> commands = {
        {9, kKeyNextVerb},      {10, kKeySawEnter},     {13, kKeySawMacEnter},       {27, kKeyQuitLeaveFirst},
        {'L', kKeyToggleLight}, {'l', kKeyToggleLight}, {'Q', kKeyQuitDestroyFirst}, {'q', kKeyQuitDestroyFirst},
        {'X', kKeyTiltUp},      {'x', kKeyTiltDown},
    };
    for (int key = 0; key < 256; ++key) {
        const auto it = commands.find(key);
        const KeyCommand expected = it == commands.end() ? kKeyNone : it->second;
        EXPECT_EQ(commandForKey(static_cast<unsigned char>(key)), expected) << "key " << key;
    }
}

TEST(Keyboard, LightSwitchTreatsAnyValueButOneAsOff)
{
    // Only exactly 1 counts as on: 1 becomes 0, 0 becomes 1, and 7 is taken as off, so it also
    // becomes 1.
    is_light_on = 1;
    EXPECT_EQ(toggleLightSwitch(), 0);
    EXPECT_EQ(toggleLightSwitch(), 1);
    is_light_on = 7;
    EXPECT_EQ(toggleLightSwitch(), 1);
}

TEST(Keyboard, CommandsThatOnlyWriteLeaveTheWorldAlone)
{
    // The globals are set first because cursor_type and is_light_on carry over from earlier tests.
    cursor_type = TALK;
    is_light_on = 1;
    CoutCapture out;
    keyboard(13, 0, 0);
    keyboard(10, 0, 0);
    // Letters, a digit, space and 200 are all unlisted; 200 also covers codes above 127 passing
    // through unsigned char.
    for (int key : {int{'a'}, int{'z'}, int{'0'}, int{' '}, 200}) {
        keyboard(static_cast<unsigned char>(key), 0, 0);
    }
    EXPECT_EQ(out.take(), "Saw Mac ENTER\nSaw ENTER\n");
    EXPECT_EQ(cursor_type, TALK);
    EXPECT_EQ(is_light_on, 1);
}

TEST(Picking, NearestHitTakesTheSmallestMinimumDepth)
{
    // Records: name count, min depth, max depth, name.
    const GLuint sphereFirst[8] = {1, 1000, 2000, 1, 1, 5000, 9000, 2};
    const GLuint roomNearer[8] = {1, 5000, 9000, 1, 1, 1000, 2000, 2};
    const GLuint tie[8] = {1, 3000, 4000, 1, 1, 3000, 3500, 2};
    // As signed values the first record's minimum 0x80000000 would be negative and win; compared
    // unsigned, the second's 0x7FFFFFFF is smaller, so name 1 is returned.
    const GLuint unsignedDepths[8] = {1, 0x80000000u, 0xFFFFFFFFu, 2, 1, 0x7FFFFFFFu, 0x90000000u, 1};
    // The result is the hit's name, not its position; the unsignedDepths row lists name 2 first to
    // tell the two apart.
    EXPECT_EQ(nearestHit(sphereFirst, 2), 1);
    EXPECT_EQ(nearestHit(roomNearer, 2), 2);
    EXPECT_EQ(nearestHit(tie, 2), 1);  // the earlier record wins a tie
    EXPECT_EQ(nearestHit(unsignedDepths, 2), 1);
    EXPECT_EQ(nearestHit(roomNearer, 1), 1);  // only the first record counted
    // A count of zero or below gives 0, meaning no hit, without reading the buffer.
    EXPECT_EQ(nearestHit(sphereFirst, 0), 0);
    EXPECT_EQ(nearestHit(sphereFirst, -1), 0);  // overflowed buffer
}

}  // namespace
