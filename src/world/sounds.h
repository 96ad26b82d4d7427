// When the two looping sounds start and stop: the footsteps and the sphere's hum.
#pragma once

#include "world/verb.h"

// What an event does to one looping sound.
enum class SoundChange { Keep, Start, Stop };

// A walking key's press: the footsteps start with an accepted step while they
// are silent (`isDirectionalKeyDown` 0); a refused step or one taken while
// they play leaves them as they are.
SoundChange footstepsAfterStep(bool stepTaken, int isDirectionalKeyDown);
// A walking key's release stops the footsteps, unless the key is in fact
// still held (the release half of an auto-repeat).
SoundChange footstepsAfterRelease(bool keyStillHeld);
// The keyboard left the game (focus gone, window hidden) with a walking key
// perhaps held: its release will not come, so footsteps that play
// (`isDirectionalKeyDown` 1) stop as on a release; silent ones stay silent.
SoundChange footstepsAfterKeysLost(int isDirectionalKeyDown);
// A left press that picked `name` with `verb`: DO on the sphere starts its
// hum while silent (`isSphereNoisy` 0) and stops it while it plays (1);
// anything else changes nothing.
SoundChange sphereSoundAfterPick(int name, cursor_types verb, int isSphereNoisy);
// The looping sounds to start again on a sound device opened afresh, whose
// sources all begin silent: the footsteps while a walking key holds them
// (`isDirectionalKeyDown` 1), the hum while it is on (`isSphereNoisy` 1). Each
// is Start or Keep.
struct SoundsToRestore {
    SoundChange footsteps;
    SoundChange hum;
};
SoundsToRestore soundsAfterReopen(int isDirectionalKeyDown, int isSphereNoisy);
