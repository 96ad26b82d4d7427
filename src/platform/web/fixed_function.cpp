// The fixed-function OpenGL the game draws with, carried out on WebGL: matrices, immediate mode, one light as
// OpenGL computes it, the sphere, display lists and selection mode, through platform/fixed_function_rules and
// platform/selection_rules.
//
// emscripten's own emulation of these calls garbles vertices that carry different attributes, lights every
// light as a directional one, replaces the matrix in gluPerspective and has no selection mode, display lists or
// glutSolidSphere; the game's render code is the same source as on the desktop, and these definitions take the
// place of emscripten's. Everything is transformed and lit here, per vertex, and WebGL only rasterises.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <webgl/webgl1.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/web/fixed_function_rules.h"
#include "platform/web/selection_rules.h"

namespace {

// Number of light slots, GL_LIGHT0 through GL_LIGHT0 + 7; capability, enable and glLightfv calls
// naming a light outside that range are not kept here.
constexpr int kLights = 8;

// One vertex as the game gave it: the current normal, colour and texture coordinate with its position.
struct Vertex {
    // Object-space position; glVertex3f always sets w to 1, and the point is transformed only when
    // the primitive ends.
    Vector4 position;
    // Copied from the current normal when glVertex3f runs, so a later glNormal3f leaves vertices
    // already given unchanged.
    std::array<float, 3> normal;
    Vector4 colour;
    float texCoord[2];
};

// A call recorded into a display list.
struct ListCall {
    // Only these six kinds are recorded, so matrix, light, material and enable calls made while a
    // list is compiling take effect at once instead of entering the list.
    enum Kind { kBegin, kEnd, kVertex, kNormal, kTexCoord, kColour } kind;
    // The primitive mode; only kBegin uses it.
    GLenum mode;
    // The call's arguments: x, y, z for vertices and normals (with 1 or 0 in the fourth slot), s
    // and t for texture coordinates, r, g, b, a for colours.
    float v[4];
};

// All emulated GL state in one object reached through gl(); every entry point below reads and
// writes it directly, so calls take effect in the order the game makes them.
struct State {
    // Selects the stack that glLoadIdentity, glPushMatrix, glPopMatrix and the multiplying calls
    // act on; every mode other than GL_PROJECTION means the modelview stack.
    GLenum matrixMode = GL_MODELVIEW;
    // Each stack starts with one identity matrix and glPopMatrix never removes the last, so back()
    // always has a matrix to return.
    std::vector<Matrix4> modelView{identityMatrix()};
    std::vector<Matrix4> projection{identityMatrix()};

    bool lighting = false, colourMaterial = false, texture2d = false;
    // Per-light flags set through glEnable(GL_LIGHTn); at each primitive only the lit ones are
    // copied into the light model, and only while lighting is on.
    bool lightOn[kLights] = {};
    LightSource lights[kLights];
    LightModel material;  // its lights are filled in at each primitive
    // Which material colours follow the current colour while colour material is enabled; it starts
    // at GL_AMBIENT_AND_DIFFUSE.
    GLenum colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;

    // Current attributes, snapshotted into each vertex by glVertex3f.
    Vector4 colour = {1, 1, 1, 1};
    std::array<float, 3> normal = {0, 0, 1};
    float texCoord[2] = {0, 0};

    // Mode from the latest glBegin; inside is true only between glBegin and glEnd, and vertices
    // given outside that pair are dropped.
    GLenum primitive = 0;
    bool inside = false;
    std::vector<Vertex> vertices;

    // GL_RENDER draws, GL_SELECT records hits instead; finishPrimitive does neither in any other
    // mode.
    GLenum renderMode = GL_RENDER;
    GLuint* selectBuffer = nullptr;
    GLsizei selectSize = 0;
    // The name stack, changed only in selection mode and handed to hits after each change.
    std::vector<uint32_t> names;
    SelectionHits hits;

    // Display lists by number: glGenLists hands out numbers from nextList, and compiling holds the
    // list being recorded, 0 meaning none.
    std::map<GLuint, std::vector<ListCall>> lists;
    GLuint nextList = 1;
    GLuint compiling = 0;

