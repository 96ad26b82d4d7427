// The scene and the overlay against real OpenGL (Mesa) on a private Xvfb: calls made, names, state left.
#include <gtest/gtest.h>
#include <malloc.h>

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "assets/LoadGLTextures.h"
#include "assets/LoadTGA.h"
#include "gl_window.h"
#include "harness.h"
#include "input/noncharacter_keys.h"
#include "render/cursor.h"
#include "render/picking.h"
#include "render/scene.h"
#include "shell/frame.h"
#include "world/player.h"
#include "world/pointer.h"
#include "world/sphere.h"
#include "world/verb.h"
#include "world/window.h"

// Counts of the GL calls the scene makes, gathered through linker wrappers
// that pass every call on to the real library.
namespace {
// One corner as it reached OpenGL: the normal and texture coordinate current
// at its glVertex3f, the vertex itself, and the texture bound at its glBegin.
struct Corner {
    double normal[3];
    float tex[2];
    float vertex[3];
    GLint texture = 0;
};
// What OpenGL saw when the sphere was drawn.
struct SphereCall {
    GLfloat modelview[16];
    GLfloat colour[4];
    double radius;
    GLint slices, stacks;
    bool textured;  // GL_TEXTURE_2D enabled at the call
};
struct CallCounts {
    int quadBatches = 0;
    int vertices = 0;
    int spheres = 0;
    std::vector<GLuint> names;
    std::vector<GLint> batchTextures;  // texture bound at each glBegin(GL_QUADS)
    std::vector<Corner> corners;
    std::vector<SphereCall> sphereCalls;
    double normal[3] = {0, 0, 1};
    float tex[2] = {0, 0};
} calls;
}  // namespace

extern "C" {
void __real_glBegin(GLenum mode);
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glNormal3d(GLdouble x, GLdouble y, GLdouble z);
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glLoadName(GLuint name);
void __real_glutSolidSphere(double radius, GLint slices, GLint stacks);

void __wrap_glBegin(GLenum mode)
{
    if (mode == GL_QUADS) {
        ++calls.quadBatches;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        calls.batchTextures.push_back(bound);
    }
    __real_glBegin(mode);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    ++calls.vertices;
    calls.corners.push_back({{calls.normal[0], calls.normal[1], calls.normal[2]},
                             {calls.tex[0], calls.tex[1]},
                             {x, y, z},
                             calls.batchTextures.empty() ? 0 : calls.batchTextures.back()});
    __real_glVertex3f(x, y, z);
}
void __wrap_glNormal3d(GLdouble x, GLdouble y, GLdouble z)
{
    calls.normal[0] = x, calls.normal[1] = y, calls.normal[2] = z;
    __real_glNormal3d(x, y, z);
}
void __wrap_glTexCoord2f(GLfloat s, GLfloat t)
{
    calls.tex[0] = s, calls.tex[1] = t;
    __real_glTexCoord2f(s, t);
}
void __wrap_glLoadName(GLuint name)
{
    calls.names.push_back(name);
    __real_glLoadName(name);
}
void __wrap_glutSolidSphere(double radius, GLint slices, GLint stacks)
{
    ++calls.spheres;
    SphereCall sphere;
    glGetFloatv(GL_MODELVIEW_MATRIX, sphere.modelview);
    glGetFloatv(GL_CURRENT_COLOR, sphere.colour);
    sphere.radius = radius;
    sphere.slices = slices;
    sphere.stacks = stacks;
    sphere.textured = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    calls.sphereCalls.push_back(sphere);
    __real_glutSolidSphere(radius, slices, stacks);
}
}

