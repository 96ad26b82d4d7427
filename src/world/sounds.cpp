// The rules that start and stop the footsteps and the sphere's hum.
#include "world/sounds.h"

#include "world/sphere.h"

SoundChange footstepsAfterStep(bool stepTaken, int isDirectionalKeyDown)
{
    // A press while the footsteps already play returns Keep. Starting them again would restart the
    // loop from its beginning on every auto-repeat.
    return stepTaken && isDirectionalKeyDown == 0 ? SoundChange::Start : SoundChange::Keep;
}

SoundChange footstepsAfterRelease(bool keyStillHeld)
{
    return keyStillHeld ? SoundChange::Keep : SoundChange::Stop;
}

SoundChange footstepsAfterKeysLost(int isDirectionalKeyDown)
{
    return isDirectionalKeyDown == 1 ? SoundChange::Stop : SoundChange::Keep;
}

SoundChange sphereSoundAfterPick(int name, cursor_types verb, int isSphereNoisy)
{
    // Only DO on the sphere changes the hum.
    if (name != kNameSphere || verb != DO) {
        return SoundChange::Keep;
    }
    if (isSphereNoisy == 0) {
        return SoundChange::Start;
    }
    // A value other than 0 or 1 changes nothing.
    return isSphereNoisy == 1 ? SoundChange::Stop : SoundChange::Keep;
}

SoundsToRestore soundsAfterReopen(int isDirectionalKeyDown, int isSphereNoisy)
{
    // Stop never appears here, since the new sources are already silent.
    return {isDirectionalKeyDown == 1 ? SoundChange::Start : SoundChange::Keep,
            isSphereNoisy == 1 ? SoundChange::Start : SoundChange::Keep};
}
