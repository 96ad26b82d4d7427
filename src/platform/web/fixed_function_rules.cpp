// OpenGL's fixed-function arithmetic the game relies on: matrices, one light and the sphere's mesh, computed as
// the desktop's OpenGL and GLU compute them.
#include "platform/web/fixed_function_rules.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;

float& at(Matrix4& m, int row, int column)
{
    // Column-major storage: the element at row r and column c sits at index c * 4 + r, so the
    // translation column is at 12, 13 and 14.
    return m[static_cast<size_t>(column * 4 + row)];
}

float at(const Matrix4& m, int row, int column)
{
    return m[static_cast<size_t>(column * 4 + row)];
}

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The unit circle in `n` steps (half of it when `halfCircle`), with the first sample
// repeated at the end (the half circle ends at pi); a negative `n` turns the other way.
void circleTable(std::vector<float>& sint, std::vector<float>& cost, int n, bool halfCircle)
{
    // angle keeps the sign of n, so a negative n steps the other way: n = -4 gives sines 0, -1, 0,
    // 1 and then 0 again, up to rounding.
    const int size = std::abs(n);
    // A zero n divides by 1 instead; size is then 0 and each table holds a single entry.
    const float angle = (halfCircle ? 1 : 2) * static_cast<float>(kPi) / static_cast<float>(n == 0 ? 1 : n);
    sint.assign(static_cast<size_t>(size + 1), 0.0f);
    cost.assign(static_cast<size_t>(size + 1), 0.0f);
    sint[0] = 0.0f;
    cost[0] = 1.0f;
    for (int i = 1; i < size; ++i) {
        sint[static_cast<size_t>(i)] = static_cast<float>(std::sin(angle * static_cast<float>(i)));
        cost[static_cast<size_t>(i)] = static_cast<float>(std::cos(angle * static_cast<float>(i)));
    }
    // The last entry is set exactly rather than computed, so a full circle closes onto its first
    // sample and a half circle ends exactly at the opposite pole.
    if (halfCircle) {
        sint[static_cast<size_t>(size)] = 0.0f;
        cost[static_cast<size_t>(size)] = -1.0f;
    } else {
        sint[static_cast<size_t>(size)] = sint[0];
        cost[static_cast<size_t>(size)] = cost[0];
    }
}

}  // namespace

Matrix4 identityMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Returns a times b; multiplyCurrent and finishPrimitive depend on that order.
Matrix4 multiplyMatrices(const Matrix4& a, const Matrix4& b)
{
    Matrix4 p{};
    for (int i = 0; i < 4; ++i) {
        // Row i of a, read once for the four columns of b.
        const float ai0 = at(a, i, 0), ai1 = at(a, i, 1), ai2 = at(a, i, 2), ai3 = at(a, i, 3);
        for (int j = 0; j < 4; ++j) {
            at(p, i, j) = ai0 * at(b, 0, j) + ai1 * at(b, 1, j) + ai2 * at(b, 2, j) + ai3 * at(b, 3, j);
        }
    }
    return p;
}

