// The first view of the room: projected regions and the colour rules for each surface.
#include "first_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {

Pixel project(double x, double y, double z, int width, int height)
{
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double aspect = double(width) / height;
    const double d = 3.0 - z;
    return {width / 2.0 * (1 + f / aspect * x / d), height / 2.0 * (1 - f * (y - 0.5) / d)};
}

Pixel sphereCentre(int width, int height, double eyeZ, int leftTurns)
{
    // Turned, the sphere lies `distance` ahead at an angle: the same point, in the unturned
    // camera, as a point that far off to the side and that far in front of the eye at z = 3.
    const double a = 2.0 * leftTurns * M_PI / 180.0, distance = eyeZ - 0.5;
    return project(distance * std::sin(a), 0.625, 3.0 - distance * std::cos(a), width, height);
}

Rect between(Pixel a, Pixel b, int margin, int width, int height)
{
    int x0 = std::max(0, int(std::ceil(std::min(a.x, b.x)))) + margin;
    int y0 = std::max(0, int(std::ceil(std::min(a.y, b.y)))) + margin;
    int x1 = std::min(width, int(std::floor(std::max(a.x, b.x)))) - margin;
    int y1 = std::min(height, int(std::floor(std::max(a.y, b.y)))) - margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect grow(const Rect& r, int by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

std::string str(const Rect& r)
{
    std::ostringstream s;
    s << "[" << r.x << "," << r.y << " " << r.width << "x" << r.height << "]";
    return s.str();
}

Rect sphereBox(int width, int height)
{
    const int margin = 6;
    Pixel top = project(-0.1, 0.755 + 0.1, 0.5, width, height);
    Pixel bottom = project(0.1, 0.495 - 0.1, 0.5, width, height);
    return grow(between(top, bottom, 0, width, height), margin);
}

double sphereDiameter(int height)
{
    return project(0, 0.4, 0.5, height, height).y - project(0, 0.6, 0.5, height, height).y;
}

namespace {

// The back wall's planks in any light are one brown: hue 20 to 30 degrees, with the
// weakest channel 60 to 65 percent below the strongest; their joints are near black.
bool wallPixel(Rgb c)
{
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi < 50)
        return true;
    if (!(c.r >= c.g && c.g >= c.b) || c.r == c.b)
        return false;
    const double hue = 60.0 * (c.g - c.b) / (c.r - c.b);
    const double saturation = double(hi - lo) / hi;
    return hue >= 15 && hue <= 35 && saturation >= 0.5 && saturation <= 0.75;
}

}  // namespace

Rect drawnSphere(const Image& shot, int width, int height)
{
    const Rect box = sphereBox(width, height);
    // Two rows below the back wall's top edge, so that the edge's own pixels do not count.
    const int wallTop = int(std::ceil(project(0, 1, -1, width, height).y)) + 2;
    const int x0 = box.x, x1 = box.x + box.width, y0 = std::max(box.y, wallTop), y1 = box.y + box.height;
    int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!shot.contains(x, y) || wallPixel(shot.at(x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // Touching the searched area's edge means part of the sphere may lie beyond it.
    if (right < left || top <= y0 || bottom >= y1 - 1 || left <= x0 || right >= x1 - 1)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

std::string sphereFaults(const Image& shot, int width, int height)
{
    const Rect sphere = drawnSphere(shot, width, height);
    if (sphere.width == 0)
        return "no whole sphere over the back wall in " + str(sphereBox(width, height)) + "\n";
    std::ostringstream faults;
    // The rim, lit edge-on, is darker and may lose a pixel to the wall; both directions
    // lose alike, so a round sphere measures within two pixels either way.
    if (std::abs(sphere.width - sphere.height) > 2)
        faults << "the sphere " << str(sphere) << " is not round\n";
    const double diameter = sphereDiameter(height);
    for (int measured : {sphere.width, sphere.height})
        if (std::fabs(measured - diameter) > 0.04 * diameter + 1)
            faults << "the sphere " << str(sphere) << " is not " << std::lround(diameter) << " pixels across\n";
    return faults.str();
}

std::vector<Region> firstViewRegions(int width, int height)
{
    const int m = 12;
    auto at = [&](double x, double y, double z) { return project(x, y, z, width, height); };
    auto box = [&](Pixel a, Pixel b) { return between(a, b, m, width, height); };
    // The platform top (y 0.25) and the block's top (y 1) seen at the block face (z 1)
    // and at the back wall (z -1).
    Pixel blockTopFront = at(-0.5, 1, 1), blockFloorFront = at(-0.5, 0, 1);
    Pixel backTopAtBlock = at(-0.5, 1, -1);
    Pixel backPlatformRight = at(2.5, 0.25, -1);
    Rect sphere = sphereBox(width, height);
    return {
        // Everything above the top edge of the block front is ceiling.
        {"ceiling band", box({0, 0}, {double(width), blockTopFront.y}), Surface::Ceiling},
        // Right of the block, between its top and the back wall's top: ceiling again.
        {"ceiling right of the block", box({backTopAtBlock.x + 40, blockTopFront.y}, {double(width), backTopAtBlock.y}),
         Surface::Ceiling},
        {"block front", box(at(-2.5, 1, 1), blockFloorFront), Surface::Wall},
        // The back wall right of the sphere, from the ceiling down to the platform top.
        {"back wall", box({double(sphere.x + sphere.width), backTopAtBlock.y}, backPlatformRight), Surface::Wall},
        {"platform front", box(at(-0.5, 0.25, 1), at(2.5, 0, 1)), Surface::Wall},
        // Below the bottom edge of the block and platform fronts only floor shows.
        {"floor band", box({0, blockFloorFront.y}, {width * 0.8, double(height)}), Surface::Floor},
    };
}

double luminance(const RegionStats& s)
{
    return 0.299 * s.mean[0] + 0.587 * s.mean[1] + 0.114 * s.mean[2];
}

double chroma(const RegionStats& s)
{
    return *std::max_element(s.mean, s.mean + 3) - *std::min_element(s.mean, s.mean + 3);
}

bool warm(const RegionStats& s)
{
    return s.mean[0] > s.mean[1] && s.mean[1] > s.mean[2];
}

std::string describe(const RegionStats& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "mean (%.0f, %.0f, %.0f), stddev %.1f, luminance %.0f, chroma %.0f", s.mean[0],
                  s.mean[1], s.mean[2], s.maxStddev(), luminance(s), chroma(s));
    return text;
}

std::string firstViewFaults(const Image& shot, int width, int height)
{
    std::ostringstream faults;
    RegionStats wall{}, floor{};
    for (const Region& r : firstViewRegions(width, height)) {
        const std::string where = std::string(r.name) + " " + str(r.area);
        if (r.area.width <= 40 || r.area.height <= 40) {
            faults << where << ": too small to judge\n";
            continue;
        }
        const RegionStats s = shot.stats(r.area);
        const std::string seen = where + ": " + describe(s);
        if (s.pixels < long(r.area.width) * r.area.height) {
            faults << seen << ": lies partly outside the picture\n";
            continue;
        }
        if (s.maxStddev() <= kTexturedStddev)
            faults << seen << ": untextured\n";
        switch (r.surface) {
        case Surface::Ceiling:
            // Off-white tiles: bright and nearly grey.
            if (luminance(s) <= 120 || chroma(s) >= 25)
                faults << seen << ": not the ceiling's off-white tiles\n";
            break;
        case Surface::Floor:
            floor = s;
            if (!warm(s) || chroma(s) <= 50)
                faults << seen << ": not the floor's boards\n";
            break;
        case Surface::Wall:
            if (wall.pixels == 0)
                wall = s;
            if (!warm(s) || chroma(s) <= 25 || luminance(s) >= 100)
                faults << seen << ": not the walls' dark planks\n";
            // All wall regions show the same planks under nearly the same light.
            if (std::fabs(luminance(wall) - luminance(s)) > 15)
                faults << seen << ": lit unlike the first wall region, " << describe(wall) << "\n";
            break;
        }
    }
    // The floor boards are the lighter brown: a floor drawn with the wall image fails here.
    if (floor.pixels > 0 && wall.pixels > 0 && luminance(floor) <= luminance(wall) + 25)
        faults << "floor " << describe(floor) << " is not lighter than the wall " << describe(wall) << "\n";
    return faults.str();
}

std::string blackEdges(const Image& shot)
{
    const int w = 4;
    const struct {
        const char* name;
        Rect strip;
    } edges[] = {{"top", {shot.left, shot.top, shot.width, w}},
                 {"bottom", {shot.left, shot.top + shot.height - w, shot.width, w}},
                 {"left", {shot.left, shot.top, w, shot.height}},
                 {"right", {shot.left + shot.width - w, shot.top, w, shot.height}}};
    std::string black;
    for (const auto& e : edges)
        if (luminance(shot.stats(e.strip)) < 20)
            black += std::string(black.empty() ? "" : ", ") + e.name;
    return black;
}

std::string filledViewFaults(const Image& shot, int width, int height)
{
    std::string faults = firstViewFaults(shot, width, height);
    const std::string black = blackEdges(shot);
    if (!black.empty())
        faults += "black along the " + black + " edge\n";
    return faults;
}

}  // namespace e2e
