// Reads uncompressed 24/32-bit TGA files into R,G,B(,A) pixel blocks for texture upload.
#include "assets/LoadTGA.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <sys/stat.h>

namespace {

// Bytes left after the first `position` bytes of the file, or -1 when it is
// not a regular file (a pipe, say); such a stream is refused because its
// length cannot be checked before allocating.
long long BytesRemaining(FILE* file, long long position)
{
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size) - position;
}

}  // namespace

TGAImageRec* LoadTGA(const char* filename)
{
    GLubyte TGAheader[12] = {0};
    TGAheader[2] = 2;  // uncompressed true-colour, no ID, no colour map, zero origin
    // The 12 bytes compared with the template, then the 6 that describe the image.
    GLubyte fileHeader[18];
    const GLubyte* const TGAcompare = fileHeader;
    const GLubyte* const header = fileHeader + 12;

    FILE* file = std::fopen(filename, "rb");
    if (file == nullptr || std::fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader ||
        std::memcmp(TGAheader, TGAcompare, sizeof TGAheader) != 0) {
        std::printf("Error: could not find or open file %s\n", filename);
        if (file != nullptr)
            std::fclose(file);
        return nullptr;
    }

    TGAImageRec* image = new (std::nothrow) TGAImageRec;
    if (image == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    image->data = nullptr;
    image->sizeX = header[1] * 256u + header[0];
    image->sizeY = header[3] * 256u + header[2];
    image->bpp = header[4];
    // header[5], the image descriptor, is deliberately ignored: rows stay in
    // stored order whatever origin it claims.

    if (image->sizeX == 0 || image->sizeY == 0 || (image->bpp != 24 && image->bpp != 32)) {
        std::fclose(file);
        delete image;
        return nullptr;
    }

    const unsigned bytesPerPixel = image->bpp / 8;
    // 65535 x 65535 x 4 does not fit in 32 bits; 64 bits always holds it.
    const std::uint64_t imageSize = std::uint64_t{image->sizeX} * image->sizeY * bytesPerPixel;

    // A header can promise gigabytes that the file does not hold; check the
    // length before allocating rather than after a failed read.
    const long long remaining = BytesRemaining(file, sizeof fileHeader);
    if (remaining < 0 || static_cast<std::uint64_t>(remaining) < imageSize || imageSize > SIZE_MAX) {
        std::fclose(file);
        delete image;
        return nullptr;
    }

    const std::size_t byteCount = static_cast<std::size_t>(imageSize);
    image->data = new (std::nothrow) GLubyte[byteCount];
    if (image->data == nullptr || std::fread(image->data, 1, byteCount, file) != byteCount) {
        delete[] image->data;
        std::fclose(file);
        delete image;
        return nullptr;
    }
    std::fclose(file);

    // The file stores each pixel as B, G, R (, A); OpenGL wants R, G, B (, A).
    for (std::size_t i = 0; i < byteCount; i += bytesPerPixel) {
        std::swap(image->data[i], image->data[i + 2]);
    }
    return image;
}

void FreeTGA(TGAImageRec* image)
{
    if (image == nullptr)
        return;
    delete[] image->data;
    delete image;
}
