// Where the console lines go for a game started from a console.
#pragma once

// Called first in main, before any line is written. On Linux standard output and error are
// already where the game was started from. A Windows game is a windowed program, which gets
// no console of its own (none opens from the Start menu): there its lines go to the console
// it was started from, if any, where no redirection already takes them.
void useStartingConsole();
