// Reading the display's monitors and layout, and putting a layout back: RandR and XF86VidMode.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/screen_rules.h"
#include "platform/x11/layout_rules.h"

// The active monitors, in the server's order (RandR's monitors); the whole screen as
// one monitor where the server does not list them. Empty when `display` is null.
std::vector<ScreenMonitor> readMonitors(Display* display);

// Every CRTC's setting, the screen's size, the primary output and XF86VidMode's mode
// and viewport, read without probing the monitors.
DisplayLayout readDisplayLayout(Display* display);

// Makes the display scan out `saved` again where it differs: XF86VidMode's mode and
// viewport first, then the screen's size, each CRTC and the primary output through
// RandR. True only when no request was answered with an X error and a fresh read shows
// `saved`; an X error is caught here, never the end of the program.
bool restoreDisplayLayout(Display* display, const DisplayLayout& saved);

// Switches XF86VidMode to the mode of width x height at `dotClock` kHz and puts its
// viewport at (viewportX, viewportY). False when there is no such mode, or the server
// refused or answered with an X error (caught here).
bool switchVideoMode(Display* display, int width, int height, int dotClock, int viewportX, int viewportY);
