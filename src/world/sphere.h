// The sphere: its colour drift, its bounce, and what the last pick found.
#pragma once

// ---- Written by the rules below, one step per scene pass (render/scene.cpp) ----
extern int sphere_red, sphere_green, sphere_blue;  // current colour, 0..255 per channel
extern int random_red, random_green, random_blue;  // colour being drifted toward
extern float sphere_height;                        // height above rest, world units
extern int sphere_direct;                          // 1 rising, 0 sinking

// ---- Written by the left button (input/buttons.cpp) ----
extern int objectID;       // name under the pointer at the last left press: 0, 1 sphere, 2 room
extern int isSphereNoisy;  // 1 while the sphere's sound plays

// Selection names the scene loads in GL_SELECT mode.
enum SelectionName { kNameNothing = 0, kNameSphere = 1, kNameRoom = 2 };

// One step of the colour drift: each channel one unit toward its target; new
// targets (red, blue, green) once all three already matched.
void check_colors();
// One step of the bounce. Each limit is tested before the step, so the height
// overshoots both ends, swinging between just below 0 (-0.004999998) and just
// above 0.25 (0.2549999); a reversal takes a call of its own.
void bounceStep(float& height, int& direction);
