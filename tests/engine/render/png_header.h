#pragma once
// Width and height from a PNG's header, or {-1, -1} when the bytes are not a PNG.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::pair<int, int> png_size(const std::vector<uint8_t>& png) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(sig, sig + 8, png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return {-1, -1};
    auto be32 = [&](size_t at) {
        return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    return {be32(16), be32(20)};
}