    // Program, vertex buffer and shader locations, made once by readyProgram; a program of 0 means
    // none has been made yet.
    GLuint program = 0, buffer = 0;
    GLint clipAttribute = -1, colourAttribute = -1, texCoordAttribute = -1, texturedUniform = -1;
};

State& gl()
{
    // Built on first use, so no GL call runs before the game's first one.
    static State state;
    return state;
}

Matrix4& currentMatrix()
{
    State& s = gl();
    // The stacks are never empty, so back() is valid here.
    return s.matrixMode == GL_PROJECTION ? s.projection.back() : s.modelView.back();
}

std::vector<Matrix4>& currentStack()
{
    State& s = gl();
    return s.matrixMode == GL_PROJECTION ? s.projection : s.modelView;
}

void multiplyCurrent(const Matrix4& m)
{
    // The new matrix multiplies on the right, so it applies to vertices first: glTranslatef
    // followed by glRotatef rotates a vertex and then translates it.
    Matrix4& top = currentMatrix();
    top = multiplyMatrices(top, m);
}

GLuint compileShader(GLenum type, const char* source)
{
    // A failed compile is only logged; the shader is still returned and the link check in
    // readyProgram decides whether drawing goes ahead.
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = GL_FALSE;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[512] = {};
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "Kelvarine: the browser's WebGL refused a shader: %s\n", log);
    }
    return shader;
}

// The one program: vertices arrive transformed and lit; a texture, where enabled, modulates the colour.
bool readyProgram()
{
    State& s = gl();
    // Built on the first draw and kept; a failed link leaves program at 0, so each later draw
    // tries again.
    if (s.program != 0) {
        return true;
    }
    static const char* const kVertexShader =
        "attribute vec4 clip; attribute vec4 colour; attribute vec2 texCoord;\n"
        "varying vec4 vColour; varying vec2 vTexCoord;\n"
        "void main() { vColour = colour; vTexCoord = texCoord; gl_Position = clip; }\n";
    static const char* const kFragmentShader =
        "precision mediump float;\n"
        "varying vec4 vColour; varying vec2 vTexCoord;\n"
        "uniform sampler2D image; uniform bool textured;\n"
        "void main() { gl_FragColor = textured ? texture2D(image, vTexCoord) * vColour : vColour; }\n";
    // Both shaders only pass data through: positions arrive already in clip space and colours
    // already lit.
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, compileShader(GL_VERTEX_SHADER, kVertexShader));
    emscripten_glAttachShader(program, compileShader(GL_FRAGMENT_SHADER, kFragmentShader));
    emscripten_glLinkProgram(program);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::fprintf(stderr, "Kelvarine: the browser's WebGL could not link the game's program\n");
        return false;
    }
    s.program = program;
    // Looked up by the names in the shader source above; renaming one there means renaming it
    // here.
    s.clipAttribute = emscripten_glGetAttribLocation(program, "clip");
    s.colourAttribute = emscripten_glGetAttribLocation(program, "colour");
    s.texCoordAttribute = emscripten_glGetAttribLocation(program, "texCoord");
    s.texturedUniform = emscripten_glGetUniformLocation(program, "textured");
    // One buffer serves every primitive; finishPrimitive refills it with GL_STREAM_DRAW for each
    // draw.
    emscripten_glGenBuffers(1, &s.buffer);
    emscripten_glUseProgram(program);
    // The sampler reads texture unit 0, so whatever texture is bound there is what textured
    // primitives use.
    emscripten_glUniform1i(emscripten_glGetUniformLocation(program, "image"), 0);
    return true;
}

