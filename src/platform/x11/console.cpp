// The console on Linux: standard output and error are already the terminal's, a file or a pipe.
#include "platform/console.h"

void useStartingConsole() {}
