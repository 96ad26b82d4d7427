/* Prints the video mode the monitor shows and where its viewport lies on the
 * desktop, as WIDTHxHEIGHT+X+Y. Exit status 1 where the server has no
 * XF86VidMode, 2 when the display cannot be opened. */
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <stdio.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    const int screen = DefaultScreen(display);
    int event_base = 0, error_base = 0, dotclock = 0, x = 0, y = 0;
    XF86VidModeModeLine mode;
    if (!XF86VidModeQueryExtension(display, &event_base, &error_base) ||
        !XF86VidModeGetModeLine(display, screen, &dotclock, &mode) || !XF86VidModeGetViewPort(display, screen, &x, &y))
        return 1;
    if (mode.privsize > 0)
        XFree(mode.private);
    printf("%dx%d+%d+%d\n", mode.hdisplay, mode.vdisplay, x, y);
    XCloseDisplay(display);
    return 0;
}
