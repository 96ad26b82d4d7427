// The fixed-function arithmetic and selection the browser side computes itself, against Mesa's OpenGL on a private
// Xvfb: freeglut's sphere, the positional light, and the hit records of selection mode for the game's own scene.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "gl_window.h"
#include "harness.h"
#include "platform/web/fixed_function_rules.h"
#include "platform/web/selection_rules.h"
#include "render/picking.h"
#include "render/scene.h"
#include "shell/frame.h"
#include "world/player.h"
#include "world/sphere.h"
#include "world/window.h"

namespace {

// The game's window, given its first reshape as GLUT gives the game's.
class ShapedGlWindow : public GlWindow {
  public:
    ShapedGlWindow() : GlWindow("test_fixed_function_gl", "Kelvarine fixed-function test", KELVARINE_ASSET_DIR) {}
    void SetUp() override
    {
        GlWindow::SetUp();
        // The reshape comes after the base SetUp, so the viewport and projection match a
        // kWindowWidth by kWindowHeight window before any test runs. toWindow and cpuSelection
        // assume that size, and mesaSelection reads it back from GL_VIEWPORT.
        reshape(kWindowWidth, kWindowHeight);
    }
};

// gtest takes ownership of the environment and runs its SetUp before any test; the pointer is kept
// only so that the registration happens during static initialisation.
const auto* const kWindow = ::testing::AddGlobalTestEnvironment(new ShapedGlWindow);

// Reads the current GL matrix named by `which`, in GL's column-major order; glGetFloatv writes 16
// floats into the Matrix4.
Matrix4 current(GLenum which)
{
    Matrix4 m{};
    glGetFloatv(which, m.data());
    return m;
}

// A feedback buffer's polygons as lists of vertices of `floats` values each (GL_3D: x, y, z; GL_3D_COLOR: then r,
// g, b, a).
std::vector<std::vector<std::vector<float>>> polygons(const std::vector<GLfloat>& buffer, int used, int floats)
{
    std::vector<std::vector<std::vector<float>>> found;
    // Each feedback record is GL_POLYGON_TOKEN, a vertex count, then count * floats values. For
    // example, one triangle in GL_3D uses 2 + 3 * 3 = 11 values. Any other token fails the test
    // and stops the walk, because its length is unknown here.
    for (int i = 0; i < used;) {
        // Feedback stores tokens and counts as floats, so they are cast back to int.
        const int token = static_cast<int>(buffer[static_cast<size_t>(i++)]);
        EXPECT_EQ(GL_POLYGON_TOKEN, token);
        if (token != GL_POLYGON_TOKEN) {
            break;
        }
        const int count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
        std::vector<std::vector<float>> polygon;
        for (int v = 0; v < count; ++v, i += floats) {
            polygon.emplace_back(buffer.begin() + i, buffer.begin() + i + floats);
        }
        found.push_back(polygon);
    }
    return found;
}

// Does GL's viewport transform for a viewport at the origin with depth range 0 to 1: divide by w,
// then map -1..1 onto 0..width, 0..height and 0..1. With a 1024 by 768 window, clip (0, 0, 0, 1)
// lands at (512, 384, 0.5).
std::vector<float> toWindow(const Matrix4& modelViewProjection, const float* v)
{
    const Vector4 c = transformPoint(modelViewProjection, {v[0], v[1], v[2], 1});
    return {(c[0] / c[3] + 1) * 0.5f * kWindowWidth, (c[1] / c[3] + 1) * 0.5f * kWindowHeight,
            (c[2] / c[3] + 1) * 0.5f};
}

// A triangle as three corners in a fixed order, so that two lists of triangles compare as sets.
std::vector<float> sortedTriangle(std::vector<std::vector<float>> corners)
{
    // Sorting makes the result independent of the starting corner and of winding. Only x, y and z
    // of each corner are kept.
    std::sort(corners.begin(), corners.end());
    std::vector<float> flat;
    for (const auto& c : corners) {
        flat.insert(flat.end(), c.begin(), c.begin() + 3);
    }
    return flat;
}

class FixedFunctionGl : public ::testing::Test {
  protected:
    void SetUp() override
    {
        startView();
        glLoadIdentity();
        // Texturing is off, so no texture state carries into the feedback and selection passes.
        glDisable(GL_TEXTURE_2D);
    }
};

TEST_F(FixedFunctionGl, TheSphereMeshIsFreeglutsTriangleForTriangle)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The sphere is placed off-centre and tilted so that its triangles cover varied window
    // positions and depths.
    glTranslatef(0.1f, 0.2f, -2.0f);
    glRotatef(30, 1, 0, 0);
    // The matrices are read back from GL after the calls, so our projection uses exactly the
    // matrices Mesa uses.
    const Matrix4 modelViewProjection = multiplyMatrices(current(GL_PROJECTION_MATRIX), current(GL_MODELVIEW_MATRIX));
    // 65536 floats is ample: 20 slices by 20 stacks give at most 800 triangles of 11 values each,
    // or 8800.
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glutSolidSphere(0.1, 20, 20);
    // Leaving feedback returns the number of values written, or a negative count if the buffer
    // overflowed; ASSERT_GT rejects both that and an empty pass.
    const int used = glRenderMode(GL_RENDER);
    glPopMatrix();
    ASSERT_GT(used, 0);

