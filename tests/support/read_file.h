// Reads a whole file into a string, for tests that inspect files byte by byte.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace support {

// The file's bytes; empty if it does not exist or cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
