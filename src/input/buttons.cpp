// Mouse buttons: the left one picks and may toggle the sphere's hum, the right one changes the verb.
#include "input/buttons.h"

#include <GL/glut.h>

#include <iostream>

#include "render/picking.h"
#include "sound/sound.h"
#include "world/sounds.h"
#include "world/sphere.h"
#include "world/verb.h"

void processMouse(int button, int state, int x, int y)
{
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
        // The object under the pointer is stored in objectID first; the hum decision then weighs
        // it with the current verb and whether the sphere already hums.
        objectID = retrieveObjectID(x, y);
        switch (sphereSoundAfterPick(objectID, cursor_type, isSphereNoisy)) {
        case SoundChange::Start:
            startHum();
            // isSphereNoisy follows the hum, so the next pick, and the device watch restarting
            // sounds on a new device, see what is playing.
            isSphereNoisy = 1;
            break;
        case SoundChange::Stop:
            stopHum();
            isSphereNoisy = 0;
            break;
        case SoundChange::Keep:
            break;
        }
        glutPostRedisplay();
    } else if (button == GLUT_MIDDLE_BUTTON) {
        std::cout << "Middle button" << std::endl;
    } else if (button == GLUT_RIGHT_BUTTON && state == GLUT_DOWN) {
        advanceVerb();
        glutPostRedisplay();
    }
}
