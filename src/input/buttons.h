// Mouse buttons: picking with the verb, the sphere's hum, the next verb.
#pragma once

// GLUT mouse callback.
void processMouse(int button, int state, int x, int y);