Matrix4 rotationMatrix(float angle, float x, float y, float z)
{
    const float s = static_cast<float>(std::sin(angle * kPi / 180.0));
    const float c = static_cast<float>(std::cos(angle * kPi / 180.0));
    Matrix4 m = identityMatrix();
    // A rotation about one axis is built from the sine and cosine alone, as OpenGL implementations
    // do, so the exact values of a quarter turn survive.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(m, 0, 0) = c;
        at(m, 1, 1) = c;
        // Only the sign of the axis matters in these cases, so an axis of (0, 0, 5) rotates as (0,
        // 0, 1) and (0, 0, -1) flips the sine.
        at(m, 0, 1) = z < 0.0f ? s : -s;
        at(m, 1, 0) = z < 0.0f ? -s : s;
        return m;
    }
    if (x == 0.0f && z == 0.0f && y != 0.0f) {
        at(m, 0, 0) = c;
        at(m, 2, 2) = c;
        at(m, 0, 2) = y < 0.0f ? -s : s;
        at(m, 2, 0) = y < 0.0f ? s : -s;
        return m;
    }
    if (y == 0.0f && z == 0.0f && x != 0.0f) {
        at(m, 1, 1) = c;
        at(m, 2, 2) = c;
        at(m, 1, 2) = x < 0.0f ? s : -s;
        at(m, 2, 1) = x < 0.0f ? -s : s;
        return m;
    }
    // The general case normalises the axis so any length gives a pure rotation.
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length <= 1.0e-4f) {
        return m;  // no axis: OpenGL leaves the matrix as it is
    }
    x /= length;
    y /= length;
    z /= length;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s, oneC = 1.0f - c;
    at(m, 0, 0) = (oneC * xx) + c;
    at(m, 0, 1) = (oneC * xy) - zs;
    at(m, 0, 2) = (oneC * zx) + ys;
    at(m, 1, 0) = (oneC * xy) + zs;
    at(m, 1, 1) = (oneC * yy) + c;
    at(m, 1, 2) = (oneC * yz) - xs;
    at(m, 2, 0) = (oneC * zx) - ys;
    at(m, 2, 1) = (oneC * yz) + xs;
    at(m, 2, 2) = (oneC * zz) + c;
    return m;
}