// The primitive's vertices as independent triangles, in the order the desktop's driver splits them
// (a quad along its second and fourth corners).
std::vector<int> triangleOrder(GLenum primitive, int count)
{
    // Indices into the vertex list, three per triangle; a trailing partial group adds nothing, so
    // 5 vertices under GL_TRIANGLES give just 0, 1, 2.
    std::vector<int> order;
    switch (primitive) {
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < count; i += 3) {
            order.insert(order.end(), {i, i + 1, i + 2});
        }
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < count; ++i) {
            // Odd triangles swap their first two corners so every triangle keeps the strip's
            // winding: 4 vertices give 0, 1, 2 then 2, 1, 3.
            if (i % 2 == 0) {
                order.insert(order.end(), {i, i + 1, i + 2});
            } else {
                order.insert(order.end(), {i + 1, i, i + 2});
            }
        }
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        // Fans and polygons both split around vertex 0: a pentagon gives 0,1,2  0,2,3  0,3,4.
        for (int i = 1; i + 1 < count; ++i) {
            order.insert(order.end(), {0, i, i + 1});
        }
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < count; i += 4) {
            // Quad 0, 1, 2, 3 splits along the 1 to 3 diagonal into 0, 1, 3 and 1, 2, 3.
            order.insert(order.end(), {i, i + 1, i + 3, i + 1, i + 2, i + 3});
        }
        break;
    case GL_QUAD_STRIP:
        for (int i = 0; i + 3 < count; i += 2) {
            // Pairs advance by two; vertices 0 to 3 make the quad 0, 1, 3, 2, split into 0, 1, 2
            // and 1, 3, 2.
            order.insert(order.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
        }
        break;
    default:
        break;  // points and lines: the game draws none
    }
    return order;
}

void finishPrimitive()
{
    State& s = gl();
    const std::vector<int> order = triangleOrder(s.primitive, static_cast<int>(s.vertices.size()));
    // A primitive with no complete triangle, points and lines included, is neither drawn nor
    // hit-tested.
    if (order.empty()) {
        return;
    }
    const Matrix4& modelView = s.modelView.back();
    // Projection times modelview, so the modelview applies first; both are read here at glEnd, so
    // a matrix change between glBegin and glEnd applies to the whole primitive.
    const Matrix4 modelViewProjection = multiplyMatrices(s.projection.back(), modelView);
    std::vector<ClipVertex> clip(s.vertices.size());
    for (size_t i = 0; i < s.vertices.size(); ++i) {
        const Vector4 c = transformPoint(modelViewProjection, s.vertices[i].position);
        clip[i] = {c[0], c[1], c[2], c[3]};
    }

    if (s.renderMode == GL_SELECT) {
        // Selection mode tests each triangle and draws nothing: a triangle goes to hits only when
        // clippedDepthRange returns true and fills in its depth range.
        for (size_t t = 0; t + 2 < order.size(); t += 3) {
            const ClipVertex triangle[3] = {clip[static_cast<size_t>(order[t])],
                                            clip[static_cast<size_t>(order[t + 1])],
                                            clip[static_cast<size_t>(order[t + 2])]};
            DepthRange range;
            if (clippedDepthRange(triangle, 3, &range)) {
                s.hits.hit(range);
            }
        }
        return;
    }
    // Other render modes, and a program that cannot be built, leave the primitive undrawn.
    if (s.renderMode != GL_RENDER || !readyProgram()) {
        return;
    }

    // A fresh copy per primitive, so lights added below never accumulate in the stored material.
    LightModel model = s.material;
    if (s.lighting) {
        for (int l = 0; l < kLights; ++l) {
            if (s.lightOn[l]) {
                model.lights.push_back(s.lights[l]);
            }
        }
    }
    // Each vertex is packed as ten floats, the layout the attribute pointers below read.
    constexpr int kFloats = 10;  // clip position 4, colour 4, texture coordinate 2
    std::vector<float> data(s.vertices.size() * kFloats);
    for (size_t i = 0; i < s.vertices.size(); ++i) {
        const Vertex& v = s.vertices[i];
        Vector4 colour = v.colour;
        if (s.lighting) {
            // A per-vertex copy, so colour material can use this vertex's own colour without
            // changing what the other vertices see.
            LightModel at = model;
            // With colour material on, the vertex colour replaces the material colour the mode
            // names, for this vertex's lighting only.
            if (s.colourMaterial) {
                if (s.colourMaterialMode == GL_AMBIENT || s.colourMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
                    at.materialAmbient = v.colour;
                }
                if (s.colourMaterialMode == GL_DIFFUSE || s.colourMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
                    at.materialDiffuse = v.colour;
                }
                if (s.colourMaterialMode == GL_SPECULAR) {
                    at.materialSpecular = v.colour;
                }
                if (s.colourMaterialMode == GL_EMISSION) {
                    at.materialEmission = v.colour;
                }
            }
            // Lighting runs in eye space: the position goes through the modelview alone and the
            // normal through its inverse transpose, used at whatever length that returns; unlit
            // vertices keep their own colour.
            colour = litColour(at, transformPoint(modelView, v.position), transformNormal(modelView, v.normal));
        }
        float* out = &data[i * kFloats];
        const ClipVertex& c = clip[i];
        const float values[kFloats] = {c.x,       c.y,       c.z,       c.w,           colour[0],
                                       colour[1], colour[2], colour[3], v.texCoord[0], v.texCoord[1]};
        std::copy(values, values + kFloats, out);
    }
    // One ten-float record per triangle corner, since glDrawArrays draws without indices; a vertex
    // shared by several triangles is copied into each.
    std::vector<float> triangles;
    triangles.reserve(order.size() * kFloats);
    for (int index : order) {
        const float* from = &data[static_cast<size_t>(index) * kFloats];
        triangles.insert(triangles.end(), from, from + kFloats);
    }

    emscripten_glUseProgram(s.program);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(float)),
                            triangles.data(), GL_STREAM_DRAW);
    // Within each record the clip position is at float 0, the colour at float 4 and the texture
    // coordinate at float 8.
    const GLsizei stride = kFloats * sizeof(float);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(s.clipAttribute));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(s.clipAttribute), 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(s.colourAttribute));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(s.colourAttribute), 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(4 * sizeof(float)));
    emscripten_glEnableVertexAttribArray(static_cast<GLuint>(s.texCoordAttribute));
    emscripten_glVertexAttribPointer(static_cast<GLuint>(s.texCoordAttribute), 2, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(8 * sizeof(float)));
    // Switches the fragment shader between texture times colour and colour alone.
    emscripten_glUniform1i(s.texturedUniform, s.texture2d ? 1 : 0);
    // order holds one index per corner, three per triangle, so its size is the vertex count to
    // draw.
    emscripten_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(order.size()));
}

