// The keeper in a browser tab: nothing of the player's display to put back, and the page to tell a failed start on.
#include "platform/keeper.h"

#include <emscripten.h>

// The browser gives its own full screen back however a page ends: there is no video mode to put back.
void startKeeper(const std::string&) {}
void keeperBeforeModeSwitch() {}
void keeperModeIsBack() {}

void keeperTellPlayer(const std::string& text)
{
    // The page shows the words where the game would have been (index.html's kelvarineFailed).
    EM_ASM(
        {
            if (typeof Module.kelvarineFailed == 'function') {
                Module.kelvarineFailed(UTF8ToString($0));
            }
        },
        text.c_str());
}
