// The window's, the light's and the display switches' start values, and the two switch rules.
#include "world/window.h"

int window = 0;

float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float shininess[1] = {100.0f};
float LightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
float LightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float LightPosition[4] = {0.0f, 0.5f, l1z_pos, 1.0f};

int is_light_on = 1;
int lights_on = 0;
int fullscreen = 1;
int window_xpos = 20, window_ypos = 20;
int window_xsize = 800, window_ysize = 600;

float viewAspect(int width, int height)
{
    return static_cast<float>(width) / static_cast<float>(height == 0 ? 1 : height);
}

int toggleLightSwitch()
{
    is_light_on = is_light_on == 1 ? 0 : 1;
    return is_light_on;
}

void toggleRoomTint()
{
    lights_on = lights_on == 1 ? 0 : 1;
}