bool recording(const ListCall& call)
{
    // Returns true after appending the call when a list is compiling, telling the caller to skip
    // executing it; otherwise the call runs normally.
    State& s = gl();
    if (s.compiling == 0) {
        return false;
    }
    s.lists[s.compiling].push_back(call);
    return true;
}

// The name stack changes: selection mode writes the hit so far under the old names first.
void namesChanged()
{
    State& s = gl();
    s.hits.setNames(s.names);
}

bool localCapability(GLenum cap, bool value, bool set)
{
    // Handles only capabilities kept in State: the flag is written only when set is true, and the
    // result tells the caller whether cap was one of them.
    State& s = gl();
    bool* flag = nullptr;
    switch (cap) {
    case GL_LIGHTING:
        flag = &s.lighting;
        break;
    case GL_COLOR_MATERIAL:
        flag = &s.colourMaterial;
        break;
    case GL_TEXTURE_2D:
        flag = &s.texture2d;
        break;
    default:
        if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
            // GL_LIGHT0 to GL_LIGHT7 map to lightOn slots by their offset from GL_LIGHT0.
            flag = &s.lightOn[cap - GL_LIGHT0];
        }
        break;
    }
    if (flag == nullptr) {
        return false;
    }
    if (set) {
        *flag = value;
    }
    return true;
}

}  // namespace

