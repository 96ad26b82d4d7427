// OpenGL's selection mode as a pure rule: which primitives reach the view volume, at which depths, and the hit
// records that makes.
#pragma once

#include <cstdint>
#include <vector>

// A vertex in clip coordinates (x, y, z, w) after the projection.
struct ClipVertex {
    float x = 0, y = 0, z = 0, w = 1;
};

// The window depths (0 near, 1 far, glDepthRange's default) a convex polygon of `count`
// clip-space vertices covers once clipped to the view volume. False when nothing of it is
// inside; a polygon of one or two vertices is a point or a line.
struct DepthRange {
    float min = 1, max = 0;
};
bool clippedDepthRange(const ClipVertex* polygon, int count, DepthRange* range);

// The hit records selection mode writes while a scene is drawn with a name stack of one
// entry (glInitNames, glPushName, then glLoadName for each object).
class SelectionHits {
  public:
    // The name stack's top changes (glLoadName, glPushName, glPopName, glInitNames): a hit
    // since the last change is written first, with the names it was drawn under.
    void namesChanging();
    // `names` are the name stack as it now is.
    void setNames(const std::vector<uint32_t>& names);
    // A primitive drawn under the current names reached the view volume at `range`.
    void hit(const DepthRange& range);
    // glRenderMode(GL_RENDER): the last hit is written; returns the number of records, or -1 when
    // they did not fit in `capacity` words (the records that fit stay in `buffer`).
    int finish(uint32_t* buffer, int capacity);

  private:
    std::vector<uint32_t> names_;
    std::vector<uint32_t> words_;
    int records_ = 0;
    bool hitFlag_ = false;
    DepthRange range_;
    void writeRecord();
};

// A window depth as a hit record holds it: scaled to 0 .. 2^32 - 1 in single precision.
uint32_t depthWord(float depth);
