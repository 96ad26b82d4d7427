// The texture set: six images decoded at start-up and uploaded into fixed slots.
#pragma once

#include <GL/gl.h>

#include "assets/asset_files.h"

struct TGAImageRec;

// ---- Owned here: written once by LoadGLTextures ----
extern GLuint texture[32];         // texture names; slots 0 to 5 used, the rest stay 0
extern TGAImageRec* textures[32];  // decoded images, kept by slot for the whole run

// Decodes all six images, then makes one texture per slot in `tex` (room for
// six). A missing image leaves its slot with a name but no picture. Prints
// "Texture i BPP: 32" for each 32-bit image. Needs a current GL context.
void LoadGLTextures(GLuint* tex);

// Pixel format for an image of `bpp` bits: GL_RGB for 24, GL_RGBA otherwise.
GLenum textureFormat(GLuint bpp);
// Unpack alignment an image's rows need: 4 when a row is a multiple of four
// bytes long, else 1, so the upload never reads past the pixel block.
GLint uploadAlignment(const TGAImageRec& image);
