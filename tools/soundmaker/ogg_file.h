#pragma once
// Ogg Vorbis files, the format the game's sounds ship in.
#include <cstdint>
#include <string>
#include <vector>

namespace recess::soundmaker {

// Mono samples encoded at a Vorbis quality (-0.1 … 1.0); the stream's serial number is given so
// that the same samples always make the same bytes. Empty and `error` set on failure.
std::vector<uint8_t> ogg_bytes(const std::vector<float>& samples, int sample_rate, float quality,
                               uint32_t serial, std::string& error);

}  // namespace recess::soundmaker
