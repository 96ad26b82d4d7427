// Full screen: game mode or the window manager's, the game-mode window's size, and F1.
#include "platform/screen.h"

#include <GL/glut.h>
#include <GL/glx.h>

#include "platform/x11.h"
#include "world/window.h"

ScreenTakeover screenTakeover(bool xwayland, const std::string& windowManager)
{
    if (xwayland || windowManager == "Weston WM") {
        return ScreenTakeover::kWindowManagerFullScreen;
    }
    return ScreenTakeover::kGameMode;
}

void takeScreen()
{
    Display* display = glXGetCurrentDisplay();
    if (screenTakeover(isXwayland(display), windowManagerName(display)) == ScreenTakeover::kWindowManagerFullScreen) {
        glutFullScreen();
        return;
    }
    const int gameModeWindow = glutEnterGameMode();
    if (inGameMode()) {
        glutSetWindow(window);
        glutHideWindow();
        glutSetWindow(gameModeWindow);
        fitGameModeWindow();
    }
}

bool inGameMode()
{
    return glutGameModeGet(GLUT_GAME_MODE_ACTIVE) != 0;
}

// The video mode's size, or false when GLUT knows of none.
static bool gameModeSize(int& width, int& height)
{
    width = glutGameModeGet(GLUT_GAME_MODE_WIDTH);
    height = glutGameModeGet(GLUT_GAME_MODE_HEIGHT);
    return inGameMode() && width > 0 && height > 0;
}

void fitGameModeWindow()
{
    int width, height;
    if (gameModeSize(width, height)) {
        // Queued like freeglut's own sizing of the window, which the main loop
        // applies later and which would undo a change made here directly.
        glutReshapeWindow(width, height);
    }
}

void fillGameMode()
{
    int width, height;
    if (gameModeSize(width, height)) {
        placeGameModeWindow(0, 0, width, height);
    }
}

void placeGameModeWindow(int x, int y, int width, int height)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == None) {
        return;
    }
    // GLUT draws straight into its X window, so the drawable is that window.
    XMoveResizeWindow(display, drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display);
}

void toggleFullScreen()
{
    fullscreen = fullscreen == 0 ? 1 : 0;
    if (fullscreen == 1) {
        window_xpos = glutGet(GLUT_WINDOW_X);
        window_ypos = glutGet(GLUT_WINDOW_Y);
        window_xsize = glutGet(GLUT_WINDOW_WIDTH);
        window_ysize = glutGet(GLUT_WINDOW_HEIGHT);
        if (inGameMode()) {
            fillGameMode();
        } else {
            glutFullScreen();
        }
    } else if (inGameMode()) {
        placeGameModeWindow(window_xpos, window_ypos, window_xsize, window_ysize);
    } else {
        glutReshapeWindow(window_xsize, window_ysize);
        glutPositionWindow(window_xpos, window_ypos);
    }
    glutPostRedisplay();
}
