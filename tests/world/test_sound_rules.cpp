// When the footsteps and the sphere's hum start and stop.
#include <gtest/gtest.h>

#include "world/sounds.h"
#include "world/sphere.h"

namespace {

const char* name(SoundChange c)
{
    switch (c) {
    case SoundChange::Keep:
        return "keep";
    case SoundChange::Start:
        return "start";
    case SoundChange::Stop:
        return "stop";
    }
    return "?";
}

TEST(SoundRules, FootstepsStartWithTheFirstStepTakenAndStopOnARealRelease)
{
    const struct {
        bool taken;
        int playing;
        SoundChange want;
    } steps[] = {
        {true, 0, SoundChange::Start},  // the first accepted step
        {true, 1, SoundChange::Keep},   // later steps do not restart the loop
        {false, 0, SoundChange::Keep},  // a refused step never starts it
        {false, 1, SoundChange::Keep},  // nor stops it while the key is held
    };
    for (const auto& s : steps) {
        EXPECT_STREQ(name(footstepsAfterStep(s.taken, s.playing)), name(s.want))
            << "taken " << s.taken << ", playing " << s.playing;
    }
    EXPECT_STREQ(name(footstepsAfterRelease(false)), "stop");
    EXPECT_STREQ(name(footstepsAfterRelease(true)), "keep") << "an auto-repeat's release stopped the footsteps";
    // The keyboard gone elsewhere: the release will not come.
    EXPECT_STREQ(name(footstepsAfterKeysLost(1)), "stop");
    EXPECT_STREQ(name(footstepsAfterKeysLost(0)), "keep") << "footsteps already silent were stopped again";
}

TEST(SoundRules, OnlyDoOnTheSphereTogglesItsHum)
{
    const struct {
        int picked;
        cursor_types verb;
        int noisy;
        SoundChange want;
    } picks[] = {
        {kNameSphere, DO, 0, SoundChange::Start},       {kNameSphere, DO, 1, SoundChange::Stop},
        {kNameSphere, DO, 2, SoundChange::Keep},  // neither silent nor playing: left alone
        {kNameSphere, LOOK, 0, SoundChange::Keep},      {kNameSphere, TALK, 1, SoundChange::Keep},
        {kNameSphere, INVENTORY, 0, SoundChange::Keep}, {kNameRoom, DO, 0, SoundChange::Keep},
        {kNameRoom, DO, 1, SoundChange::Keep},          {kNameNothing, DO, 0, SoundChange::Keep},
    };
    for (const auto& p : picks) {
        EXPECT_STREQ(name(sphereSoundAfterPick(p.picked, p.verb, p.noisy)), name(p.want))
            << "picked " << p.picked << ", verb " << p.verb << ", noisy " << p.noisy;
    }
}

// On a device opened afresh every source is silent: exactly what was sounding
// before the loss starts again.
TEST(SoundRules, AReopenedDeviceStartsWhatWasSoundingAndNothingElse)
{
    const struct {
        int walking, noisy;
        SoundChange footsteps, hum;
    } states[] = {
        {0, 0, SoundChange::Keep, SoundChange::Keep},  {1, 0, SoundChange::Start, SoundChange::Keep},
        {0, 1, SoundChange::Keep, SoundChange::Start}, {1, 1, SoundChange::Start, SoundChange::Start},
        {0, 2, SoundChange::Keep, SoundChange::Keep},  // neither silent nor playing: left alone
    };
    for (const auto& s : states) {
        const SoundsToRestore r = soundsAfterReopen(s.walking, s.noisy);
        EXPECT_STREQ(name(r.footsteps), name(s.footsteps)) << "walking " << s.walking << ", noisy " << s.noisy;
        EXPECT_STREQ(name(r.hum), name(s.hum)) << "walking " << s.walking << ", noisy " << s.noisy;
    }
}

}  // namespace
