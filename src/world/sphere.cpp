// The sphere's start values and its drift and bounce rules.
#include "world/sphere.h"

#include "world/get_random.h"

int sphere_red = 255, sphere_green = 255, sphere_blue = 255;
// The first targets are drawn before main, red first: this seeds the generator.
int random_red = get_random(0, 255);
int random_green = get_random(0, 255);
int random_blue = get_random(0, 255);
float sphere_height = 0.0f;
int sphere_direct = 1;
int objectID = 0;
int isSphereNoisy = 0;

void bounceStep(float& height, int& direction)
{
    // The limit is tested before the step, so the extremes overshoot by one
    // step and each reversal spends a call of its own.
    if (direction == 1) {
        if (height < 0.25) {
            height = static_cast<float>(height + 0.005);
        } else {
            direction = 0;
        }
    } else {
        if (height > 0) {
            height = static_cast<float>(height - 0.005);
        } else {
            direction = 1;
        }
    }
}

static void driftChannel(int& channel, int target, int& correct_color)
{
    if (channel < target) {
        ++channel;
    } else if (channel > target) {
        --channel;
    } else {
        ++correct_color;
    }
}

void check_colors()
{
    int correct_color = 0;
    driftChannel(sphere_red, random_red, correct_color);
    driftChannel(sphere_green, random_green, correct_color);
    driftChannel(sphere_blue, random_blue, correct_color);
    if (correct_color > 2) {
        random_red = get_random(0, 255);
        random_blue = get_random(0, 255);
        random_green = get_random(0, 255);
    }
}
