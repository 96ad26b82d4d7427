// The room scene: camera, the bobbing colour-drifting sphere, 87 textured quads.
#pragma once

#include <GL/gl.h>

#include "world/sphere.h"  // the selection names the scene loads

// Draws camera, sphere and room, advancing colour drift and bounce by one
// step. In GL_SELECT mode also loads name 1 for the sphere and 2 for the room.
// Leaves the model-view matrix the identity and texturing enabled.
void drawShapes(GLenum mode);

// ---- The room's geometry, described once for drawing and for tests ----
enum RoomGroup {
    kFloor,
    kCeiling,
    kSideWalls,
    kEndWalls,
    kPlatformTop,
    kPlatformFront,
    kBlockFront,
    kBlockSide,
    kRoomGroupCount,
};

// Which texture slot a group shows (drawing binds it) and the inclusive ranges
// of its loops.
struct RoomGroupLoops {
    int slot;
    int iFirst, iLast;
    int jFirst, jLast;
};
extern const RoomGroupLoops kRoomGroups[kRoomGroupCount];

struct RoomQuad {
    double normal[3];
    float corner[4][3];  // texture coordinates are (0,0) (1,0) (1,1) (0,1) in corner order
};
// The quad of `group` at loop indices i and j (j is ignored by one-loop groups).
RoomQuad roomQuad(RoomGroup group, int i, int j);