    std::vector<std::vector<float>> mesa;
    for (const auto& p : polygons(buffer, used, 3)) {
        // A triangle that was clipped comes back with other than three vertices, so this also
        // requires the whole sphere to be in view.
        ASSERT_EQ(3u, p.size());
        mesa.push_back(sortedTriangle(p));
    }
    // Ours: each strip's triangles, the degenerate ones at the poles dropped as OpenGL drops them.
    const SphereMesh mesh = solidSphereMesh(0.1f, 20, 20);
    std::vector<std::vector<float>> ours;
    for (const auto& strip : mesh.strips) {
        // A strip of n indices gives n - 2 triangles, and triangle i uses indices i, i + 1 and i +
        // 2.
        for (size_t i = 0; i + 2 < strip.size(); ++i) {
            std::vector<std::vector<float>> corners;
            for (size_t k = 0; k < 3; ++k) {
                corners.push_back(toWindow(modelViewProjection, &mesh.vertices[3u * strip[i + k]]));
            }
            ours.push_back(sortedTriangle(corners));
        }
    }
    // After sorting, a repeated corner lies next to its twin, so these two exact comparisons catch
    // every zero-area triangle.
    auto degenerate = [](const std::vector<float>& t) {
        return std::equal(t.begin(), t.begin() + 3, t.begin() + 3) ||
               std::equal(t.begin() + 3, t.begin() + 6, t.begin() + 6);
    };
    ours.erase(std::remove_if(ours.begin(), ours.end(), degenerate), ours.end());
    mesa.erase(std::remove_if(mesa.begin(), mesa.end(), degenerate), mesa.end());
    // Both lists are sorted so that triangles pair up whatever order they were emitted in.
    std::sort(mesa.begin(), mesa.end());
    std::sort(ours.begin(), ours.end());
    ASSERT_EQ(mesa.size(), ours.size());
    for (size_t t = 0; t < ours.size(); ++t) {
        for (size_t k = 0; k < 9; ++k) {
            // Window x and y get 2e-3 pixels of slack; depth, every third value, lies in 0..1 and
            // gets 1e-5.
            ASSERT_NEAR(mesa[t][k], ours[t][k], k % 3 == 2 ? 1e-5 : 2e-3) << "triangle " << t << " value " << k;
        }
    }
}

