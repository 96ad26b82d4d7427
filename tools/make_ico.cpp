// Writes a Windows icon file (.ico) that carries the given PNG pictures as they are, one entry
// each, smallest first: Windows (since Vista) and windres read PNG entries, so the game's
// generated icons go into the installer, the shortcut and the exe unchanged.
//   make_ico OUT.ico PNG...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::string path;
    std::vector<unsigned char> bytes;
    uint32_t width = 0, height = 0;
};

uint32_t bigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void put16(std::string& out, uint32_t v)
{
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.ico PNG...\n", argv[0]);
        return 2;
    }
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        Picture p;
        p.path = argv[i];
        std::ifstream in(p.path, std::ios::binary);
        p.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The signature, then the IHDR chunk, whose data starts with width and height.
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (p.bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, p.bytes.begin()) ||
            std::string(p.bytes.begin() + 12, p.bytes.begin() + 16) != "IHDR") {
            std::fprintf(stderr, "%s: %s is not a PNG file\n", argv[0], argv[i]);
            return 1;
        }
        p.width = bigEndian32(&p.bytes[16]);
        p.height = bigEndian32(&p.bytes[20]);
        // An entry stores each side in one byte, 0 meaning 256.
        if (p.width == 0 || p.height == 0 || p.width > 256 || p.height > 256) {
            std::fprintf(stderr, "%s: %s is %ux%u; an icon entry is at most 256x256\n", argv[0], argv[i], p.width,
                         p.height);
            return 1;
        }
        pictures.push_back(std::move(p));
    }
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.width < b.width; });

    // ICONDIR: reserved, type 1 (icon), count; then one 16-byte ICONDIRENTRY per picture.
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, uint32_t(pictures.size()));
    uint32_t offset = 6 + 16 * uint32_t(pictures.size());
    for (const Picture& p : pictures) {
        out += char(p.width & 0xff);
        out += char(p.height & 0xff);
        out += char(0);  // no palette
        out += char(0);  // reserved
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, uint32_t(p.bytes.size()));
        put32(out, offset);
        offset += uint32_t(p.bytes.size());
    }
    for (const Picture& p : pictures)
        out.append(p.bytes.begin(), p.bytes.end());

    std::ofstream file(argv[1], std::ios::binary);
    file.write(out.data(), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
