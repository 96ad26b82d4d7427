// Verb cursor overlay: the square drawn over the finished scene.
#include "render/cursor.h"

#include <GL/glut.h>

#include "assets/LoadGLTextures.h"
#include "world/pointer.h"
#include "world/verb.h"

int cursorTextureSlot(int verb)
{
    switch (verb) {
    case DO:
        return kTexCursorDo;
    case TALK:
        return kTexCursorTalk;
    default:
        return kTexCursorLook;
    }
}

void draw_cursor(int, int)
{
    glBindTexture(GL_TEXTURE_2D, texture[cursorTextureSlot(cursor_type)]);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // z = 1 is the near face of the box: the square passes the depth test
    // over everything the scene drew.
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(cursor_x, cursor_y, 1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(cursor_x + cursor_size, cursor_y, 1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(cursor_x + cursor_size, cursor_y + cursor_size, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(cursor_x, cursor_y + cursor_size, 1.0f);
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glutPostRedisplay();
}