extern "C" {

void glEnable(GLenum cap)
{
    // Capabilities kept here never reach WebGL and GL_NORMALIZE is dropped; every other capability
    // goes to WebGL.
    if (!localCapability(cap, true, true) && cap != GL_NORMALIZE) {
        emscripten_glEnable(cap);
    }
}

void glDisable(GLenum cap)
{
    if (!localCapability(cap, false, true) && cap != GL_NORMALIZE) {
        emscripten_glDisable(cap);
    }
}

GLboolean glIsEnabled(GLenum cap)
{
    // Answers from State for the capabilities kept here and asks WebGL for the rest.
    State& s = gl();
    switch (cap) {
    case GL_LIGHTING:
        return s.lighting ? GL_TRUE : GL_FALSE;
    case GL_COLOR_MATERIAL:
        return s.colourMaterial ? GL_TRUE : GL_FALSE;
    case GL_TEXTURE_2D:
        return s.texture2d ? GL_TRUE : GL_FALSE;
    default:
        if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
            return s.lightOn[cap - GL_LIGHT0] ? GL_TRUE : GL_FALSE;
        }
        return emscripten_glIsEnabled(cap);
    }
}

void glClearDepth(GLclampd depth)
{
    // WebGL has only the single-precision form, so the depth is narrowed to float.
    emscripten_glClearDepthf(static_cast<GLclampf>(depth));
}

// Smooth shading and filled polygons are all WebGL draws, and all the game asks for.
void glShadeModel(GLenum) {}
void glPolygonMode(GLenum, GLenum) {}

void glMatrixMode(GLenum mode)
{
    // Any mode other than GL_PROJECTION makes the multiplying calls, loads and pushes act on the
    // modelview stack.
    gl().matrixMode = mode;
}

void glLoadIdentity()
{
    currentMatrix() = identityMatrix();
}

void glPushMatrix()
{
    std::vector<Matrix4>& stack = currentStack();
    // The new top starts as a copy of the old one, so changes until the matching pop are undone by
    // it.
    stack.push_back(stack.back());
}

