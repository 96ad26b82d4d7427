// The window, the light and the display switches: set at start-up or by one key each.
#pragma once

// ---- Fixed: the window the game asks for ----
constexpr int kWindowWidth = 1024;  // requested window width, pixels
constexpr int kWindowHeight = 768;  // requested window height, pixels

// ---- Written by main (shell/main.cpp); the quit keys (input/keyboard.cpp) destroy it ----
extern int window;  // id from glutCreateWindow

// ---- Constant over the run; handed to OpenGL by InitGL (shell/frame.cpp) ----
constexpr float l1z_pos = 3.5f;  // light 1 sits this far behind the eye
extern float specular[4];        // material specular colour
extern float shininess[1];       // material shininess
extern float LightAmbient[4];    // light 1 ambient colour
extern float LightDiffuse[4];    // light 1 diffuse colour
extern float LightPosition[4];   // light 1 position in eye space (w = 1: a point light)

// ---- Written by the L key (input/keyboard.cpp) through toggleLightSwitch ----
extern int is_light_on;  // 1 while OpenGL lighting is enabled

// ---- Written by the F3 key (input/noncharacter_keys.cpp) through toggleRoomTint; read by the scene ----
extern int lights_on;  // 0 room drawn white; otherwise in the sphere's colour

// ---- Written by F1 (toggleFullScreen, platform/screen.cpp and its Windows side, through keepScreenPlan) ----
extern int fullscreen;                  // 1 while the window is to be full screen
extern int window_xpos, window_ypos;    // windowed position, restored when leaving full screen
extern int window_xsize, window_ysize;  // windowed size, restored likewise

// The shape of a width x height picture for its projection, divided in single
// precision: 1024 / 768 for the start window. A height of 0 (a minimised window)
// counts as 1.
float viewAspect(int width, int height);
// Flips is_light_on (any value but 1 counts as off); returns the new value.
int toggleLightSwitch();
// Flips lights_on between 0 and 1.
void toggleRoomTint();