namespace {

const auto* const kWindow =
    ::testing::AddGlobalTestEnvironment(new GlWindow("test_scene_gl", "Kelvarine scene test", KELVARINE_ASSET_DIR));

std::vector<GLfloat> matrix(GLenum which)
{
    std::vector<GLfloat> m(16);
    glGetFloatv(which, m.data());
    return m;
}

bool isIdentity(const std::vector<GLfloat>& m)
{
    for (int i = 0; i < 16; ++i) {
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

class SceneGl : public ::testing::Test {
  protected:
    void SetUp() override
    {
        calls = CallCounts{};
        startView();
        glDisable(GL_TEXTURE_2D);
    }
};

TEST_F(SceneGl, RenderPassDraws87QuadsAndOneSphereWithoutNames)
{
    drawShapes(GL_RENDER);
    EXPECT_EQ(calls.quadBatches, 3);  // floor, ceiling, everything of wood
    EXPECT_EQ(calls.vertices, 87 * 4);
    EXPECT_EQ(calls.spheres, 1);
    EXPECT_TRUE(calls.names.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The sphere comes before the room turns texturing on, so it stays plain.
    ASSERT_EQ(calls.sphereCalls.size(), 1u);
    const SphereCall& sphere = calls.sphereCalls[0];
    EXPECT_EQ(sphere.radius, 0.1);
    EXPECT_EQ(sphere.slices, 20);
    EXPECT_EQ(sphere.stacks, 20);
    EXPECT_FALSE(sphere.textured);

    EXPECT_TRUE(isIdentity(matrix(GL_MODELVIEW_MATRIX)));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture[kTexWalls]);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 4.0f);
    EXPECT_NE(sphere_height, 0.1f);  // the bounce advanced
}

TEST_F(SceneGl, RoomQuadsCarryTheirNormalsTextureCoordinatesAndTextures)
{
    drawShapes(GL_RENDER);
    // Floor, ceiling, then every wooden surface in one batch.
    EXPECT_EQ(calls.batchTextures,
              (std::vector<GLint>{static_cast<GLint>(texture[kTexFloor]), static_cast<GLint>(texture[kTexCeiling]),
                                  static_cast<GLint>(texture[kTexWalls])}));
    static const float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The image each group must show, whatever the batching: a floor drawn with
    // the ceiling's texture fails here.
    const int shows[kRoomGroupCount] = {kTexFloor, kTexCeiling, kTexWalls, kTexWalls,
                                        kTexWalls, kTexWalls,   kTexWalls, kTexWalls};
    static_assert(kFloor == 0 && kCeiling == 1 && kRoomGroupCount == 8, "shows[] follows the group order");
    std::vector<Corner> expected;
    std::vector<RoomGroup> groupOf;  // per expected corner
    for (int g = 0; g < kRoomGroupCount; ++g) {
        const RoomGroupLoops& loops = kRoomGroups[g];
        for (int i = loops.iFirst; i <= loops.iLast; ++i) {
            for (int j = loops.jFirst; j <= loops.jLast; ++j) {
                const RoomQuad q = roomQuad(static_cast<RoomGroup>(g), i, j);
                for (int c = 0; c < 4; ++c) {
                    expected.push_back({{q.normal[0], q.normal[1], q.normal[2]},
                                        {kTex[c][0], kTex[c][1]},
                                        {q.corner[c][0], q.corner[c][1], q.corner[c][2]},
                                        static_cast<GLint>(texture[shows[g]])});
                    groupOf.push_back(static_cast<RoomGroup>(g));
                }
            }
        }
    }
    ASSERT_EQ(calls.corners.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const Corner& got = calls.corners[k];
        const Corner& want = expected[k];
        SCOPED_TRACE("corner " + std::to_string(k) + " of quad " + std::to_string(k / 4));
        for (int a = 0; a < 3; ++a) {
            ASSERT_EQ(got.normal[a], want.normal[a]);
            ASSERT_EQ(got.vertex[a], want.vertex[a]);
        }
        ASSERT_EQ(got.tex[0], want.tex[0]);
        ASSERT_EQ(got.tex[1], want.tex[1]);
        ASSERT_EQ(got.texture, want.texture) << "group " << groupOf[k] << " shows the wrong image";
    }
    // Fixed points of the drawing order, worked out by hand: the first corner
    // of the first quad of each group (floor, ceiling, side walls, end walls,
    // platform top, platform front, block front, block side).
    const struct {
        size_t quad;
        float corner[3];
    } anchors[] = {
        {0, {-2.5f, 0, 0}},      {25, {-2.5f, 1, 0}},    {50, {-2.5f, 1, 0}}, {60, {-1.5f, 1, -1}},
        {70, {-2.5f, 0.25f, 0}}, {80, {0.5f, 0.25f, 1}}, {83, {-1.5f, 1, 1}}, {85, {-0.5f, 1, 0}},
    };
    for (const auto& a : anchors) {
        const float* got = calls.corners[4 * a.quad].vertex;
        EXPECT_EQ(got[0], a.corner[0]) << "quad " << a.quad;
        EXPECT_EQ(got[1], a.corner[1]) << "quad " << a.quad;
        EXPECT_EQ(got[2], a.corner[2]) << "quad " << a.quad;
    }
    // The last quad's normal stays current, for the cursor drawn after the scene.
    GLfloat normal[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], -1.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 0.0f);
}

// Where the sphere's centre lands in eye space for a camera state: the scene is
// pitched, then yawed by 360 - yrot, then moved by (-xpos, -0.5, -zpos).
TEST_F(SceneGl, CameraPutsTheSphereWhereThePlayerShouldSeeIt)
{
    const struct {
        const char* what;
        int pitch;
        float yaw, x, z;
        float eye[3];
    } cases[] = {
        {"start: ahead, 2.5 away, 0.1 above the eye", 0, 0, 0, 3, {0, 0.1f, -2.5f}},
        {"moved right and nearer", 0, 0, 1, 2, {-1, 0.1f, -1.5f}},
        {"turned left 90 degrees: on the right", 0, 90, 0, 3, {2.5f, 0.1f, 0}},
        {"moved, then turned: the turn is about the eye", 0, 90, 1, 2, {1.5f, 0.1f, -1}},
        {"turned, then pitched 90: the pitch is about the eye's own x", 90, 90, 0, 3, {2.5f, 0, 0.1f}},
        {"pitched down 90 facing the sphere", 90, 0, 0, 3, {0, 2.5f, 0.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls = CallCounts{};
        x_angle = c.pitch;
        yrot = c.yaw;
        xpos = c.x;
        zpos = c.z;
        sphere_height = 0.1f;
        sphere_direct = 1;
        drawShapes(GL_RENDER);
        ASSERT_EQ(calls.sphereCalls.size(), 1u);
        const GLfloat* m = calls.sphereCalls[0].modelview;
        // The centre is drawn at the height from before this call's bounce step.
        EXPECT_NEAR(m[12], c.eye[0], 1e-5f);
        EXPECT_NEAR(m[13], c.eye[1], 1e-5f);
        EXPECT_NEAR(m[14], c.eye[2], 1e-5f);
        EXPECT_NEAR(sphere_height, 0.105f, 1e-6f);
    }
    x_angle = 0;
}

// F3 from the white start tints the room in the sphere's colour of the same frame,
// and F3 again makes it white.
TEST_F(SceneGl, SphereShowsTheDriftedColourAndF3TintsTheRoomInIt)
{
    const struct {
        const char* what;
        bool pressF3, tinted;
    } frames[] = {{"white at the start", false, false}, {"after F3", true, true}, {"after F3 again", true, false}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        if (f.pressF3) {
            specialKeys(GLUT_KEY_F3, 0, 0);
        }
        calls = CallCounts{};
        sphere_red = 100, sphere_green = 51, sphere_blue = 0;
        random_red = 200, random_green = 0, random_blue = 0;
        drawShapes(GL_RENDER);
        // The drift step comes before the sphere is coloured.
        ASSERT_EQ(calls.sphereCalls.size(), 1u);
        const GLfloat* colour = calls.sphereCalls[0].colour;
        EXPECT_EQ(colour[0], static_cast<float>(101 / 255.0));
        EXPECT_EQ(colour[1], static_cast<float>(50 / 255.0));
        EXPECT_EQ(colour[2], 0.0f);
        GLfloat room[4];
        glGetFloatv(GL_CURRENT_COLOR, room);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(room[c], f.tinted ? colour[c] : 1.0f) << "channel " << c;
        }
    }
    lights_on = 0;
}

// One selection pass at the start view; returns the number of hit records.
GLint selectionPass(GLuint (&buffer)[32])
{
    glSelectBuffer(32, buffer);
    glRenderMode(GL_SELECT);
    drawShapes(GL_SELECT);
    return glRenderMode(GL_RENDER);
}

TEST_F(SceneGl, SelectionPassNamesTheSphereThenTheRoom)
{
    GLuint buffer[32] = {};
    selectionPass(buffer);  // the first pass may record the room's display list
    calls = CallCounts{};
    const GLint hits = selectionPass(buffer);
    ASSERT_EQ(hits, 2);
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer[3], static_cast<GLuint>(kNameSphere));
    EXPECT_EQ(buffer[4], 1u);
    EXPECT_EQ(buffer[7], static_cast<GLuint>(kNameRoom));
    EXPECT_EQ(calls.names, (std::vector<GLuint>{kNameSphere, kNameRoom}));
    EXPECT_EQ(calls.spheres, 1);
    // The room comes from its recorded list, not from vertices sent again.
    EXPECT_EQ(calls.vertices, 0);
}

// Mesa keeps every block of immediate-mode vertex storage that a selection pass
// has drawn from; with frames drawn between picks, as in play, each pick would
// keep tens of kilobytes here and about half a megabyte in the game.
TEST_F(SceneGl, PicksBetweenFramesKeepTheHeapFlat)
{
    GLuint buffer[32] = {};
    auto round = [&] {
        for (int frame = 0; frame < 3; ++frame) {
            drawShapes(GL_RENDER);
            glutSwapBuffers();
        }
        selectionPass(buffer);
        calls = CallCounts{};  // the call log would grow on its own
    };
    auto heapBytes = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    for (int i = 0; i < 10; ++i) {
        round();
    }
    const long long before = heapBytes();
    for (int i = 0; i < 60; ++i) {
        round();
    }
    const long long grown = heapBytes() - before;
    EXPECT_LT(grown, 256 * 1024) << "the heap grew by " << grown << " bytes over 60 picks";
}

TEST_F(SceneGl, PickingAdvancesTheBounceAndTheDriftByOneStep)
{
    sphere_red = 10, random_red = 20;
    sphere_green = random_green = 30;
    sphere_blue = 40, random_blue = 0;
    retrieveObjectID(512, 384);
    EXPECT_NEAR(sphere_height, 0.105f, 1e-6f);
    EXPECT_EQ(sphere_red, 11);
    EXPECT_EQ(sphere_green, 30);
    EXPECT_EQ(sphere_blue, 39);
}

// Window pixel (GLUT's, origin top-left) of the sphere's centre at the start view.
void sphereOnScreen(int& x, int& y)
{
    GLdouble model[16], proj[16];
    GLint viewport[4] = {0, 0, kWindowWidth, kWindowHeight};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, 1024.0 / 768.0, 0.1, 150.0);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, -0.5f, -3.0f);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    GLdouble wx, wy, wz;
    gluProject(0.0, sphere_height + 0.5, 0.5, model, proj, viewport, &wx, &wy, &wz);
    x = static_cast<int>(std::lround(wx));
    y = kWindowHeight - static_cast<int>(std::lround(wy));
}