Matrix4 translationMatrix(float x, float y, float z)
{
    Matrix4 m = identityMatrix();
    // Indices 12 to 14 are the fourth column in column-major storage.
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 scaleMatrix(float x, float y, float z)
{
    Matrix4 m = identityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

Matrix4 orthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar)
{
    Matrix4 m = identityMatrix();
    // Maps left..right to -1..1: left 0 and right 800 give a scale of 2/800 and an offset of -1,
    // so x = 800 lands at 1.
    at(m, 0, 0) = static_cast<float>(2.0 / (right - left));
    at(m, 0, 3) = static_cast<float>(-(right + left) / (right - left));
    at(m, 1, 1) = static_cast<float>(2.0 / (top - bottom));
    at(m, 1, 3) = static_cast<float>(-(top + bottom) / (top - bottom));
    // Negated so that, looking down -z, the near plane maps to -1 and the far plane to +1.
    at(m, 2, 2) = static_cast<float>(-2.0 / (zFar - zNear));
    at(m, 2, 3) = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    return m;
}

Matrix4 perspectiveMatrix(double fovy, double aspect, double zNear, double zFar)
{
    // Half the field of view in radians: fovy 90 gives pi/4 and a cotangent of 1, so at distance 1
    // a y of 1 maps to the top edge.
    const double radians = fovy / 2 * kPi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    Matrix4 m = identityMatrix();
    if (deltaZ == 0 || sine == 0 || aspect == 0) {
        return m;  // GLU leaves the matrix as it is
    }
    const double cotangent = std::cos(radians) / sine;
    at(m, 0, 0) = static_cast<float>(cotangent / aspect);
    at(m, 1, 1) = static_cast<float>(cotangent);
    at(m, 2, 2) = static_cast<float>(-(zFar + zNear) / deltaZ);
    // Puts -z into w, so the divide by w gives the perspective.
    at(m, 3, 2) = -1.0f;
    at(m, 2, 3) = static_cast<float>(-2 * zNear * zFar / deltaZ);
    at(m, 3, 3) = 0.0f;
    return m;
}

Matrix4 pickMatrix(double x, double y, double deltaX, double deltaY, const int viewport[4])
{
    // A non-positive pick size gives the identity, which leaves the current matrix as it is.
    if (deltaX <= 0 || deltaY <= 0) {
        return identityMatrix();
    }
    // GLU hands both to glTranslatef and glScalef, so they pass through single precision.
    const Matrix4 move = translationMatrix(static_cast<float>((viewport[2] - 2 * (x - viewport[0])) / deltaX),
                                           static_cast<float>((viewport[3] - 2 * (y - viewport[1])) / deltaY), 0.0f);
    return multiplyMatrices(
        move, scaleMatrix(static_cast<float>(viewport[2] / deltaX), static_cast<float>(viewport[3] / deltaY), 1.0f));
}

Vector4 transformPoint(const Matrix4& m, const Vector4& v)
{
    Vector4 r{};
    for (int i = 0; i < 4; ++i) {
        // Row i of m dotted with v, all four components, so w is kept for later use.
        r[static_cast<size_t>(i)] = at(m, i, 0) * v[0] + at(m, i, 1) * v[1] + at(m, i, 2) * v[2] + at(m, i, 3) * v[3];
    }
    return r;
}

std::array<float, 3> transformNormal(const Matrix4& m, const std::array<float, 3>& n)
{
    // The inverse transpose of the upper 3 x 3 part: its cofactors over its determinant.
    const float a = at(m, 0, 0), b = at(m, 0, 1), c = at(m, 0, 2);
    const float d = at(m, 1, 0), e = at(m, 1, 1), f = at(m, 1, 2);
    const float g = at(m, 2, 0), h = at(m, 2, 1), i = at(m, 2, 2);
    const float cofactors[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                                   {c * h - b * i, a * i - c * g, b * g - a * h},
                                   {b * f - c * e, c * d - a * f, a * e - b * d}};
    const float determinant = a * cofactors[0][0] + b * cofactors[0][1] + c * cofactors[0][2];
    // A singular matrix leaves the normal as given.
    if (determinant == 0.0f) {
        return n;
    }
    std::array<float, 3> r{};
    // Row r of the cofactors dotted with n is the inverse transpose applied to n, since the
    // cofactor matrix is the transpose of the adjugate.
    for (int row = 0; row < 3; ++row) {
        r[static_cast<size_t>(row)] =
            (cofactors[row][0] * n[0] + cofactors[row][1] * n[1] + cofactors[row][2] * n[2]) / determinant;
    }
    return r;
}

Vector4 litColour(const LightModel& model, const Vector4& eye, const std::array<float, 3>& normal)
{
    float sum[3];
    for (size_t k = 0; k < 3; ++k) {
        // Each channel starts from the material's emission plus the scene ambient times the
        // material ambient.
        sum[k] = model.materialEmission[k] + model.sceneAmbient[k] * model.materialAmbient[k];
    }
    for (const LightSource& light : model.lights) {
        // From the vertex towards the light: a direction for a light at infinity.
        float toLight[3];
        for (size_t k = 0; k < 3; ++k) {
            // A positional light, w nonzero, gives the vector from the vertex to it after both
            // divide by w; a directional light uses its xyz as they are. Both are in eye space.
            toLight[k] = light.position[3] != 0.0f
                             ? light.position[k] / light.position[3] - eye[k] / (eye[3] != 0.0f ? eye[3] : 1.0f)
                             : light.position[k];
        }
        const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
        // A zero vector stays zero, giving no diffuse or specular from that light.
        if (length > 0.0f) {
            for (float& v : toLight) {
                v /= length;
            }
        }
        // The normal is used at the length it arrives with.
        const float nDotL = normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2];
        const float diffuseFactor = nDotL > 0.0f ? nDotL : 0.0f;
        float specularFactor = 0.0f;
        if (nDotL > 0.0f) {
            // The half vector between the light and a viewer far along +z.
            const float half[3] = {toLight[0], toLight[1], toLight[2] + 1.0f};
            const float halfLength = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
            const float nDotH = halfLength > 0.0f
                                    ? (normal[0] * half[0] + normal[1] * half[1] + normal[2] * half[2]) / halfLength
                                    : 0.0f;
            if (nDotH > 0.0f) {
                // A shininess of 0 gives a factor of 1 wherever nDotH is positive.
                specularFactor = model.shininess == 0.0f ? 1.0f : std::pow(nDotH, model.shininess);
            }
        }
        for (size_t k = 0; k < 3; ++k) {
            // A light's ambient term is added whatever the facing; diffuse and specular are
            // nonzero only where the surface faces the light.
            sum[k] += light.ambient[k] * model.materialAmbient[k] +
                      diffuseFactor * light.diffuse[k] * model.materialDiffuse[k] +
                      specularFactor * light.specular[k] * model.materialSpecular[k];
        }
    }
    // Alpha is the material's diffuse alpha, so under lighting a vertex's colour alpha counts only
    // where colour material has copied it into the diffuse.
    return {clamp01(sum[0]), clamp01(sum[1]), clamp01(sum[2]), clamp01(model.materialDiffuse[3])};
}

