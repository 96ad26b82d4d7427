// Picking: the scene drawn once more in selection mode around the pointer.
#include "render/picking.h"

#include <GL/glu.h>

#include "render/scene.h"
#include "world/window.h"

// Room for eight hit records of four words; the scene makes at most two.
constexpr int kSelectBufferSize = 32;

int nearestHit(const GLuint* selectBuffer, int objectsFound)
{
    if (objectsFound <= 0) {
        return kNameNothing;  // nothing hit, or the buffer overflowed
    }
    GLuint lowestDepth = selectBuffer[1];
    int selectedObject = static_cast<int>(selectBuffer[3]);
    for (int i = 1; i < objectsFound && 4 * i + 3 < kSelectBufferSize; ++i) {
        if (selectBuffer[4 * i + 1] < lowestDepth) {
            lowestDepth = selectBuffer[4 * i + 1];
            selectedObject = static_cast<int>(selectBuffer[4 * i + 3]);
        }
    }
    return selectedObject;
}

int retrieveObjectID(int x, int y)
{
    int objectsFound = 0;
    GLint viewportCoords[4] = {0, 0, 0, 0};
    GLuint selectBuffer[kSelectBufferSize] = {};

    glSelectBuffer(kSelectBufferSize, selectBuffer);
    glGetIntegerv(GL_VIEWPORT, viewportCoords);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glRenderMode(GL_SELECT);
    glLoadIdentity();
    gluPickMatrix(static_cast<double>(x), static_cast<double>(viewportCoords[3] - y), 2, 2, viewportCoords);
    // The picture's own shape, so the click picks what is drawn under the pointer in a
    // window of any size; picking looks further than the display does.
    gluPerspective(45.0, viewAspect(viewportCoords[2], viewportCoords[3]), 0.1f, 150.0);
    glMatrixMode(GL_MODELVIEW);
    // Selection needs no shading, and lit geometry in selection mode hangs or
    // crashes some Mesa drivers (softpipe, zink): the pass runs unlit and the
    // player's lighting switch is put back as it was.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    drawShapes(GL_SELECT);
    objectsFound = glRenderMode(GL_RENDER);
    if (lit == GL_TRUE) {
        glEnable(GL_LIGHTING);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    return nearestHit(selectBuffer, objectsFound);
}