// The same picks lit and unlit: some Mesa drivers (softpipe, zink) hang in a lit
// selection pass, so ctest runs this test on each of them too.
TEST_F(SceneGl, PickingFindsSphereRoomOrNothingAndRestoresState)
{
    const std::vector<GLfloat> projection = matrix(GL_PROJECTION_MATRIX);
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit ? "lighting on" : "lighting off");
        SetUp();
        if (lit) {
            glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        int sx, sy;
        sphereOnScreen(sx, sy);
        EXPECT_EQ(retrieveObjectID(sx, sy), kNameSphere) << sx << "," << sy;
        EXPECT_EQ(retrieveObjectID(100, 700), kNameRoom);  // the floor near the player

        // From outside the room, looking away from it, nothing is under the pointer.
        zpos = 10.0f;
        yrot = 180.0f;
        EXPECT_EQ(retrieveObjectID(512, 384), kNameNothing);

        EXPECT_EQ(glIsEnabled(GL_LIGHTING), lit ? GL_TRUE : GL_FALSE) << "the lighting switch changed";
        EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glGetIntegerv(GL_RENDER_MODE, &mode);
        EXPECT_EQ(mode, GL_RENDER);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glEnable(GL_LIGHTING);
}

TEST_F(SceneGl, CursorOverlayDrawsTheVerbSquareAndRestoresBothMatrices)
{
    const float savedX = cursor_x, savedY = cursor_y;
    const cursor_types savedVerb = cursor_type;
    cursor_x = 0.3f;
    cursor_y = 0.4f;
    cursor_type = TALK;
    drawShapes(GL_RENDER);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);  // something that is not the identity
    const std::vector<GLfloat> model = matrix(GL_MODELVIEW_MATRIX);
    const std::vector<GLfloat> projection = matrix(GL_PROJECTION_MATRIX);
    calls = CallCounts{};
    draw_cursor(0, 0);

    EXPECT_EQ(calls.batchTextures, (std::vector<GLint>{static_cast<GLint>(texture[kTexCursorTalk])}));
    // Corners at z = 1, counter-clockwise from the lower left, the image once.
    const float right = 0.3f + cursor_size, top = 0.4f + cursor_size;
    const Corner want[4] = {{{}, {0, 0}, {0.3f, 0.4f, 1}},
                            {{}, {1, 0}, {right, 0.4f, 1}},
                            {{}, {1, 1}, {right, top, 1}},
                            {{}, {0, 1}, {0.3f, top, 1}}};
    ASSERT_EQ(calls.corners.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("corner " + std::to_string(c));
        const Corner& got = calls.corners[c];
        EXPECT_EQ(got.tex[0], want[c].tex[0]);
        EXPECT_EQ(got.tex[1], want[c].tex[1]);
        EXPECT_EQ(got.vertex[0], want[c].vertex[0]);
        EXPECT_EQ(got.vertex[1], want[c].vertex[1]);
        EXPECT_EQ(got.vertex[2], want[c].vertex[2]);
    }

    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), model);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glLoadIdentity();
    cursor_x = savedX;
    cursor_y = savedY;
    cursor_type = savedVerb;
}

