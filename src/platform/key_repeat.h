// A held key as repeated presses, and telling the release that is only half of an auto-repeat.
#pragma once

// Makes a held key arrive as repeated presses and one release, instead of X's
// release-and-press pairs, so a held walking key keeps its footsteps playing.
// On a server that cannot do this, isRepeatRelease tells a walking key's
// release while the key is still down. Needs the game's GL context current.
void useDetectableKeyRepeat();
// Whether a release of the up or down arrow (GLUT key codes) is only the first
// half of an auto-repeat: on a server without detectable auto-repeat the key
// is then still down, or the repeat's press is already waiting.
bool isRepeatRelease(int key);
