// Reads a RIFF/WAVE file as the tests need it: what its format chunk says, its data
// chunk's declared length and 16-bit samples, and whether the header was finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/read_file.h"

namespace support {

struct Wav {
    int format = 0;  // 1 for PCM
    int channels = 0;
    int bits = 0;
    int rate = 0;
    std::uint32_t dataBytes = 0;  // the first data chunk's length as its header states it
    std::vector<int> samples;     // that chunk read as signed 16-bit samples, as far as the file goes
    // The RIFF length and the data length agree with the file's size, as they do once
    // the writer has closed the file; a recording cut short leaves them unfinished.
    bool headerComplete = false;
};

// An unsigned little-endian number of `n` bytes at `at`.
inline std::uint32_t littleEndian(const std::string& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

// Walks the chunks after the 12-byte RIFF header; a chunk of odd length has a pad byte.
inline Wav parseWav(const std::string& b)
{
    Wav wav;
    const bool riff = b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0;
    bool dataSeen = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string tag = b.substr(at, 4);
        const std::uint32_t len = littleEndian(b, at + 4, 4);
        if (tag == "fmt " && at + 24 <= b.size()) {
            wav.format = static_cast<int>(littleEndian(b, at + 8, 2));
            wav.channels = static_cast<int>(littleEndian(b, at + 10, 2));
            wav.rate = static_cast<int>(littleEndian(b, at + 12, 4));
            wav.bits = static_cast<int>(littleEndian(b, at + 22, 2));
        } else if (tag == "data" && !dataSeen) {
            dataSeen = true;
            wav.dataBytes = len;
            for (std::size_t i = at + 8; i + 1 < at + 8 + len && i + 1 < b.size(); i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(littleEndian(b, i, 2)));
            }
            wav.headerComplete = riff && littleEndian(b, 4, 4) == b.size() - 8 && len == b.size() - at - 8;
        }
        at += 8 + std::size_t{len} + (len & 1);
    }
    return wav;
}

inline Wav readWav(const std::string& path)
{
    return parseWav(readFile(path));
}

}  // namespace support
