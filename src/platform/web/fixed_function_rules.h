// OpenGL's fixed-function arithmetic the game relies on, as pure functions: matrices, one light, the sphere's mesh.
#pragma once

#include <array>
#include <vector>

// A 4 x 4 matrix in OpenGL's order: column after column, m[column * 4 + row].
using Matrix4 = std::array<float, 16>;
// A point or colour of four components.
using Vector4 = std::array<float, 4>;

Matrix4 identityMatrix();
// a * b, in single precision, as OpenGL multiplies the current matrix by another.
Matrix4 multiplyMatrices(const Matrix4& a, const Matrix4& b);
// The matrices glRotatef (angle in degrees about the axis x, y, z), glTranslatef, glScalef and
// glOrtho multiply the current matrix by.
Matrix4 rotationMatrix(float angle, float x, float y, float z);
Matrix4 translationMatrix(float x, float y, float z);
Matrix4 scaleMatrix(float x, float y, float z);
Matrix4 orthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
// The matrix gluPerspective multiplies the current matrix by: `fovy` degrees vertically.
Matrix4 perspectiveMatrix(double fovy, double aspect, double zNear, double zFar);
// gluPickMatrix's: the region of deltaX x deltaY pixels centred on window pixel (x, y), counted
// from the bottom-left corner, made the whole view. The identity when a delta is not positive.
Matrix4 pickMatrix(double x, double y, double deltaX, double deltaY, const int viewport[4]);
// m * v.
Vector4 transformPoint(const Matrix4& m, const Vector4& v);
// The normal `n` taken to eye space by the model-view matrix `m` (its upper 3 x 3 part's inverse
// transpose), not renormalised, as OpenGL does without GL_NORMALIZE.
std::array<float, 3> transformNormal(const Matrix4& m, const std::array<float, 3>& n);

// One light, in eye space.
struct LightSource {
    Vector4 ambient = {0, 0, 0, 1};
    Vector4 diffuse = {0, 0, 0, 1};
    Vector4 specular = {0, 0, 0, 1};
    Vector4 position = {0, 0, 1, 0};  // eye space; w = 0 a direction towards the light
};
// The enabled lights and the material they light.
struct LightModel {
    Vector4 sceneAmbient = {0.2f, 0.2f, 0.2f, 1.0f};  // the light model's ambient colour
    std::vector<LightSource> lights;
    Vector4 materialAmbient = {0.2f, 0.2f, 0.2f, 1.0f};
    Vector4 materialDiffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    Vector4 materialSpecular = {0, 0, 0, 1};
    Vector4 materialEmission = {0, 0, 0, 1};
    float shininess = 0;
};
// The colour OpenGL's lighting gives a vertex at eye-space point `eye` with eye-space normal
// `normal`: emission, the scene's ambient, and each light's ambient, diffuse and specular terms
// (a viewer at infinity, no attenuation, no spot), each component clamped to [0, 1]; alpha is
// the material's diffuse alpha.
Vector4 litColour(const LightModel& model, const Vector4& eye, const std::array<float, 3>& normal);

// The solid sphere as glutSolidSphere draws it: vertices and their normals (three floats each)
// and one triangle strip of vertex indices per stack, from the top (+z) down.
struct SphereMesh {
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<std::vector<unsigned short>> strips;
};
// Empty when slices is 0 or stacks below 2.
SphereMesh solidSphereMesh(float radius, int slices, int stacks);
