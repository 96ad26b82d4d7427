// OpenGL's fixed-function arithmetic as the browser side computes it: matrices, the light, the sphere's mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/web/fixed_function_rules.h"

namespace {

void expectNear(const Matrix4& expected, const Matrix4& actual, float tolerance)
{
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
    }
}

}  // namespace

TEST(FixedFunctionRules, AxisRotationsAreExactAndAgreeWithTheGeneralFormula)
{
    // A quarter turn about z takes x to y, with no rounding left in the zeros.
    const Matrix4 z90 = rotationMatrix(90, 0, 0, 1);
    const Vector4 x = transformPoint(z90, {1, 0, 0, 1});
    EXPECT_NEAR(0, x[0], 1e-7);
    EXPECT_FLOAT_EQ(1, x[1]);
    EXPECT_EQ(0, z90[2]);
    EXPECT_EQ(0, z90[8]);
    // A negative axis turns the other way; any axis of the same direction gives the same matrix.
    expectNear(rotationMatrix(-30, 1, 0, 0), rotationMatrix(30, -1, 0, 0), 0);
    for (const auto& axis : {std::array<float, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
        // The general formula, reached through an axis a hair off the exact one.
        const Matrix4 general = rotationMatrix(37, axis[0] + 1e-9f, axis[1] + 1e-9f, axis[2] + 1e-9f);
        expectNear(rotationMatrix(37, axis[0], axis[1], axis[2]), general, 1e-6f);
    }
}

TEST(FixedFunctionRules, PerspectiveMultipliesAndThePickMatrixCentresItsRegion)
{
    const Matrix4 p = perspectiveMatrix(45, 4.0 / 3.0, 0.1, 100);
    const double f = 1 / std::tan(22.5 * 3.14159265358979 / 180);
    EXPECT_NEAR(f * 0.75, p[0], 1e-6);
    EXPECT_NEAR(f, p[5], 1e-6);
    EXPECT_NEAR(-100.1 / 99.9, p[10], 1e-6);
    EXPECT_EQ(-1, p[11]);
    EXPECT_NEAR(-20 / 99.9, p[14], 1e-6);
    EXPECT_EQ(0, p[15]);
    // A point on the near plane at the centre lands at depth -1; one at the far plane at +1.
    const Vector4 nearPoint = transformPoint(p, {0, 0, -0.1f, 1});
    EXPECT_NEAR(-1, nearPoint[2] / nearPoint[3], 1e-5);

    // The pick matrix, multiplied first, makes window pixel (x, y) the view's centre and
    // a 2 x 2 pixel region around it the whole view.
    const int viewport[4] = {0, 0, 1024, 768};
    const Matrix4 pick = pickMatrix(300, 500, 2, 2, viewport);
    const Matrix4 ortho = orthoMatrix(0, 1024, 0, 768, -1, 1);  // window pixels to the view
    const Vector4 centre = transformPoint(multiplyMatrices(pick, ortho), {300, 500, 0, 1});
    EXPECT_NEAR(0, centre[0], 1e-4);
    EXPECT_NEAR(0, centre[1], 1e-4);
    const Vector4 corner = transformPoint(multiplyMatrices(pick, ortho), {301, 501, 0, 1});
    EXPECT_NEAR(1, corner[0], 1e-4);
    EXPECT_NEAR(1, corner[1], 1e-4);
    expectNear(identityMatrix(), pickMatrix(300, 500, 0, 2, viewport), 0);
}

TEST(FixedFunctionRules, ThePositionalLightDependsOnWhereTheVertexIs)
{
    LightModel model;
    model.lights.push_back({{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0.5f, 3.5f, 1}});
    model.materialAmbient = model.materialDiffuse = {0.4f, 0.2f, 0.1f, 0.75f};
    const float ambient[3] = {0.4f * 0.7f, 0.2f * 0.7f, 0.1f * 0.7f};  // scene 0.2 and light 0.5
    struct Case {
        const char* what;
        Vector4 eye;
        std::array<float, 3> normal;
        float diffuse;  // n . l
    };
    const float away = 1 / std::sqrt(2.0f);
    const Case cases[] = {
        {"facing the light straight", {0, 0.5f, 0, 1}, {0, 0, 1}, 1},
        {"facing away", {0, 0.5f, 0, 1}, {0, 0, -1}, 0},
        // A directional light would light both of these alike; the positional one comes at 45 degrees.
        {"the light at 45 degrees", {-3.5f, 0.5f, 0, 1}, {0, 0, 1}, away},
        {"the light square on", {-3.5f, 0.5f, 0, 1}, {away, 0, away}, 1},
    };
    for (const Case& c : cases) {
        const Vector4 colour = litColour(model, c.eye, c.normal);
        const float base[3] = {0.4f, 0.2f, 0.1f};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::min(1.0f, ambient[k] + c.diffuse * base[k]), colour[k], 1e-5) << c.what;
        }
        EXPECT_FLOAT_EQ(0.75f, colour[3]) << c.what;
    }
    // A bright light clamps at 1; specular light adds only where the light reflects towards the eye.
    model.lights[0].diffuse = {4, 4, 4, 1};
    model.lights[0].specular = {0.5f, 0.5f, 0.5f, 1};
    model.materialSpecular = {1, 1, 1, 1};
    model.shininess = 100;
    EXPECT_FLOAT_EQ(1, litColour(model, {0, 0.5f, 0, 1}, {0, 0, 1})[0]);
    model.lights[0].diffuse = {0, 0, 0, 1};
    EXPECT_NEAR(ambient[2] + 0.5f, litColour(model, {0, 0.5f, 0, 1}, {0, 0, 1})[2], 1e-5);
    EXPECT_NEAR(ambient[2], litColour(model, {-3.5f, 0.5f, 0, 1}, {0, 0, 1})[2], 1e-3);
}

TEST(FixedFunctionRules, TheSphereMeshIsAStripPerStackOverEveryVertex)
{
    const SphereMesh mesh = solidSphereMesh(0.1f, 20, 20);
    ASSERT_EQ(3u * (20 * 19 + 2), mesh.vertices.size());
    ASSERT_EQ(mesh.vertices.size(), mesh.normals.size());
    ASSERT_EQ(20u, mesh.strips.size());
    std::vector<int> uses(mesh.vertices.size() / 3, 0);
    for (const auto& strip : mesh.strips) {
        EXPECT_EQ(42u, strip.size());
        for (unsigned short index : strip) {
            ASSERT_LT(index, uses.size());
            ++uses[index];
        }
    }
    for (size_t v = 0; v < uses.size(); ++v) {
        EXPECT_GT(uses[v], 0) << "vertex " << v << " is in no strip";
        const float* p = &mesh.vertices[3 * v];
        const float* n = &mesh.normals[3 * v];
        EXPECT_NEAR(0.1, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1e-6);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], 0.1f * n[k], 1e-7);
        }
    }
    // The top first and the bottom last, as freeglut lays them out.
    EXPECT_EQ(0.1f, mesh.vertices[2]);
    EXPECT_EQ(-0.1f, mesh.vertices.back());
    EXPECT_TRUE(solidSphereMesh(0.1f, 0, 20).strips.empty());
    EXPECT_TRUE(solidSphereMesh(0.1f, 20, 1).strips.empty());
}
