// The player and the camera: position, heading, tilt, and the rules that step, turn and tilt them.
#pragma once

#include "world/Vector3D.h"

// ---- Fixed ----
constexpr float y_camera = -0.5f;  // scene moved down so the eye is 0.5 above the floor
constexpr int z_angle = 0;         // roll of the view, degrees; nothing changes it
extern const float piover180;      // degrees to radians, single precision
extern const float egoRadius;      // player's collision radius

// ---- Written by the rules below, called from the special keys (input/noncharacter_keys.cpp)
//      and the X keys (input/keyboard.cpp); read by the scene (render/scene.cpp) ----
extern int x_angle;           // pitch, degrees, steps of 5, truncating remainder 360
extern float yrot;            // yaw of the view, degrees: a copy of heading
extern float heading;         // player's facing, degrees, never wrapped
extern float xpos, zpos;      // player's place on the floor; camera translation
extern Vector3D egoPosition;  // player's position for the collision test
extern Vector3D egoVelocity;  // one step's displacement, from heading

// ---- Written by the walking keys (input/noncharacter_keys.cpp) ----
extern int isDirectionalKeyDown;  // 1 while the footsteps play for a held walking key

// One step forward (`forward` true) or back, tested against the collision
// plane first; writes the distance lines and, when accepted, the new
// position. Returns whether the step was taken.
bool stepPlayer(bool forward);
// Turns by `degrees` (+ left) and recomputes egoVelocity from the new heading.
void turnPlayer(float degrees);
// Tilts by `delta` degrees, keeping the truncating remainder modulo 360.
void tiltView(int delta);
// (angle + delta) remainder 360, with the sign of the dividend.
int tiltedAngle(int angle, int delta);
