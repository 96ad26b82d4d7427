// The keeper: a small process the game starts first, which outlives it however it ends, puts the display's layout
// back if the game left it switched, and shows the player why the game could not start.
#pragma once

#include <string>

// Starts the keeper for the X display `displayName` ("" for none). Called once, before
// anything else opens: the keeper is a copy of the game as it is then, with no
// threads and no connections. Does nothing more if it cannot be started.
void startKeeper(const std::string& displayName);

// The game is about to switch the video mode: should it end before keeperModeIsBack(),
// the keeper puts the desktop back as it is now (each side's keeper reads what that
// takes itself).
void keeperBeforeModeSwitch();
// The game has seen the desktop back as it was before the switch, so the keeper has
// nothing left to put back.
void keeperModeIsBack();
// The game cannot start, for the reason in `text` (the line it wrote on standard error):
// once it has ended, the player is shown the same words where standard error reaches no
// terminal (a start from the desktop's menu).
void keeperTellPlayer(const std::string& text);