TEST_F(SceneGl, ReshapeToZeroHeightKeepsAFiniteProjection)
{
    reshape(640, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);
    for (GLfloat v : matrix(GL_PROJECTION_MATRIX)) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // A window of no size at all: 0 / 0 would make the projection NaN.
    reshape(0, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    EXPECT_EQ(viewport[3], 1);
    for (GLfloat v : matrix(GL_PROJECTION_MATRIX)) {
        EXPECT_TRUE(std::isfinite(v));
    }
    reshape(800, 600);
    const std::vector<GLfloat> p = matrix(GL_PROJECTION_MATRIX);
    // Aspect 4:3: the x scale is the y scale divided by the aspect.
    EXPECT_NEAR(p[0], p[5] / (800.0f / 600.0f), 1e-5f);
    EXPECT_TRUE(isIdentity(matrix(GL_MODELVIEW_MATRIX)));
    reshape(kWindowWidth, kWindowHeight);
}

// What start-up's texture set leaves in GL: six distinct names, each holding
// its own file's image at full size, texel for texel, RGB for 24-bit images
// and RGBA for 32-bit.
TEST_F(SceneGl, TextureSlotsHoldTheirDecodedImages)
{
    for (int i = 0; i < kTextureCount; ++i) {
        SCOPED_TRACE(std::string("slot ") + std::to_string(i) + " " + kImageFiles[i]);
        ASSERT_NE(texture[i], 0u);
        EXPECT_TRUE(glIsTexture(texture[i]));
        for (int k = 0; k < i; ++k) {
            EXPECT_NE(texture[i], texture[k]) << "shared with slot " << k;
        }
        const TGAImageRec* image = textures[i];
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->bpp == 24 || image->bpp == 32) << image->bpp;
        glBindTexture(GL_TEXTURE_2D, texture[i]);
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, static_cast<GLint>(image->sizeX));
        EXPECT_EQ(height, static_cast<GLint>(image->sizeY));
        EXPECT_EQ(format, image->bpp == 24 ? GL_RGB : GL_RGBA);

        // The slot's own file, decoded afresh: an image uploaded into another
        // slot's texture differs here even where the sizes agree.
        TGAImageRec* own = LoadTGA(kImageFiles[i]);
        ASSERT_NE(own, nullptr);
        const size_t bytes = static_cast<size_t>(own->sizeX) * own->sizeY * (own->bpp / 8);
        std::vector<unsigned char> texels(bytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, own->bpp == 24 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        EXPECT_TRUE(std::equal(texels.begin(), texels.end(), own->data)) << "the texture is not this file's image";
        FreeTGA(own);
    }
    for (int i = kTextureCount; i < 32; ++i) {
        EXPECT_EQ(texture[i], 0u) << "slot " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
