// Held keys in a browser tab: repeated key presses and one release, already what the game wants.
#include "platform/key_repeat.h"

void useDetectableKeyRepeat() {}

bool isRepeatRelease(int)
{
    return false;
}