TEST_F(FixedFunctionGl, ThePositionalLightGivesMesasColours)
{
    // The game's light as InitGL gave it (the light fixed to the eye), its material and colour material; the
    // camera turned and stepped so that the light falls at many angles.
    LightModel model;
    // The light's specular is zero, so the specular term adds nothing to the colour, whatever
    // materialSpecular and shininess hold.
    model.lights.push_back({{LightAmbient[0], LightAmbient[1], LightAmbient[2], LightAmbient[3]},
                            {LightDiffuse[0], LightDiffuse[1], LightDiffuse[2], LightDiffuse[3]},
                            {0, 0, 0, 1},
                            {LightPosition[0], LightPosition[1], LightPosition[2], LightPosition[3]}});
    model.materialSpecular = {specular[0], specular[1], specular[2], specular[3]};
    model.shininess = shininess[0];
    glEnable(GL_LIGHTING);
    // The third colour has alpha 0.5, so the test also checks that lit alpha follows the
    // material's diffuse alpha.
    const float colours[3][4] = {{1, 1, 1, 1}, {0.8f, 0.3f, 0.1f, 1}, {0.2f, 0.6f, 0.9f, 0.5f}};
    int checked = 0;
    for (int view = 0; view < 3; ++view) {
        glLoadIdentity();
        glRotatef(10.0f * view, 1, 0, 0);
        // Each view adds 10 degrees of pitch and 35 degrees of yaw. View 2, for example, is
        // pitched 20 degrees, yawed to 290 degrees and moved by (-1, y_camera, -1).
        glRotatef(360.0f - 35.0f * view, 0, 1, 0);
        glTranslatef(-0.5f * view, y_camera, -3.0f + view);
        const Matrix4 modelView = current(GL_MODELVIEW_MATRIX);
        for (int g = 0; g < kRoomGroupCount; ++g) {
            // Only the first quad of each group is drawn, as one triangle of its first three
            // corners, so each feedback pass should give a single record.
            const RoomQuad q = roomQuad(static_cast<RoomGroup>(g), kRoomGroups[g].iFirst, kRoomGroups[g].jFirst);
            const float* colour = colours[g % 3];
            // 4096 floats hold one triangle many times over, even after clipping has added
            // corners.
            std::vector<GLfloat> buffer(4096);
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
            glRenderMode(GL_FEEDBACK);
            glColor4fv(colour);
            glBegin(GL_TRIANGLES);
            glNormal3d(q.normal[0], q.normal[1], q.normal[2]);
            for (int c = 0; c < 3; ++c) {
                glVertex3fv(q.corner[c]);
            }
            glEnd();
            const int used = glRenderMode(GL_RENDER);
            const auto found = polygons(buffer, used, 7);
            const Matrix4 toClip = multiplyMatrices(current(GL_PROJECTION_MATRIX), modelView);
            bool whole = true;  // a clipped triangle has other corners, with colours between them
            for (int c = 0; c < 3; ++c) {
                const Vector4 v = transformPoint(toClip, {q.corner[c][0], q.corner[c][1], q.corner[c][2], 1});
                whole = whole && std::fabs(v[0]) <= v[3] && std::fabs(v[1]) <= v[3] && std::fabs(v[2]) <= v[3];
            }
            // A corner is inside the view volume when |x|, |y| and |z| are each at most w. A
            // triangle with any corner outside is skipped and not counted.
            if (!whole) {
                continue;
            }
            ASSERT_EQ(1u, found.size());
            ASSERT_EQ(3u, found[0].size());
            ++checked;
            // The material's ambient and diffuse take the glColor value, as colour material does
            // here.
            model.materialAmbient = model.materialDiffuse = {colour[0], colour[1], colour[2], colour[3]};
            // Lighting is computed in eye space, so the normal and, below, each corner are moved
            // there by the model-view before litColour.
            const std::array<float, 3> normal =
                transformNormal(modelView, {static_cast<float>(q.normal[0]), static_cast<float>(q.normal[1]),
                                            static_cast<float>(q.normal[2])});
            const Matrix4 modelViewProjection = multiplyMatrices(current(GL_PROJECTION_MATRIX), modelView);
            for (int c = 0; c < 3; ++c) {
                // Feedback may start a triangle at another corner: each corner is found by where it lands.
                const std::vector<float> at = toWindow(modelViewProjection, q.corner[c]);
                const auto& corner =
                    *std::min_element(found[0].begin(), found[0].end(), [&at](const auto& a, const auto& b) {
                        return std::hypot(a[0] - at[0], a[1] - at[1]) < std::hypot(b[0] - at[0], b[1] - at[1]);
                    });
                // The matched feedback corner must lie within 0.01 pixel of our projection;
                // otherwise the colours below would be compared against the wrong corner.
                ASSERT_NEAR(0, std::hypot(corner[0] - at[0], corner[1] - at[1]), 0.01);
                const Vector4 eye = transformPoint(modelView, {q.corner[c][0], q.corner[c][1], q.corner[c][2], 1});
                const Vector4 ours = litColour(model, eye, normal);
                for (size_t k = 0; k < 4; ++k) {
                    // The colour follows x, y and z in each GL_3D_COLOR vertex, hence the offset
                    // of 3.
                    EXPECT_NEAR(corner[3 + k], ours[k], 2e-3)
                        << "view " << view << ", group " << g << ", corner " << c << ", channel " << k;
                }
            }
        }
    }
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    // There are 3 views times kRoomGroupCount groups; more than 8 triangles must have been
    // compared, so the test cannot pass with almost nothing checked.
    EXPECT_GT(checked, 8) << "too few triangles lie wholly in view";
}

