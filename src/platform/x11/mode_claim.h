// Which copy of the game holds the display's video mode: an X selection owned by the holder, which the server
// lets go of when the holder's connection closes, however it ended.
#pragma once

#include <X11/Xlib.h>

// Whether a client other than this game holds the video mode now (owns the claim).
bool videoModeHeldElsewhere(Display* display);

// Claims the video mode for this game before it switches it: true when no other copy
// holds it and the claim is now this game's (already this game's counts too). Checked
// and taken with the server grabbed, so two copies starting at once cannot both win.
bool claimVideoMode(Display* display);

// Lets go of the claim once the desktop's mode is back; nothing when this game holds none.
void releaseVideoModeClaim(Display* display);
