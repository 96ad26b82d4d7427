// The generated images and sounds: the forms the game reads, repeatable bytes, clean loops;
// and the desktop icon the package installs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "assets/LoadTGA.h"
#include "assets/asset_files.h"
#include "support/read_file.h"
#include "support/wav.h"

// stb_image decodes the icons: a PNG reader independent of the writer's own checks.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using support::readFile;
using support::readWav;

namespace {

const char* const kCursorImages[] = {kImageFiles[kTexCursorDo], kImageFiles[kTexCursorLook],
                                     kImageFiles[kTexCursorTalk]};
const int kIconSizes[] = {48, 64, 128, 256};

// Where the hicolor theme looks for the icon at one size, below a theme folder.
std::string iconPath(int size)
{
    return std::to_string(size) + "x" + std::to_string(size) + "/apps/kelvarine.png";
}

fs::path asset(const char* name)
{
    return fs::path(KELVARINE_ASSET_DIR) / name;
}

bool isPowerOfTwo(GLuint v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

TEST(GeneratedImages, LoadAsPowerOfTwoTexturesStoredBottomUpAtBothDepths)
{
    int depths[2] = {0, 0};  // 24-bit, 32-bit
    for (const char* name : kImageFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(asset(name));
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(0, bytes[17] & 0x20) << "stored top-down: the picture would stand on its head";
        TGAImageRec* image = LoadTGA(asset(name).c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(isPowerOfTwo(image->sizeX) && isPowerOfTwo(image->sizeY)) << image->sizeX << "x" << image->sizeY;
        EXPECT_EQ(18 + std::size_t{image->sizeX} * image->sizeY * image->bpp / 8, bytes.size());
        depths[image->bpp == 32]++;
        FreeTGA(image);
    }
    EXPECT_GT(depths[0], 0) << "no 24-bit image: the RGB upload path never runs";
    EXPECT_GT(depths[1], 0) << "no 32-bit image: the RGBA upload path never runs";
}

// A cursor icon is a shape on a transparent ground: much of it fully clear,
// much of it fully opaque.
TEST(GeneratedImages, CursorIconsAreShapesOnATransparentGround)
{
    for (const char* name : kCursorImages) {
        SCOPED_TRACE(name);
        TGAImageRec* image = LoadTGA(asset(name).c_str());
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(32u, image->bpp);
        const std::size_t pixels = std::size_t{image->sizeX} * image->sizeY;
        std::size_t clear = 0, opaque = 0;
        for (std::size_t i = 0; i < pixels; ++i) {
            clear += image->data[4 * i + 3] == 0;
            opaque += image->data[4 * i + 3] == 255;
        }
        EXPECT_GT(clear, pixels / 5);
        EXPECT_GT(opaque, pixels / 5);
        // The border is background all round.
        for (GLuint x = 0; x < image->sizeX; ++x) {
            EXPECT_EQ(0, image->data[4 * x + 3]) << "bottom row, x " << x;
            EXPECT_EQ(0, image->data[4 * (pixels - 1 - x) + 3]) << "top row, x " << x;
        }
        FreeTGA(image);
    }
}

// Both sounds loop. A click is a jump from the last sample back to the first
// that is larger than anything the sound does inside itself.
TEST(GeneratedSounds, ArePcmAndLoopWithoutAClickAtTheSeam)
{
    for (const char* name : kSoundFiles) {
        SCOPED_TRACE(name);
        const support::Wav pcm = readWav(asset(name));
        EXPECT_EQ(1, pcm.format);
        EXPECT_EQ(1, pcm.channels);
        EXPECT_EQ(16, pcm.bits);
        EXPECT_GT(pcm.rate, 0);
        ASSERT_GE(pcm.samples.size(), static_cast<std::size_t>(pcm.rate / 2)) << "shorter than half a second";
        const std::vector<int>& s = pcm.samples;
        int largestStep = 0, peak = 0;
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i + 1] - s[i]));
        for (int v : s)
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 3000) << "the sound is all but silent";
        EXPECT_LT(peak, 32767) << "the sound clips";
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "the loop seam clicks";
    }
    // The steps fade out before the end and start after a pause, so the seam is silent.
    const support::Wav steps = readWav(asset(kFootstepsFile));
    EXPECT_EQ(0, steps.samples.front());
    EXPECT_EQ(0, steps.samples.back());
}

// The generator may use no clock, no shared random state and no uninitialised
// memory: two runs must write the same bytes as the build did.
TEST(GeneratedAssets, TwoRunsOfTheGeneratorWriteTheSameBytes)
{
    const fs::path root = fs::temp_directory_path() / ("kelvarine_gen_" + std::to_string(getpid()));
    for (const char* run : {"a", "b"}) {
        const std::string command =
            std::string(KELVARINE_GEN_ASSETS) + " " + (root / run).string() + " " + (root / run / "icons").string();
        ASSERT_EQ(0, std::system(command.c_str())) << command;
    }
    std::vector<const char*> files(std::begin(kImageFiles), std::end(kImageFiles));
    files.insert(files.end(), std::begin(kSoundFiles), std::end(kSoundFiles));
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string built = readFile(asset(name));
        ASSERT_FALSE(built.empty());
        EXPECT_TRUE(built == readFile(root / "a" / name));
        EXPECT_TRUE(built == readFile(root / "b" / name));
    }
    for (int size : kIconSizes) {
        SCOPED_TRACE(iconPath(size));
        const std::string built = readFile(fs::path(KELVARINE_ICON_DIR) / iconPath(size));
        ASSERT_FALSE(built.empty());
        EXPECT_TRUE(built == readFile(root / "a" / "icons" / iconPath(size)));
        EXPECT_TRUE(built == readFile(root / "b" / "icons" / iconPath(size)));
    }
    fs::remove_all(root);
}

