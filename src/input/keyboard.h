// Character keys: quit, lighting, tilt, the verb, and two keys that only report themselves.
#pragma once

// What a character key does.
enum KeyCommand {
    kKeyNone,
    kKeyNextVerb,          // Tab
    kKeySawEnter,          // line feed
    kKeySawMacEnter,       // carriage return
    kKeyQuitLeaveFirst,    // Esc: leave game mode, then destroy the window
    kKeyToggleLight,       // L, l
    kKeyQuitDestroyFirst,  // Q, q: destroy the window, then leave game mode
    kKeyTiltUp,            // X: x_angle - 5
    kKeyTiltDown,          // x: x_angle + 5
};
KeyCommand commandForKey(unsigned char key);

// GLUT keyboard callback.
void keyboard(unsigned char key, int x, int y);
