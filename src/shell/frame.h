// Persistent OpenGL state and the per-frame loop (display, idle, reshape), and the sound device's timer.
#pragma once

// Loads the textures, centres the pointer in the window when `centrePointer`, and sets
// every piece of OpenGL state that stays for the whole run: depth, shading, projection,
// material, light.
void InitGL(bool centrePointer = true);
// GLUT reshape callback: viewport and projection for a w x h window (h 0 taken as 1).
void reshape(int w, int h);
// GLUT idle callback: lets a keyboard gone elsewhere release a held walking
// key, then asks for the next frame, or sleeps until the next X event while no
// frame can be seen.
void Idle();
// GLUT display callback: scene, verb cursor, swap.
void display();
// Display callback for the window made before game mode: it only clears, since
// the game draws in the game-mode window whenever game mode is active.
void displayBlank();
// GLUT timer callback, every kDeviceWatchPeriodMs: runs the sound device watch
// (keepSoundDevice) and sets itself again.
void watchSoundDevice(int);