// The hit records the processor computes for the game's scene from the pointer at window pixel (x, y), as
// retrieveObjectID asks OpenGL for them: the camera of world/player, the sphere at `height`, the room's quads.
int cpuSelection(int x, int y, float height, uint32_t* buffer, int capacity)
{
    // This fixed viewport matches mesaSelection's GL_VIEWPORT only because of the environment's
    // reshape to the same size.
    const int viewport[4] = {0, 0, kWindowWidth, kWindowHeight};
    // GLUT's y grows downwards and GL's upwards, so the pick centre is height - y. The pick matrix
    // is applied first, as glLoadIdentity, gluPickMatrix and then gluPerspective compose them in
    // mesaSelection.
    const Matrix4 projection =
        multiplyMatrices(pickMatrix(x, viewport[3] - y, 2, 2, viewport),
                         perspectiveMatrix(45.0, viewAspect(viewport[2], viewport[3]), 0.1f, 150.0));
    // The camera is pitch about x, then yaw 360 - yrot about y, then z_angle about z, then the
    // move (-xpos, y_camera, -zpos). Each new matrix multiplies on the right, as glRotatef and
    // glTranslatef do.
    Matrix4 camera = rotationMatrix(static_cast<float>(x_angle), 1, 0, 0);
    camera = multiplyMatrices(camera, rotationMatrix(360.0f - yrot, 0, 1, 0));
    camera = multiplyMatrices(camera, rotationMatrix(static_cast<float>(z_angle), 0, 0, 1));
    camera = multiplyMatrices(camera, translationMatrix(-xpos, y_camera, -zpos));
    SelectionHits hits;
    // Each triangle is clipped to the view volume; only a triangle with something left over adds
    // its depth range to the hit for the current names.
    auto drawTriangle = [&hits](const Matrix4& m, const float* a, const float* b, const float* c) {
        ClipVertex corners[3];
        const float* points[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Vector4 v = transformPoint(m, {points[k][0], points[k][1], points[k][2], 1});
            corners[k] = {v[0], v[1], v[2], v[3]};
        }
        DepthRange range;
        if (clippedDepthRange(corners, 3, &range)) {
            hits.hit(range);
        }
    };
    hits.setNames({0});
    // namesChanging comes before every change of names, because GL writes any pending hit record
    // whenever the name stack changes.
    hits.namesChanging();
    hits.setNames({kNameSphere});
    const Matrix4 sphere = multiplyMatrices(
        projection, multiplyMatrices(camera, translationMatrix(0.0f, static_cast<float>(height + 0.5), 0.5f)));
    const SphereMesh mesh = solidSphereMesh(0.1f, 20, 20);
    for (const auto& strip : mesh.strips) {
        for (size_t i = 0; i + 2 < strip.size(); ++i) {
            drawTriangle(sphere, &mesh.vertices[3u * strip[i]], &mesh.vertices[3u * strip[i + 1]],
                         &mesh.vertices[3u * strip[i + 2]]);
        }
    }
    hits.namesChanging();
    hits.setNames({kNameRoom});
    const Matrix4 room = multiplyMatrices(projection, camera);
    for (int g = 0; g < kRoomGroupCount; ++g) {
        for (int i = kRoomGroups[g].iFirst; i <= kRoomGroups[g].iLast; ++i) {
            for (int j = kRoomGroups[g].jFirst; j <= kRoomGroups[g].jLast; ++j) {
                const RoomQuad q = roomQuad(static_cast<RoomGroup>(g), i, j);
                // The quad is split into triangles (0, 1, 3) and (1, 2, 3), which together cover
                // the same points as the whole quad, so the depth range is unchanged.
                drawTriangle(room, q.corner[0], q.corner[1], q.corner[3]);
                drawTriangle(room, q.corner[1], q.corner[2], q.corner[3]);
            }
        }
    }
    return hits.finish(buffer, capacity);
}