void glPopMatrix()
{
    std::vector<Matrix4>& stack = currentStack();
    // The bottom matrix is never popped, so an extra glPopMatrix leaves the stack as it is.
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    multiplyCurrent(rotationMatrix(angle, x, y, z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    multiplyCurrent(translationMatrix(x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    multiplyCurrent(scaleMatrix(x, y, z));
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    multiplyCurrent(orthoMatrix(left, right, bottom, top, zNear, zFar));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    // Multiplies onto the current matrix rather than replacing it, so the caller loads the
    // identity first.
    multiplyCurrent(perspectiveMatrix(fovy, aspect, zNear, zFar));
}

void gluPickMatrix(GLdouble x, GLdouble y, GLdouble deltaX, GLdouble deltaY, GLint* viewport)
{
    // Multiplied onto the current matrix; called before the projection is applied, it narrows the
    // view to the pick region. viewport is x, y, width, height.
    multiplyCurrent(pickMatrix(x, y, deltaX, deltaY, viewport));
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    // A light outside the eight slots is ignored.
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) {
        return;
    }
    LightSource& l = gl().lights[light - GL_LIGHT0];
    // Four floats are read for every parameter name, so params needs four even for names ignored
    // below.
    const Vector4 value = {params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT:
        l.ambient = value;
        break;
    case GL_DIFFUSE:
        l.diffuse = value;
        break;
    case GL_SPECULAR:
        l.specular = value;
        break;
    case GL_POSITION:
        // Uses the modelview current at this call, so later matrix changes do not move the light;
        // a w of 0 stays 0, keeping a directional light directional.
        l.position = transformPoint(gl().modelView.back(), value);  // kept in eye space, as given
        break;
    default:
        break;
    }
}

void glMaterialfv(GLenum, GLenum pname, const GLfloat* params)
{
    // The face argument is ignored: front and back share one material.
    LightModel& m = gl().material;
    // Shininess is read as a single value and returns before four floats are read.
    if (pname == GL_SHININESS) {
        m.shininess = params[0];
        return;
    }
    const Vector4 value = {params[0], params[1], params[2], params[3]};
    switch (pname) {
    case GL_AMBIENT:
        m.materialAmbient = value;
        break;
    case GL_DIFFUSE:
        m.materialDiffuse = value;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        m.materialAmbient = value;
        m.materialDiffuse = value;
        break;
    case GL_SPECULAR:
        m.materialSpecular = value;
        break;
    case GL_EMISSION:
        m.materialEmission = value;
        break;
    default:
        break;
    }
}

void glColorMaterial(GLenum, GLenum mode)
{
    // The face argument is ignored; the mode takes effect at the next glColor4f and at each vertex
    // lit while colour material is enabled.
    gl().colourMaterialMode = mode;
}

void glBegin(GLenum mode)
{
    // While a list is compiling the call is recorded instead of run, and the same holds for the
    // other recordable calls below.
    if (recording({ListCall::kBegin, mode, {}})) {
        return;
    }
    State& s = gl();
    s.primitive = mode;
    s.inside = true;
    // Vertices from an earlier primitive are discarded, so a glBegin without glEnd just starts
    // over.
    s.vertices.clear();
}

void glEnd()
{
    if (recording({ListCall::kEnd, 0, {}})) {
        return;
    }
    State& s = gl();
    // glEnd without a matching glBegin draws nothing.
    if (s.inside) {
        finishPrimitive();
    }
    s.inside = false;
    s.vertices.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (recording({ListCall::kVertex, 0, {x, y, z, 1}})) {
        return;
    }
    State& s = gl();
    // A vertex outside glBegin and glEnd is dropped.
    if (!s.inside) {
        return;
    }
    // The vertex carries the normal, colour and texture coordinate current at this call.
    Vertex v{{x, y, z, 1.0f}, s.normal, s.colour, {s.texCoord[0], s.texCoord[1]}};
    s.vertices.push_back(v);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (recording({ListCall::kNormal, 0, {x, y, z, 0}})) {
        return;
    }
    gl().normal = {x, y, z};
}

void glNormal3d(GLdouble x, GLdouble y, GLdouble z)
{
    glNormal3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    if (recording({ListCall::kTexCoord, 0, {s, t, 0, 1}})) {
        return;
    }
    gl().texCoord[0] = s;
    gl().texCoord[1] = t;
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    if (recording({ListCall::kColour, 0, {r, g, b, a}})) {
        return;
    }
    State& s = gl();
    s.colour = {r, g, b, a};
    // With colour material on, the colour also becomes the material's, and stays so.
    if (s.colourMaterial) {
        if (s.colourMaterialMode == GL_AMBIENT || s.colourMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
            s.material.materialAmbient = s.colour;
        }
        if (s.colourMaterialMode == GL_DIFFUSE || s.colourMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
            s.material.materialDiffuse = s.colour;
        }
    }
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    glColor4f(r, g, b, 1.0f);
}

GLuint glGenLists(GLsizei range)
{
    State& s = gl();
    const GLuint first = s.nextList;
    // Consecutive numbers: range lists starting at the one returned; numbers are never handed out
    // twice.
    s.nextList += static_cast<GLuint>(range);
    return first;
}

void glNewList(GLuint list, GLenum)
{
    State& s = gl();
    // Compiling a number again replaces that list; until glEndList every recordable call goes into
    // it.
    s.lists[list].clear();
    s.compiling = list;
}

void glEndList()
{
    gl().compiling = 0;
}

void glCallList(GLuint list)
{
    State& s = gl();
    const auto found = s.lists.find(list);
    // An unknown list does nothing, and so does calling a list while another is compiling, so one
    // list is never recorded into another.
    if (found == s.lists.end() || s.compiling != 0) {
        return;
    }
    // Replays through the public entry points, so the list is drawn, lit or hit-tested with the
    // matrices, lights and render mode current at this call, not at compile time.
    const std::vector<ListCall> calls = found->second;
    for (const ListCall& c : calls) {
        switch (c.kind) {
        case ListCall::kBegin:
            glBegin(c.mode);
            break;
        case ListCall::kEnd:
            glEnd();
            break;
        case ListCall::kVertex:
            glVertex3f(c.v[0], c.v[1], c.v[2]);
            break;
        case ListCall::kNormal:
            glNormal3f(c.v[0], c.v[1], c.v[2]);
            break;
        case ListCall::kTexCoord:
            glTexCoord2f(c.v[0], c.v[1]);
            break;
        case ListCall::kColour:
            glColor4f(c.v[0], c.v[1], c.v[2], c.v[3]);
            break;
        }
    }
}

void glSelectBuffer(GLsizei size, GLuint* buffer)
{
    // The buffer is written only when selection mode ends, in glRenderMode.
    gl().selectBuffer = buffer;
    gl().selectSize = size;
}

GLint glRenderMode(GLenum mode)
{
    State& s = gl();
    GLint result = 0;
    // Leaving selection mode writes the hits into the select buffer and returns the count from
    // hits.finish; leaving any other mode returns 0.
    if (s.renderMode == GL_SELECT) {
        result = s.hits.finish(s.selectBuffer, s.selectSize);
    }
    s.renderMode = mode;
    if (mode == GL_SELECT) {
        // Entering selection mode starts with an empty name stack.
        s.names.clear();
        namesChanged();
    }
    return result;
}

void glInitNames()
{
    State& s = gl();
    if (s.renderMode == GL_SELECT) {
        // namesChanging comes before the change and namesChanged after it, so hits sees the old
        // names first and then the new ones.
        s.hits.namesChanging();
        s.names.clear();
        namesChanged();
    }
}

void glPushName(GLuint name)
{
    State& s = gl();
    if (s.renderMode == GL_SELECT) {
        s.hits.namesChanging();
        s.names.push_back(name);
        namesChanged();
    }
}

void glPopName()
{
    State& s = gl();
    // Popping or loading with an empty stack is ignored.
    if (s.renderMode == GL_SELECT && !s.names.empty()) {
        s.hits.namesChanging();
        s.names.pop_back();
        namesChanged();
    }
}

void glLoadName(GLuint name)
{
    State& s = gl();
    if (s.renderMode == GL_SELECT && !s.names.empty()) {
        s.hits.namesChanging();
        s.names.back() = name;
        namesChanged();
    }
}

void glutSolidSphere(GLdouble radius, GLint slices, GLint stacks)
{
    // Meshes are kept by radius, slices and stacks, so each distinct sphere is built only once.
    static std::map<std::array<double, 3>, SphereMesh> meshes;
    const std::array<double, 3> key = {radius, static_cast<double>(slices), static_cast<double>(stacks)};
    auto found = meshes.find(key);
    if (found == meshes.end()) {
        found = meshes.emplace(key, solidSphereMesh(static_cast<float>(radius), slices, stacks)).first;
    }
    const SphereMesh& mesh = found->second;
    // Every strip's triangles, in the order and winding the strips give them, in one batch: one
    // draw for the sphere instead of one a stack.
    glBegin(GL_TRIANGLES);
    // Goes through glBegin, glNormal3f and glVertex3f, so a sphere drawn while a list is compiling
    // is recorded as its triangles.
    for (const std::vector<unsigned short>& strip : mesh.strips) {
        for (size_t i = 0; i + 2 < strip.size(); ++i) {
            // Odd positions in a strip swap their first two corners, as triangleOrder does for
            // strips, so every triangle keeps the strip's winding.
            const size_t corners[3] = {i % 2 == 0 ? i : i + 1, i % 2 == 0 ? i + 1 : i, i + 2};
            for (size_t corner : corners) {
                const float* n = &mesh.normals[static_cast<size_t>(strip[corner]) * 3];
                const float* v = &mesh.vertices[static_cast<size_t>(strip[corner]) * 3];
                // Each corner sets the normal before its vertex, so the current normal ends as the
                // last corner's; colour and texture coordinate stay as they were.
                glNormal3f(n[0], n[1], n[2]);
                glVertex3f(v[0], v[1], v[2]);
            }
        }
    }
    glEnd();
}

}  // extern "C"