// One icon decoded to RGBA, or empty pixels if the file is not a PNG stb can read.
struct Rgba {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(double fx, double fy) const
    {
        const int x = static_cast<int>(fx * width), y = static_cast<int>(fy * height);
        return &px[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

Rgba readIcon(int size)
{
    const std::string bytes = readFile(fs::path(KELVARINE_ICON_DIR) / iconPath(size));
    Rgba icon;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &icon.width, &icon.height, &channels, 4);
    if (data) {
        icon.px.assign(data, data + std::size_t{4} * icon.width * icon.height);
        stbi_image_free(data);
    }
    return icon;
}

// Each size is a real PNG of that size showing a picture: a rounded tile (clear
// corners), the blue sphere above the brown wood, and no single flat colour.
TEST(DesktopIcon, EachSizeIsAPngOfItsSizeShowingTheSphereOverTheWood)
{
    for (int size : kIconSizes) {
        SCOPED_TRACE(iconPath(size));
        const std::string bytes = readFile(fs::path(KELVARINE_ICON_DIR) / iconPath(size));
        ASSERT_EQ(0, bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8)) << "no PNG signature";
        const Rgba icon = readIcon(size);
        ASSERT_FALSE(icon.px.empty()) << stbi_failure_reason();
        EXPECT_EQ(size, icon.width);
        EXPECT_EQ(size, icon.height);

        EXPECT_EQ(0, icon.at(0, 0)[3]) << "top-left corner not clear";
        EXPECT_EQ(0, icon.at(0.999, 0.999)[3]) << "bottom-right corner not clear";
        double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
        long opaque = 0;
        for (std::size_t i = 0; i < icon.px.size(); i += 4) {
            if (icon.px[i + 3] != 255)
                continue;
            ++opaque;
            for (int c = 0; c < 3; ++c) {
                sum[c] += icon.px[i + c];
                sumSq[c] += static_cast<double>(icon.px[i + c]) * icon.px[i + c];
            }
        }
        ASSERT_GT(opaque, long{size} * size * 3 / 4) << "most of the tile should be opaque";
        double spread = 0;
        for (int c = 0; c < 3; ++c) {
            const double mean = sum[c] / opaque;
            spread = std::max(spread, std::sqrt(sumSq[c] / opaque - mean * mean));
        }
        EXPECT_GT(spread, 20.0) << "the icon is one flat colour";

        const unsigned char* sphere = icon.at(0.5, 0.38);
        EXPECT_GT(sphere[2], sphere[0] + 60) << "no blue sphere in the middle";
        for (const auto& wood : {std::pair{0.2, 0.2}, std::pair{0.8, 0.9}}) {
            const unsigned char* p = icon.at(wood.first, wood.second);
            EXPECT_GT(p[0], p[2] + 20) << "no brown wood at " << wood.first << "," << wood.second;
        }
    }
}

// Every size is drawn from the same picture: averaged down to 8x8 blocks the small
// icons match the 256-pixel one. A shape sized in pixels instead of in parts of the
// icon would sit elsewhere or at another size in the small ones.
TEST(DesktopIcon, EverySizeShowsTheSamePicture)
{
    auto blocks = [](const Rgba& icon) {
        constexpr int kBlocks = 8;
        std::vector<double> out(kBlocks * kBlocks * 4, 0.0);
        for (int y = 0; y < icon.height; ++y)
            for (int x = 0; x < icon.width; ++x) {
                const unsigned char* p = &icon.px[(std::size_t(y) * icon.width + x) * 4];
                double* b = &out[((y * kBlocks / icon.height) * kBlocks + x * kBlocks / icon.width) * 4];
                for (int c = 0; c < 3; ++c)
                    b[c] += p[c] * p[3] / 255.0;  // premultiplied
                b[3] += p[3];
            }
        const double perBlock = double(icon.width) * icon.height / (kBlocks * kBlocks);
        for (double& v : out)
            v /= perBlock;
        return out;
    };
    const Rgba largest = readIcon(256);
    ASSERT_FALSE(largest.px.empty());
    const std::vector<double> reference = blocks(largest);
    for (int size : {48, 64, 128}) {
        SCOPED_TRACE(iconPath(size));
        const Rgba icon = readIcon(size);
        ASSERT_FALSE(icon.px.empty());
        const std::vector<double> b = blocks(icon);
        double worst = 0;
        for (std::size_t i = 0; i < b.size(); ++i)
            worst = std::max(worst, std::fabs(b[i] - reference[i]));
        EXPECT_LT(worst, 24.0) << "an 8x8 block differs from the 256-pixel icon by " << worst;
    }
}

}  // namespace
