// The room as the player first sees it: where each surface lies in a window of
// any size, and whether a picture shows them there.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// The camera at start: eye at (0, 0.5, 3) looking along -z, no rotation, a 45 degree
// vertical field of view over the whole width x height window. A world point
// (x, y, z) at depth d = 3 - z lands at window pixel
//   column w/2 * (1 + (f / aspect) * x / d),   row h/2 * (1 - f * (y - 0.5) / d),
// with f = 1 / tan(22.5 degrees) and rows counted from the top, as in a screenshot.
struct Pixel {
    double x, y;
};
Pixel project(double x, double y, double z, int width = 1024, int height = 768);

// The rectangle between two projected corners, cut to the window and shrunk by `margin`
// pixels on every side, so that edges a pixel off and texture filtering at the borders
// do not matter, while a surface drawn in the wrong place still misses the rectangle.
Rect between(Pixel a, Pixel b, int margin, int width = 1024, int height = 768);
Rect grow(const Rect& r, int by);
std::string str(const Rect& r);

// Where the middle of the sphere's bounce, (0, 0.625, 0.5), is drawn in a width x height
// window, seen from (0, 0.5, eyeZ) with the view turned left by `leftTurns` turns of 2 degrees.
Pixel sphereCentre(int width, int height, double eyeZ = 3, int leftTurns = 0);

// The sphere's box over its whole bounce: radius 0.1 at x 0, z 0.5, its centre between
// heights 0.495 and 0.755, with a margin for its outline.
Rect sphereBox(int width = 1024, int height = 768);

// The sphere's diameter in pixels in a window `height` pixels high: radius 0.1 seen at
// depth 2.5 under the 45 degree vertical field of view, whatever the window's width.
double sphereDiameter(int height);

// The sphere as drawn in `shot` (window coordinates, a width x height window): the box
// around the pixels of its bounce area that are neither the back wall's planks nor their
// dark joints. Only the rows below the wall's top edge are searched; a sphere that
// reaches above it (or is not found) gives an empty box, since the ceiling there is as
// grey as a pale sphere. The sphere's colour drifts at random: for the moments it is
// the planks' brown, the box is empty too.
Rect drawnSphere(const Image& shot, int width, int height);

// What keeps the sphere in `shot` from being drawn round and as large as the camera
// makes it: one line per fault, "" when there is none.
std::string sphereFaults(const Image& shot, int width, int height);

enum class Surface { Ceiling, Floor, Wall };

struct Region {
    const char* name;
    Rect area;
    Surface surface;
};

// Regions of the first view, each well inside one surface. Between them they pin the
// layout: a mirrored camera puts the block (and its wall colour) where the right-hand
// ceiling region is, an upside-down one swaps the floor and ceiling bands. The lower
// right fifth of the floor is left to the verb cursor.
std::vector<Region> firstViewRegions(int width = 1024, int height = 768);

double luminance(const RegionStats& s);
// Spread between the strongest and the weakest channel: near 0 for grey.
double chroma(const RegionStats& s);
bool warm(const RegionStats& s);
std::string describe(const RegionStats& s);

// An untextured surface is one flat lit colour (stddev below 1 under this light); every
// image of the game has grain, planks or tile joints well above this.
constexpr double kTexturedStddev = 4;

// What keeps `shot` (window coordinates, a width x height window) from being the first
// view of the room with all three textures: one line per fault, "" when there is none.
std::string firstViewFaults(const Image& shot, int width = 1024, int height = 768);

// The edges of `shot` along which a strip is black, that is where the picture does not
// fill its window: "top", "left", ... joined by ", "; "" when none is.
std::string blackEdges(const Image& shot);

// firstViewFaults, and a line for black edges: what keeps `shot` from being the whole
// first view filling its width x height window.
std::string filledViewFaults(const Image& shot, int width, int height);

}  // namespace e2e