// Mesa's hit records for the same pick, through the game's own selection pass (the sphere's bounce and drift put
// back afterwards, so that both see the same scene).
int mesaSelection(int x, int y, GLuint* buffer, int capacity)
{
    // drawShapes advances the bounce and the colour drift in a selection pass too, so the sphere's
    // height, direction and colours are saved here and restored afterwards.
    const float height = sphere_height;
    const int direction = sphere_direct;
    const int colour[6] = {sphere_red, sphere_green, sphere_blue, random_red, random_green, random_blue};
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The select buffer must be set before entering GL_SELECT. The projection is pushed so that
    // the pick projection can be popped away afterwards.
    glSelectBuffer(capacity, buffer);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glRenderMode(GL_SELECT);
    glLoadIdentity();
    gluPickMatrix(x, viewport[3] - y, 2, 2, viewport);
    gluPerspective(45.0, viewAspect(viewport[2], viewport[3]), 0.1f, 150.0);
    glMatrixMode(GL_MODELVIEW);
    // Lighting does not affect hit records, and it is left off after this pass.
    glDisable(GL_LIGHTING);
    drawShapes(GL_SELECT);
    // The result is the number of hit records, or a negative count if the buffer overflowed.
    const int records = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    sphere_height = height;
    sphere_direct = direction;
    sphere_red = colour[0], sphere_green = colour[1], sphere_blue = colour[2];
    random_red = colour[3], random_green = colour[4], random_blue = colour[5];
    return records;
}

TEST_F(FixedFunctionGl, SelectionGivesMesasHitRecordsStraightAndTurned)
{
    struct View {
        const char* what;
        float xpos, zpos, yrot;
        int tilt;
        float height;
    };
    // The height goes to sphere_height for drawShapes, and the same value is passed to
    // cpuSelection, so both sides draw the sphere in the same place.
    const View views[] = {
        {"the first view", 0, 3, 0, 0, 0.1f},          {"turned left", 0, 3, 20, 0, 0.25f},
        {"turned right and tilted", 0, 3, -30, 10, 0}, {"stepped close, tilted up", 0.3f, 1.6f, 8, -15, 0.2f},
        {"turned round", 0, 2, 180, 0, 0.05f},
    };
    int picks = 0, sphereHits = 0;
    for (const View& v : views) {
        xpos = v.xpos;
        zpos = v.zpos;
        yrot = v.yrot;
        x_angle = v.tilt;
        sphere_height = v.height;
        // A grid over the window, and a finer one around the middle where the sphere's edge is.
        std::vector<std::array<int, 2>> points;
        // The coarse grid steps 64 pixels from (8, 8). The fine grid covers 352..672 by 208..528
        // in 16-pixel steps, which is 21 by 21, or 441 points.
        for (int x = 8; x < kWindowWidth; x += 64) {
            for (int y = 8; y < kWindowHeight; y += 64) {
                points.push_back({x, y});
            }
        }
        for (int x = 352; x <= 672; x += 16) {
            for (int y = 208; y <= 528; y += 16) {
                points.push_back({x, y});
            }
        }
        for (const auto& p : points) {
            // 32 words hold 8 records of one name each: count, minimum depth, maximum depth, name.
            GLuint mesa[32] = {};
            uint32_t ours[32] = {};
            const int mesaRecords = mesaSelection(p[0], p[1], mesa, 32);
            const int ourRecords = cpuSelection(p[0], p[1], v.height, ours, 32);
            SCOPED_TRACE(std::string(v.what) + " at " + std::to_string(p[0]) + "," + std::to_string(p[1]));
            // Both sides must agree on how many objects were hit before any records are compared.
            ASSERT_EQ(mesaRecords, ourRecords);
            for (int r = 0; r < ourRecords; ++r) {
                // Every record carries exactly one name, so record r starts at word 4r.
                EXPECT_EQ(1u, ours[4 * r]);
                EXPECT_EQ(mesa[4 * r + 3], ours[4 * r + 3]) << "record " << r << "'s name";
                // The minimum depth within 1e-4 of the depth range, as a word of 32 bits.
                EXPECT_NEAR(static_cast<double>(mesa[4 * r + 1]), static_cast<double>(ours[4 * r + 1]),
                            1e-4 * 4294967295.0)
                    << "record " << r << "'s minimum depth";
            }
            // The pick the game would make from each buffer must also agree; this depends on both
            // record order and depths.
            const int name = nearestHit(mesa, mesaRecords);
            EXPECT_EQ(name, nearestHit(ours, ourRecords));
            ++picks;
            sphereHits += name == kNameSphere ? 1 : 0;
        }
    }
    // More than 20 sphere picks over all views show that the points really reach the sphere.
    EXPECT_GT(sphereHits, 20) << "the table hardly touches the sphere";
    std::printf("%d picks, %d on the sphere\n", picks, sphereHits);
}

}  // namespace
