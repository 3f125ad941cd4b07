#pragma once
// A 64-bit FNV-1a fold of what a run shows, value by value, bit for bit: the pose trace and the
// replay check compare runs by it.
#include <bit>
#include <cstdint>
#include <string_view>

namespace recess::test {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void byte(uint8_t b) { h = (h ^ b) * 1099511628211ull; }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void f(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void d(double v) {
        const auto b = std::bit_cast<uint64_t>(v);
        u32(static_cast<uint32_t>(b));
        u32(static_cast<uint32_t>(b >> 32));
    }
    // The text and a zero after it, so "ab" + "c" and "a" + "bc" fold apart.
    void s(std::string_view v) {
        for (char c : v) byte(static_cast<uint8_t>(c));
        byte(0);
    }
};

}  // namespace recess::test
