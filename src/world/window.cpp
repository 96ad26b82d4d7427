// The window's, the light's and the display switches' start values, and the two switch rules.
#include "world/window.h"

int window = 0;

GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GLfloat shininess[1] = {100.0f};
GLfloat LightAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
GLfloat LightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GLfloat LightPosition[4] = {0.0f, 0.5f, l1z_pos, 1.0f};

int is_light_on = 1;
int lights_on = 0;
int fullscreen = 1;
int window_xpos = 20, window_ypos = 20;
int window_xsize = 800, window_ysize = 600;

int light1_on = 0;
int directional_key = 0;
float cursor_z = 0.0f;
float x_camera = 0.0f;
float z_camera = -3.0f;
int y_angle = 0;
GLfloat xrot = 0.0f, xspeed = 0.0f, yspeed = 0.0f, walkbias = 0.0f, walkbiasangle = 0.0f, lookupdown = 0.0f;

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
