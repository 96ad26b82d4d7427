// Character keys.
#include "input/keyboard.h"

#include <GL/glut.h>

#include <cstdlib>
#include <iostream>

#include "platform/screen.h"
#include "world/player.h"
#include "world/verb.h"
#include "world/window.h"

KeyCommand commandForKey(unsigned char key)
{
    // Codes 9, 10, 13 and 27 are ASCII Tab, line feed, carriage return and Escape; only X and x
    // differ by case, tilting opposite ways.
    switch (key) {
    case 9:
        return kKeyNextVerb;
    case 10:
        return kKeySawEnter;
    case 13:
        return kKeySawMacEnter;
    case 27:
        return kKeyQuitLeaveFirst;
    case 'L':
    case 'l':
        return kKeyToggleLight;
    case 'Q':
    case 'q':
        return kKeyQuitDestroyFirst;
    case 'X':
        return kKeyTiltUp;
    case 'x':
        return kKeyTiltDown;
    default:
        return kKeyNone;
    }
}

void keyboard(unsigned char key, int, int)
{
    switch (commandForKey(key)) {
    case kKeyNextVerb:
        advanceVerb();
        glutPostRedisplay();
        break;
    case kKeySawEnter:
        std::cout << "Saw ENTER" << std::endl;
        break;
    case kKeySawMacEnter:
        std::cout << "Saw Mac ENTER" << std::endl;
        break;
    // Both quit commands end the process with exit(0), so neither case needs a break; they differ
    // only in whether game mode is left before or after the window is destroyed.
    case kKeyQuitLeaveFirst:
        leaveScreenAtQuit();
        glutDestroyWindow(window);
        std::exit(0);
    case kKeyToggleLight:
        // The switch's result decides OpenGL lighting: 1 enables it, any other value disables it;
        // no redraw is posted here.
        if (toggleLightSwitch() == 1) {
            glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        break;
    case kKeyQuitDestroyFirst:
        glutDestroyWindow(window);
        leaveScreenAtQuit();
        std::exit(0);
    case kKeyTiltUp:
        tiltView(-5);
        glutPostRedisplay();
        break;
    case kKeyTiltDown:
        tiltView(5);
        glutPostRedisplay();
        break;
    case kKeyNone:
        break;
    }
}
