// The player's state and the walking, turning and tilting rules.
#include "world/player.h"

#include <cmath>
#include <iostream>

int x_angle = 0;
float yrot = 0.0f;
float heading = 0.0f;
float xpos = 0.0f;
float zpos = 3.0f;
const float piover180 = 0.0174532925f;
Vector3D egoPosition(0.0f, 0.0f, 3.0f);
// Equals stepDisplacement's result at the starting heading 0: sin 0 = 0 and cos 0 = 1 give (0, 0,
// 0.05).
Vector3D egoVelocity(0.0f, 0.0f, 0.05f);
const float egoRadius = 1.5f;
int isDirectionalKeyDown = 0;

// The only obstacle: the plane z = 0, seen from both of its sides.
static const Vector3D world_normals[2] = {Vector3D(0.0f, 0.0f, -1.0f), Vector3D(0.0f, 0.0f, 1.0f)};

// A step's displacement for the current heading; also egoVelocity's x and z.
static void stepDisplacement(float& dx, float& dz)
{
    // Sine and cosine are taken in double and rounded to float. Heading 90 gives dx of about 0.05
    // and dz of about 0.
    const float a = heading * piover180;
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    dx = s * 0.05f;
    dz = c * 0.05f;
}

bool stepPlayer(bool forward)
{
    // Forward subtracts the step, so at heading 0 it moves z from 3 to 2.95.
    const Vector3D egoPosAfter = forward ? egoPosition - egoVelocity : egoPosition + egoVelocity;
    bool is_collision = false;
    for (int i = 0; i < 2; ++i) {
        // Signed distances to the plane z = 0 from each side; at z = 3 they are -3 for the first
        // normal and 3 for the second.
        const float D0 = egoPosition.dotProduct(world_normals[i]);
        const float D1 = egoPosAfter.dotProduct(world_normals[i]);
        if (forward) {
            std::cout << "i: " << i << " ";
        }
        std::cout << "D0: " << D0 << " D1: " << D1 << std::endl;
        // A step ending closer than 1.5 is refused. For example, z going from 1.52 to 1.47 gives
        // |D1| = 1.47.
        if (egoRadius > std::fabs(D1)) {
            std::cout << "The sphere is too close to the plane!" << std::endl;
            is_collision = true;
        }
        // A sign change means the step crossed the plane. The loop does not stop early, so both
        // normals print their lines.
        if ((D0 > 0 && D1 < 0) || (D0 < 0 && D1 > 0)) {
            std::cout << "The sphere passed through the plane" << std::endl;
            is_collision = true;
        }
    }
    // A refused step changes no position.
    if (is_collision) {
        return false;
    }

    egoPosition = egoPosAfter;
    float dx, dz;
    stepDisplacement(dx, dz);
    // The moves come from the current heading, the same values turnPlayer last stored in
    // egoVelocity's x and z, so the camera follows egoPosition.
    if (forward) {
        xpos = xpos - dx;
        zpos = zpos - dz;
    } else {
        xpos = xpos + dx;
        zpos = zpos + dz;
    }
    std::cout << (forward ? "UP" : "DOWN") << " ego Position: ";
    egoPosition.printComponents();
    std::cout << "xpos: " << xpos << " zpos: " << zpos << "\n" << std::endl;
    return true;
}

void turnPlayer(float degrees)
{
    heading = heading + degrees;
    yrot = heading;
    float dx, dz;
    stepDisplacement(dx, dz);
    // y stays 0, so steps never leave the floor.
    egoVelocity.setVector(dx, 0.0f, dz);
}

int tiltedAngle(int angle, int delta)
{
    // For example, 355 + 5 gives 0, and -355 - 5 gives 0, but -5 stays -5.
    return (angle + delta) % 360;
}

void tiltView(int delta)
{
    x_angle = tiltedAngle(x_angle, delta);
}
