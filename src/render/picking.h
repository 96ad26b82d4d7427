// Picking: which named object lies under the pointer, through OpenGL selection mode.
#pragma once

#include <GL/gl.h>

// The name of the hit record with the smallest minimum depth (the earlier
// record on a tie) among `objectsFound` four-word records in `selectBuffer`
// (count, min depth, max depth, name). 0 when the count is 0 or negative.
int nearestHit(const GLuint* selectBuffer, int objectsFound);

// Draws the scene in selection mode through a 2 x 2 pixel region around
// window pixel (x, y) and returns the nearest object's name, 0 for none.
// The lighting switch is left as it was.
int retrieveObjectID(int x, int y);
