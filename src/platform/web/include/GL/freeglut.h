// freeglut's header for the browser side: GLUT's standard calls (emscripten's header) and the freeglut
// extensions the game uses, which the browser side's GLUT (platform/web/glut.cpp) defines.
#pragma once

#include <GL/freeglut_std.h>

#ifdef __cplusplus
extern "C" {
#endif

void glutPositionFunc(void (*callback)(int, int));
void glutLeaveFullScreen(void);

#ifdef __cplusplus
}
#endif
