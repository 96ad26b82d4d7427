// End-to-end aim in windows of every shape: the verb cursor's corner is drawn at the
// hidden pointer, and a DO click there on the sphere's drawn centre starts its hum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "harness.h"
#include "harness_play.h"

using namespace e2e;

namespace {

constexpr double kStartTimeout = 30;
constexpr double kInputTimeout = 15;

// How a window of each size is had: F1 gives the 800x600 window; the game starts in a
// 1024x768 window on Xvfb (no game mode there); any other size is an X resize, as a
// window manager or the player makes one.
enum class Sizing { F1, Start, Resize };

struct AimCase {
    const char* name;
    int width, height;
    Sizing sizing;
    int leftTurns;  // 2 degrees each: 8 turn the view 16 degrees to the left
};

std::ostream& operator<<(std::ostream& os, const AimCase& c)
{
    return os << c.name;
}

// A 32-bit TGA of one opaque colour, 64 pixels square, in the loader's byte order (BGRA).
void writeSolidTga(const std::string& path, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> tga(18, 0);
    tga[2] = 2;
    tga[12] = 64;
    tga[14] = 64;
    tga[16] = 32;
    tga[17] = 8;
    for (int i = 0; i < 64 * 64; ++i)
        tga.insert(tga.end(), {b, g, r, 255});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), tga.size());
}

// With lighting off the square is its image at half opacity over the scene: a magenta
// image leaves red and blue each at least 127 above green wherever it lies, which no
// surface of the room comes near.
bool magenta(const Rgb& p)
{
    return p.r - p.g > 60 && p.b - p.g > 60;
}

// The lower-left corner of the magenta square within `box` of the shot, as window pixels
// (its left column, and the row just below its bottom one, where a corner exactly at the
// pointer's row ends); false when none of it is there.
bool squareCorner(const Image& shot, const Rect& box, int* x, int* y)
{
    int left = 1 << 30, bottom = -1, count = 0;
    for (int yy = std::max(box.y, shot.top); yy < std::min(box.y + box.height, shot.top + shot.height); ++yy)
        for (int xx = std::max(box.x, shot.left); xx < std::min(box.x + box.width, shot.left + shot.width); ++xx)
            if (magenta(shot.at(xx, yy))) {
                left = std::min(left, xx);
                bottom = std::max(bottom, yy);
                ++count;
            }
    // A square is at least 40 x 30 pixels; a few stray pixels are not one.
    if (count < 400)
        return false;
    *x = left;
    *y = bottom + 1;
    return true;
}

class Aim : public ::testing::TestWithParam<AimCase> {
  protected:
    void SetUp() override
    {
        x = XServer::xvfb(2560, 1100);
        copyAssets(assets.path());
        for (int slot : {kTexCursorDo, kTexCursorLook, kTexCursorTalk})
            writeSolidTga(assets.file(kImageFiles[slot]), 255, 0, 255);
        GameOptions o;
        o.workDir = assets.path();
        o.soundDriver = "null";
        o.logAlCalls = true;
        game = std::make_unique<Game>(*x, o);
        ASSERT_TRUE(game->waitForWindow("Kelvarine", kStartTimeout)) << diagnostics(*game);
        ASSERT_TRUE(game->waitForOutput(kStartupLines, kStartTimeout)) << diagnostics(*game);
    }

    bool windowIs(int width, int height)
    {
        return waitUntil(
            [&] {
                game->waitForWindow("Kelvarine", 1);
                const Geometry g = game->windowGeometry();
                return g.width == width && g.height == height;
            },
            kInputTimeout);
    }

    TempDir assets;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Game> game;
};

TEST_P(Aim, CursorCornerIsAtThePointerAndADoClickThereOnTheSphereStartsItsHum)
{
    const AimCase& c = GetParam();
    const int w = c.width, h = c.height;
    game->key("l");  // unlit, the square is exactly its image over the scene
    if (c.sizing == Sizing::F1)
        game->key("F1");
    else if (c.sizing == Sizing::Resize)
        x->run("xdotool windowsize " + game->windowId() + " " + std::to_string(w) + " " + std::to_string(h));
    ASSERT_TRUE(windowIs(w, h)) << "window " << game->windowGeometry().width << "x" << game->windowGeometry().height
                                << diagnostics(*game);
    for (int i = 0; i < c.leftTurns; ++i)
        game->key("Left");

    // Three places away from the sphere: lower left, upper right, upper left.
    const struct {
        double x, y;
    } spots[] = {{0.2, 0.8}, {0.85, 0.15}, {0.3, 0.3}};
    // The corner follows the pointer within half a percent of the window, as it does
    // at 1024x768, and a pixel for rounding.
    const int slackX = int(std::ceil(0.005 * w)) + 1, slackY = int(std::ceil(0.005 * h)) + 1;
    for (const auto& s : spots) {
        const int px = int(s.x * w), py = int(s.y * h);
        game->mouseMove(px, py);
        const Rect near = {px - 2 * slackX - 10, py - 100, 2 * slackX + 100, 2 * slackY + 110};
        int cx = 0, cy = 0;
        bool ok = false;
        const Image shot = shotWhen(
            *game,
            [&](const Image& img) {
                return squareCorner(img, near, &cx, &cy) && std::abs(cx - px) <= slackX && std::abs(cy - py) <= slackY;
            },
            kInputTimeout, &ok);
        if (!ok) {
            shot.savePng(std::string(::testing::TempDir()) + "/kelvarine-aim-" + c.name + ".png");
            const bool found = squareCorner(shot, {0, 0, w, h}, &cx, &cy);
            ADD_FAILURE() << "pointer at (" << px << "," << py << "): "
                          << (found ? "square's corner at (" + std::to_string(cx) + "," + std::to_string(cy) + ")"
                                    : std::string("no square in the window"));
        }
    }

    // DO is three verbs on from LOOK; then a click at the sphere's drawn centre.
    ASSERT_TRUE(chooseDo(*game, kInputTimeout)) << diagnostics(*game);
    const Pixel centre = sphereCentre(w, h, 3, c.leftTurns);
    ASSERT_TRUE(clickSphere(*game, centre, 3))
        << "ten DO clicks at the sphere's drawn centre (" << std::lround(centre.x) << "," << std::lround(centre.y)
        << ") did not start its hum" << diagnostics(*game);
    EXPECT_EQ("play ", game->alCalls().front().substr(0, 5));

    game->key("Escape");
    EXPECT_EQ(0, game->waitExit(10)) << diagnostics(*game);
}

INSTANTIATE_TEST_SUITE_P(Windows, Aim,
                         ::testing::Values(AimCase{"F1Window800x600", 800, 600, Sizing::F1, 0},
                                           AimCase{"F1Window800x600Turned", 800, 600, Sizing::F1, 8},
                                           AimCase{"Window1024x768", 1024, 768, Sizing::Start, 0},
                                           AimCase{"Window1024x768Turned", 1024, 768, Sizing::Start, 8},
                                           AimCase{"Window1280x1024", 1280, 1024, Sizing::Resize, 0},
                                           AimCase{"Window1280x1024Turned", 1280, 1024, Sizing::Resize, 8},
                                           AimCase{"Window1600x900", 1600, 900, Sizing::Resize, 0},
                                           AimCase{"Window1600x900Turned", 1600, 900, Sizing::Resize, 8},
                                           AimCase{"Wide2400x600", 2400, 600, Sizing::Resize, 0},
                                           AimCase{"Wide2400x600Turned", 2400, 600, Sizing::Resize, 8}),
                         [](const ::testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

}  // namespace
