// The character keys: which codes do anything, and the keys that only print.
#include <gtest/gtest.h>

#include <map>

#include "input/keyboard.h"
#include "support/capture_stdout.h"
#include "world/verb.h"
#include "world/window.h"

namespace {

// Sweeps all 256 codes against the table, so an extra or missing key anywhere fails. Q and q quit
// after destroying first, while Escape (27) quits after leaving first.
TEST(Keyboard, OnlyTheListedCodesDoAnything)
{
    const std::map<int, KeyCommand> commands = {
        {9, kKeyNextVerb},      {10, kKeySawEnter},     {13, kKeySawMacEnter},       {27, kKeyQuitLeaveFirst},
        {'L', kKeyToggleLight}, {'l', kKeyToggleLight}, {'Q', kKeyQuitDestroyFirst}, {'q', kKeyQuitDestroyFirst},
        {'X', kKeyTiltUp},      {'x', kKeyTiltDown},
    };
    // The loop variable is int so that 255 can end the loop; the cast then hands each code over as
    // the unsigned char that keyboard takes.
    for (int key = 0; key < 256; ++key) {
        const auto it = commands.find(key);
        const KeyCommand expected = it == commands.end() ? kKeyNone : it->second;
        EXPECT_EQ(commandForKey(static_cast<unsigned char>(key)), expected) << "key " << key;
    }
}

TEST(Keyboard, CommandsThatOnlyWriteLeaveTheWorldAlone)
{
    // Globals are set first because state left by other tests would otherwise leak in. Only the
    // two Enter lines, in call order, may be printed.
    cursor_type = TALK;
    is_light_on = 1;
    CoutCapture out;
    keyboard(13, 0, 0);
    keyboard(10, 0, 0);
    for (int key : {int{'a'}, int{'z'}, int{'0'}, int{' '}, 200}) {
        keyboard(static_cast<unsigned char>(key), 0, 0);
    }
    EXPECT_EQ(out.take(), "Saw Mac ENTER\nSaw ENTER\n");
    EXPECT_EQ(cursor_type, TALK);
    EXPECT_EQ(is_light_on, 1);
}

}  // namespace