SphereMesh solidSphereMesh(float radius, int slices, int stacks)
{
    SphereMesh mesh;
    // Zero slices or fewer than two stacks give an empty mesh, and glutSolidSphere then draws
    // nothing.
    if (slices == 0 || stacks < 2) {
        return mesh;
    }
    std::vector<float> sint1, cost1, sint2, cost2;
    // Slices step round the z axis the negative way; the stack table runs from cosine 1 at the top
    // pole to -1 at the bottom.
    circleTable(sint1, cost1, -slices, false);
    circleTable(sint2, cost2, stacks, true);
    // Top pole, stacks - 1 rings and bottom pole: 8 slices and 4 stacks give 8 * 3 + 2 = 26
    // vertices.
    const int vertexCount = slices * (stacks - 1) + 2;
    // The vertex is the unit direction scaled by the radius, and the normal is the unit direction
    // itself.
    auto add = [&mesh](float x, float y, float z, float radiusOf) {
        mesh.vertices.insert(mesh.vertices.end(), {x * radiusOf, y * radiusOf, z * radiusOf});
        mesh.normals.insert(mesh.normals.end(), {x, y, z});
    };
    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, radius});
    mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, 1.0f});
    // Ring i, for i from 1 to stacks - 1, starts at index 1 + (i - 1) * slices.
    for (int i = 1; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
            add(cost1[sj] * sint2[si], sint1[sj] * sint2[si], cost2[si], radius);
        }
    }
    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, -radius});
    mesh.normals.insert(mesh.normals.end(), {0.0f, 0.0f, -1.0f});

    using Index = unsigned short;
    std::vector<Index> strip;
    // Pairs each top-ring vertex with the pole; the final pair 1, 0 repeats the start so the strip
    // closes round the sphere.
    for (int j = 0; j < slices; ++j) {  // the top stack: a fan around the top vertex, as a strip
        strip.insert(strip.end(), {static_cast<Index>(j + 1), 0});
    }
    strip.insert(strip.end(), {1, 0});
    mesh.strips.push_back(strip);
    // Each middle band pairs a vertex of the lower ring with the one above it, lower first, and
    // closes with the band's first pair again.
    for (int i = 0; i < stacks - 2; ++i) {
        const int offset = 1 + i * slices;
        strip.clear();
        for (int j = 0; j < slices; ++j) {
            strip.insert(strip.end(), {static_cast<Index>(offset + j + slices), static_cast<Index>(offset + j)});
        }
        strip.insert(strip.end(), {static_cast<Index>(offset + slices), static_cast<Index>(offset)});
        mesh.strips.push_back(strip);
    }
    // The last ring, whose vertices pair with the bottom pole at vertexCount - 1.
    const int offset = 1 + (stacks - 2) * slices;
    strip.clear();
    for (int j = 0; j < slices; ++j) {
        strip.insert(strip.end(), {static_cast<Index>(vertexCount - 1), static_cast<Index>(offset + j)});
    }
    strip.insert(strip.end(), {static_cast<Index>(vertexCount - 1), static_cast<Index>(offset)});
    mesh.strips.push_back(strip);
    return mesh;
}
