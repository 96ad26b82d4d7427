// drawShapes: the camera, the sphere and the room's 87 quads.
#include "render/scene.h"

#include <GL/glut.h>

#include "assets/LoadGLTextures.h"
#include "world/player.h"
#include "world/sphere.h"
#include "world/window.h"

const RoomGroupLoops kRoomGroups[kRoomGroupCount] = {
    {kTexFloor, 0, 4, 0, 4},    // floor tiles
    {kTexCeiling, 0, 4, 0, 4},  // ceiling tiles
    {kTexWalls, 0, 1, 0, 4},    // side walls: i picks the wall, j the tile
    {kTexWalls, 0, 1, 0, 4},    // end walls
    {kTexWalls, 0, 4, 0, 1},    // platform top over the back strip
    {kTexWalls, 2, 4, 0, 0},    // platform front, right of the corner block
    {kTexWalls, 0, 1, 0, 0},    // corner block front
    {kTexWalls, 0, 1, 0, 0},    // corner block side
};

RoomQuad roomQuad(RoomGroup group, int i, int j)
{
    const float fi = static_cast<float>(i);
    const float fj = static_cast<float>(j);
    const float wall = 5.0f * fi;       // 0 for the first wall of a pair, 5 for the second
    const double facing = 2 * i - 1.0;  // -1 for the first wall of a pair, +1 for the second
    switch (group) {
    case kFloor:
        return {{0, 1, 0}, {{fi - 2.5f, 0, fj}, {fi - 1.5f, 0, fj}, {fi - 1.5f, 0, fj - 1}, {fi - 2.5f, 0, fj - 1}}};
    case kCeiling:
        return {{0, -1, 0}, {{fi - 2.5f, 1, fj}, {fi - 1.5f, 1, fj}, {fi - 1.5f, 1, fj - 1}, {fi - 2.5f, 1, fj - 1}}};
    case kSideWalls:
        return {{facing, 0, 0},
                {{wall - 2.5f, 1, fj}, {wall - 2.5f, 0, fj}, {wall - 2.5f, 0, fj - 1}, {wall - 2.5f, 1, fj - 1}}};
    case kEndWalls:
        return {
            {0, 0, facing},
            {{fj - 1.5f, 1, wall - 1}, {fj - 1.5f, 0, wall - 1}, {fj - 2.5f, 0, wall - 1}, {fj - 2.5f, 1, wall - 1}}};
    case kPlatformTop:
        return {
            {0, 1, 0},
            {{fi - 2.5f, 0.25f, fj}, {fi - 1.5f, 0.25f, fj}, {fi - 1.5f, 0.25f, fj - 1}, {fi - 2.5f, 0.25f, fj - 1}}};
    case kPlatformFront:
        return {{0, 0, -1}, {{fi - 1.5f, 0.25f, 1}, {fi - 1.5f, 0, 1}, {fi - 2.5f, 0, 1}, {fi - 2.5f, 0.25f, 1}}};
    case kBlockFront:
        return {{0, 0, -1}, {{fi - 1.5f, 1, 1}, {fi - 1.5f, 0, 1}, {fi - 2.5f, 0, 1}, {fi - 2.5f, 1, 1}}};
    case kBlockSide:
    default:
        return {{-1, 0, 0}, {{-0.5f, 1, fi}, {-0.5f, 0, fi}, {-0.5f, 0, fi - 1}, {-0.5f, 1, fi - 1}}};
    }
}

static void emitGroup(RoomGroup group)
{
    static const float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const RoomGroupLoops& loops = kRoomGroups[group];
    for (int i = loops.iFirst; i <= loops.iLast; ++i) {
        for (int j = loops.jFirst; j <= loops.jLast; ++j) {
            const RoomQuad q = roomQuad(group, i, j);
            glNormal3d(q.normal[0], q.normal[1], q.normal[2]);
            for (int c = 0; c < 4; ++c) {
                glTexCoord2f(kTexCoords[c][0], kTexCoords[c][1]);
                glVertex3f(q.corner[c][0], q.corner[c][1], q.corner[c][2]);
            }
        }
    }
}

// The room's 87 quads, one batch for each run of groups that show the same
// texture slot in kRoomGroups: floor, ceiling, then everything of wood.
static void drawRoom()
{
    int bound = -1;
    for (int g = 0; g < kRoomGroupCount; ++g) {
        const int slot = kRoomGroups[g].slot;
        if (slot != bound) {
            if (bound != -1) {
                glEnd();
            }
            glBindTexture(GL_TEXTURE_2D, texture[slot]);
            glBegin(GL_QUADS);
            bound = slot;
        }
        emitGroup(static_cast<RoomGroup>(g));
    }
    glEnd();
}

// Mesa's software driver never frees a block of its glBegin/glEnd vertex
// storage once a selection pass has drawn from it: half a megabyte kept for
// every click at play speed. A pick therefore replays the room from a display
// list, recorded once from the same calls; the hit records are the same.
static void drawRoomForSelection()
{
    static GLuint roomList = 0;
    if (roomList == 0) {
        roomList = glGenLists(1);
        if (roomList == 0) {
            drawRoom();  // no list to be had: draw it directly
            return;
        }
        glNewList(roomList, GL_COMPILE);
        drawRoom();
        glEndList();
    }
    glCallList(roomList);
}

void drawShapes(GLenum mode)
{
    glInitNames();
    glPushName(0);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);

    glLoadIdentity();
    glPushMatrix();
    glRotatef(static_cast<float>(x_angle), 1.0f, 0.0f, 0.0f);
    glRotatef(360.0f - yrot, 0.0f, 1.0f, 0.0f);
    glRotatef(static_cast<float>(z_angle), 0.0f, 0.0f, 1.0f);
    glTranslatef(-xpos, y_camera, -zpos);

    glPushMatrix();
    if (mode == GL_SELECT) {
        glLoadName(kNameSphere);
    }
    check_colors();
    glColor3f(static_cast<float>(sphere_red / 255.0), static_cast<float>(sphere_green / 255.0),
              static_cast<float>(sphere_blue / 255.0));
    glTranslatef(0.0f, static_cast<float>(sphere_height + 0.5), 0.5f);
    glutSolidSphere(0.1, 20, 20);
    bounceStep(sphere_height, sphere_direct);
    glPopMatrix();

    // F3 tints the room in the sphere's colour, which is still current.
    if (lights_on == 0) {
        glColor3f(1.0f, 1.0f, 1.0f);
    }
    if (mode == GL_SELECT) {
        glLoadName(kNameRoom);
    }
    glEnable(GL_TEXTURE_2D);
    if (mode == GL_SELECT) {
        drawRoomForSelection();
    } else {
        drawRoom();
    }

    glPopMatrix();
}
