/* Preloaded into the game by end-to-end tests: once the game has entered GLUT game mode, every mode change it asks
   of the X server fails, so that the game's own restore of the desktop's mode fails as on a server that refuses it.
   KELVARINE_MODE_CHANGES=refused: each call reports a failure and sends nothing; KELVARINE_MODE_CHANGES=errors: each
   is sent in a form the server answers with an X error. The keeper, a copy of the game made before game mode,
   changes modes as it always does. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

/* An id no server hands out: requests naming it are answered with an error. */
#define NO_SUCH_ID 0x1fffff00UL

static int armed;

static int answeredWithErrors(void)
{
    const char* how = getenv("KELVARINE_MODE_CHANGES");
    return how != NULL && strcmp(how, "errors") == 0;
}

static void* next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

int glutEnterGameMode(void)
{
    int (*real)(void) = (int (*)(void))next("glutEnterGameMode");
    const int window = real();
    armed = 1;
    return window;
}

Bool XF86VidModeSwitchToMode(Display* display, int screen, XF86VidModeModeInfo* mode)
{
    Bool (*real)(Display*, int, XF86VidModeModeInfo*) =
        (Bool(*)(Display*, int, XF86VidModeModeInfo*))next("XF86VidModeSwitchToMode");
    if (!armed)
        return real(display, screen, mode);
    if (!answeredWithErrors())
        return False;
    /* A mode the server does not have: BadValue. */
    XF86VidModeModeInfo none = *mode;
    none.hdisplay = 1;
    none.vdisplay = 1;
    return real(display, screen, &none);
}

Bool XF86VidModeSetViewPort(Display* display, int screen, int x, int y)
{
    Bool (*real)(Display*, int, int, int) = (Bool(*)(Display*, int, int, int))next("XF86VidModeSetViewPort");
    return armed ? False : real(display, screen, x, y);
}

Status XRRSetCrtcConfig(Display* display, XRRScreenResources* resources, RRCrtc crtc, Time timestamp, int x, int y,
                        RRMode mode, Rotation rotation, RROutput* outputs, int noutputs)
{
    Status (*real)(Display*, XRRScreenResources*, RRCrtc, Time, int, int, RRMode, Rotation, RROutput*, int) =
        (Status(*)(Display*, XRRScreenResources*, RRCrtc, Time, int, int, RRMode, Rotation, RROutput*, int))next(
            "XRRSetCrtcConfig");
    if (!armed)
        return real(display, resources, crtc, timestamp, x, y, mode, rotation, outputs, noutputs);
    if (!answeredWithErrors())
        return RRSetConfigFailed;
    return real(display, resources, NO_SUCH_ID, timestamp, x, y, mode, rotation, outputs, noutputs);
}

void XRRSetScreenSize(Display* display, Window window, int width, int height, int mmWidth, int mmHeight)
{
    void (*real)(Display*, Window, int, int, int, int) =
        (void (*)(Display*, Window, int, int, int, int))next("XRRSetScreenSize");
    if (!armed)
        real(display, window, width, height, mmWidth, mmHeight);
    else if (answeredWithErrors())
        real(display, window, 0, 0, mmWidth, mmHeight); /* smaller than any screen: BadValue */
}

void XRRSetOutputPrimary(Display* display, Window window, RROutput output)
{
    void (*real)(Display*, Window, RROutput) = (void (*)(Display*, Window, RROutput))next("XRRSetOutputPrimary");
    if (!armed)
        real(display, window, output);
    else if (answeredWithErrors())
        real(display, window, NO_SUCH_ID);
}

Status XRRSetScreenConfigAndRate(Display* display, XRRScreenConfiguration* config, Drawable draw, int size,
                                 Rotation rotation, short rate, Time timestamp)
{
    Status (*real)(Display*, XRRScreenConfiguration*, Drawable, int, Rotation, short, Time) = (Status(*)(
        Display*, XRRScreenConfiguration*, Drawable, int, Rotation, short, Time))next("XRRSetScreenConfigAndRate");
    if (!armed)
        return real(display, config, draw, size, rotation, rate, timestamp);
    if (!answeredWithErrors())
        return RRSetConfigFailed;
    return real(display, config, draw, 1 << 14, rotation, rate, timestamp); /* no such size: BadValue */
}
