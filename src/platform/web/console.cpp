// The console in a browser tab: every line the game writes goes to the browser's console (the page's print).
#include "platform/console.h"

void useStartingConsole() {}
