// The eight files the game reads from its working directory, named once: the
// game, the asset generator, CMake (which reads the names below from this
// file), the tests and the benchmarks all take them from here.
#pragma once

// Texture slots: what each entry of `texture` shows, and which image fills it.
enum TextureSlot {
    kTexCursorDo = 0,    // the DO verb's cursor
    kTexCursorLook = 1,  // the LOOK verb's cursor (also INVENTORY)
    kTexCursorTalk = 2,  // the TALK verb's cursor
    kTexWalls = 3,       // walls, platform and corner block
    kTexFloor = 4,       // the floor
    kTexCeiling = 5,     // the ceiling
    kTextureCount = 6,
};

// The image read for each slot, in slot order.
inline constexpr const char* kImageFiles[kTextureCount] = {
    "do_alpha32.tga", "eye_alpha.tga", "talk_alpha32.tga", "wood-1.tga", "hardwoodfloor32.tga", "ceiling.tga",
};

// The two looping sounds.
inline constexpr const char* kFootstepsFile = "Footsteps.wav";
inline constexpr const char* kSphereSoundFile = "a.wav";
inline constexpr const char* kSoundFiles[2] = {kFootstepsFile, kSphereSoundFile};
