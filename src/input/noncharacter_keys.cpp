// Keys without a character (GLUT's special keys): arrows walk and turn, Page Up and Page Down tilt, F1 switches full
// screen, F3 tints the room.
#include "input/noncharacter_keys.h"

#include <GL/glut.h>

#include "platform/key_repeat.h"
#include "platform/screen.h"
#include "sound/sound.h"
#include "world/player.h"
#include "world/sounds.h"
#include "world/window.h"

static void walk(bool forward)
{
    const bool taken = stepPlayer(forward);
    if (footstepsAfterStep(taken, isDirectionalKeyDown) == SoundChange::Start) {
        startFootsteps();
        isDirectionalKeyDown = 1;
    }
    glutPostRedisplay();
}

void specialKeys(int key, int, int)
{
    switch (key) {
    case GLUT_KEY_F1:
        toggleFullScreen();
        break;
    case GLUT_KEY_F3:
        toggleRoomTint();  // the idle loop's next frame shows it
        break;
    case GLUT_KEY_LEFT:
        turnPlayer(2.0f);
        glutPostRedisplay();
        break;
    case GLUT_KEY_RIGHT:
        turnPlayer(-2.0f);
        glutPostRedisplay();
        break;
    case GLUT_KEY_UP:
        walk(true);
        break;
    case GLUT_KEY_DOWN:
        walk(false);
        break;
    case GLUT_KEY_PAGE_UP:
        tiltView(-5);
        glutPostRedisplay();
        break;
    case GLUT_KEY_PAGE_DOWN:
        tiltView(5);
        glutPostRedisplay();
        break;
    default:
        break;
    }
}

void specialKeysUp(int key, int, int)
{
    switch (key) {
    case GLUT_KEY_UP:
    case GLUT_KEY_DOWN:
        // A release while the key is still held is half of an auto-repeat:
        // the footsteps go on with the repeated steps.
        if (footstepsAfterRelease(isRepeatRelease(key)) == SoundChange::Stop) {
            stopFootsteps();
            isDirectionalKeyDown = 0;
            glutPostRedisplay();
        }
        break;
    case GLUT_KEY_LEFT:
    case GLUT_KEY_RIGHT:
        glutPostRedisplay();
        break;
    default:
        break;
    }
}

void walkingKeysLost()
{
    if (footstepsAfterKeysLost(isDirectionalKeyDown) == SoundChange::Stop) {
        stopFootsteps();
        isDirectionalKeyDown = 0;
    }
}
