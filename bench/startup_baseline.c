/* The least a game of this kind does before its first frame: GLUT and ALUT
 * initialised, a 1024x768 double-buffered window, and one frame that uses the
 * same kinds of drawing as the game's first frame, swapped from the display
 * callback once the window is shown. The start-up benchmark times the game
 * against this, so the ratio shows what the game adds on top.
 *
 * Drawing a frame rather than only clearing it matters: Mesa compiles its
 * shaders for lit and for lit, textured drawing on their first use, some
 * 17 ms under llvmpipe that every such program pays. The frame here holds one
 * lit, textured quad over the whole window and one lit sphere in front of it,
 * under one positional light and the game's material, with one 256x256 RGBA
 * texture made in memory. */
#include <AL/alut.h>
#include <GL/glut.h>

enum { kTextureSize = 256 };

static GLuint texture;

/* A checkerboard of 32-pixel squares: any picture would do, this one needs no file. */
static void makeTexture(void)
{
    static GLubyte pixels[kTextureSize][kTextureSize][4];
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const GLubyte v = ((x / 32 + y / 32) % 2) ? 200 : 80;
            pixels[y][x][0] = v;
            pixels[y][x][1] = v;
            pixels[y][x][2] = v;
            pixels[y][x][3] = 255;
        }
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

/* Depth test, smooth shading, a specular material whose ambient and diffuse
 * follow the current colour, and one positional light on the viewer's side. */
static void initLighting(void)
{
    static const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat shininess[1] = {100.0f};
    static const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat position[4] = {0.0f, 0.5f, -3.5f, 1.0f};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
}

/* Both matrices stay the identity, so the view looks along +z: the quad at
 * z = 0.5 fills the window, the sphere at the centre lies wholly in front of
 * it, and the light sits on the viewer's side of both. */
static void display(void)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glDisable(GL_TEXTURE_2D);
    glColor3f(0.8f, 0.3f, 0.2f);
    glutSolidSphere(0.1, 20, 20);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, -1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.5f);
    glEnd();

    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_RGBA);
    glutInitWindowSize(1024, 768);
    alutInit(&argc, argv);
    glutCreateWindow("baseline");
    makeTexture();
    initLighting();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
