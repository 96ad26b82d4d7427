// The display layout the keeper puts back: its text form survives the socket, a repair names exactly what
// differs, and the keeper's messages arrive whole however the bytes are cut.
#include <gtest/gtest.h>

#include "platform/x11/layout_rules.h"

namespace {

// Two 1920x1080 monitors side by side, the left one primary, under XF86VidMode's 1920x1080 mode.
DisplayLayout twoMonitors()
{
    DisplayLayout l;
    l.width = 3840;
    l.height = 1080;
    l.widthMm = 1016;
    l.heightMm = 285;
    l.crtcs = {{63, 71, 0, 0, 1, {65}}, {64, 71, 1920, 0, 1, {66}}, {90, 0, 0, 0, 1, {}}};
    l.primary = 65;
    l.videoMode = true;
    l.modeWidth = 1920;
    l.modeHeight = 1080;
    l.dotClock = 148500;
    return l;
}

TEST(DisplayLayoutText, ReadsBackWhatItWroteAndRefusesDamage)
{
    const DisplayLayout saved = twoMonitors();
    DisplayLayout read;
    ASSERT_TRUE(decodeLayout(encodeLayout(saved), &read));
    EXPECT_FALSE(layoutRepair(saved, read).needed());
    EXPECT_EQ(encodeLayout(saved), encodeLayout(read));

    const std::string line = encodeLayout(saved);
    DisplayLayout untouched = twoMonitors();
    for (const std::string& damaged :
         {std::string(""), line.substr(0, line.size() / 2), line + " 7",
          std::string("3840 1080 1016 285 65 1 1920 1080 148500 0 0 1000000"), std::string("a b c")}) {
        EXPECT_FALSE(decodeLayout(damaged, &untouched)) << "'" << damaged << "'";
    }
    EXPECT_EQ(line, encodeLayout(untouched)) << "a refused line changed the layout";
}

TEST(DisplayLayoutRepair, NamesWhatARealDriversGameModeSwitchBroke)
{
    const DisplayLayout saved = twoMonitors();
    // What a kernel-modesetting driver leaves after a switch to 1024x768: every monitor at (0, 0).
    DisplayLayout switched = saved;
    switched.modeWidth = 1024;
    switched.modeHeight = 768;
    switched.dotClock = 77100;
    switched.crtcs[0].mode = 80;
    switched.crtcs[1].mode = 80;
    switched.crtcs[1].x = 0;
    switched.primary = 66;
    const LayoutRepair r = layoutRepair(saved, switched);
    EXPECT_TRUE(r.videoMode);
    EXPECT_FALSE(r.screenSize);
    EXPECT_EQ((std::vector<size_t>{0, 1}), r.crtcs);
    EXPECT_TRUE(r.primary);

    // Switched back by XF86VidMode: the mode is right, the second monitor still at (0, 0).
    DisplayLayout back = saved;
    back.crtcs[1].x = 0;
    const LayoutRepair r2 = layoutRepair(saved, back);
    EXPECT_FALSE(r2.videoMode);
    EXPECT_EQ(std::vector<size_t>{1}, r2.crtcs);
    EXPECT_FALSE(r2.primary);

    DisplayLayout viewport = saved;
    viewport.viewportX = 896;
    EXPECT_TRUE(layoutRepair(saved, viewport).videoMode);
    DisplayLayout smaller = saved;
    smaller.width = 1920;
    EXPECT_TRUE(layoutRepair(saved, smaller).screenSize);
    DisplayLayout rotated = saved;
    rotated.crtcs[0].rotation = 2;
    EXPECT_EQ(std::vector<size_t>{0}, layoutRepair(saved, rotated).crtcs);
}

TEST(DisplayLayoutRepair, LeavesWhatCannotBeSetAlone)
{
    const DisplayLayout saved = twoMonitors();
    DisplayLayout unplugged = saved;
    unplugged.crtcs.pop_back();  // a card gone: its CRTC cannot be set again
    EXPECT_FALSE(layoutRepair(saved, unplugged).needed());
    DisplayLayout noVidMode = saved;  // a server without XF86VidMode says nothing of modes
    noVidMode.videoMode = false;
    noVidMode.modeWidth = 0;
    EXPECT_FALSE(layoutRepair(saved, noVidMode).needed());
}

// Before the screen shrinks back, a CRTC whose picture would reach past it lets go first,
// measured as its monitor shows it: turned a quarter, a 1920x1080 mode is 1080 across.
TEST(DisplayLayoutRepair, LetsGoFirstOfTheMonitorsThatWouldOverflowTheSmallerScreenTurnedOrNot)
{
    const int left = 2, right = 8, upsideDown = 4;
    const struct {
        const char* what;
        CrtcShown crtc;
        int width, height;
        bool off;
    } cases[] = {
        {"upright, inside", {1, 0, 0, 1920, 1080, 1}, 1920, 1080, false},
        {"upright, past the right edge", {1, 1920, 0, 1920, 1080, 1}, 3000, 1080, true},
        {"upright, past the bottom", {1, 0, 1080, 1920, 1080, 1}, 1920, 2000, true},
        {"turned left, shows 1080x1920: past a 1920x1080 screen", {1, 0, 0, 1920, 1080, left}, 1920, 1080, true},
        {"turned right, inside a 1080x1920 screen", {1, 0, 0, 1920, 1080, right}, 1080, 1920, false},
        {"turned left, would be inside unturned but not turned", {1, 0, 0, 1920, 1080, left}, 1920, 1500, true},
        {"turned left beside another, inside", {1, 1920, 0, 1920, 1080, left}, 3000, 1920, false},
        {"turned left beside another, past the right edge", {1, 1920, 0, 1920, 1080, left}, 2900, 1920, true},
        {"upside down: unturned size", {1, 0, 0, 1920, 1080, upsideDown}, 1920, 1080, false},
        {"turned right and reflected", {1, 0, 0, 1920, 1080, right | 16}, 1080, 1920, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.off ? std::vector<unsigned long>{1} : std::vector<unsigned long>{},
                  crtcsOffBeforeShrink({c.crtc}, c.width, c.height))
            << c.what;
    }
    // Of two monitors, only the one past the smaller screen.
    EXPECT_EQ(std::vector<unsigned long>{64},
              crtcsOffBeforeShrink({{63, 0, 0, 1920, 1080, 1}, {64, 1920, 0, 1920, 1080, 1}}, 3000, 1920));
}

TEST(Keeper, HearsWholeLinesHoweverTheBytesAreCut)
{
    const std::string text = "Kelvarine: no sound device could be opened (a \\ b)\nsecond line\n";
    const std::string stream = keeperMessage(KeeperNote::kSaveLayout, encodeLayout(twoMonitors())) +
                               keeperMessage(KeeperNote::kTellPlayer, text);
    for (size_t piece : {size_t(1), size_t(7), stream.size()}) {
        KeeperState state;
        for (size_t at = 0; at < stream.size(); at += piece) {
            keeperHeard(state, stream.substr(at, piece));
        }
        EXPECT_TRUE(state.restoreLayout) << "pieces of " << piece;
        EXPECT_EQ(encodeLayout(twoMonitors()), encodeLayout(state.layout)) << "pieces of " << piece;
        EXPECT_EQ(text, state.tellPlayer) << "pieces of " << piece;
    }
}

TEST(Keeper, RestoresOnlyWhatTheGameLeftSwitchedAndTellsOnlyWhereNoTerminalReads)
{
    KeeperState state;
    keeperHeard(state, keeperMessage(KeeperNote::kSaveLayout, encodeLayout(twoMonitors())));
    EXPECT_TRUE(state.restoreLayout);
    keeperHeard(state, keeperMessage(KeeperNote::kLayoutRestored, ""));
    EXPECT_FALSE(state.restoreLayout) << "the game put it back itself";
    keeperHeard(state, "L damaged\n");
    EXPECT_FALSE(state.restoreLayout) << "a damaged layout is never restored";
    keeperHeard(state, keeperMessage(KeeperNote::kSaveLayout, encodeLayout(twoMonitors())));
    EXPECT_TRUE(state.restoreLayout) << "F1 again switched the mode once more";
    keeperHeard(state, "L damaged\n");
    EXPECT_TRUE(state.restoreLayout) << "a damaged line keeps the last good layout";
    // The game's own restore failed and F1 switches again: what it reads now may be its own
    // mode, and the layout from before the first switch is the one to put back.
    DisplayLayout gameMode = twoMonitors();
    gameMode.modeWidth = 1024;
    gameMode.crtcs[1].x = 0;
    keeperHeard(state, keeperMessage(KeeperNote::kSaveLayout, encodeLayout(gameMode)));
    EXPECT_EQ(encodeLayout(twoMonitors()), encodeLayout(state.layout)) << "a second save before a restore";
    keeperHeard(state, keeperMessage(KeeperNote::kLayoutRestored, ""));
    keeperHeard(state, keeperMessage(KeeperNote::kSaveLayout, encodeLayout(gameMode)));
    EXPECT_EQ(encodeLayout(gameMode), encodeLayout(state.layout)) << "a save after a restore is the new layout";

    EXPECT_FALSE(tellPlayerAfterEnd(state, false)) << "nothing to tell";
    keeperHeard(state, keeperMessage(KeeperNote::kTellPlayer, "no sound\n"));
    EXPECT_TRUE(tellPlayerAfterEnd(state, false)) << "started from a menu";
    EXPECT_FALSE(tellPlayerAfterEnd(state, true)) << "a terminal showed the line already";
}

}  // namespace
