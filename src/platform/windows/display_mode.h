// The display's video mode as Windows reports it: the one shown now, and whether it is the desktop's own.
#pragma once

#include "platform/windows/windows_rules.h"

// The mode shown now; all zero when Windows cannot tell.
VideoMode shownVideoMode();
// Whether a mode other than the desktop's own (the registry's) is shown now.
bool desktopModeNeedsRestoring();
