#pragma once
// Pictures of the screen as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace recess {

// PNG bytes of an RGBA image whose first row is the top; empty on bad sizes.
std::vector<uint8_t> encode_png(const uint8_t* rgba, int width, int height);
// Writes the PNG; false (with the reason) when the file cannot be written.
bool write_png(const std::string& path, const uint8_t* rgba, int width, int height,
               std::string* error = nullptr);

}  // namespace recess
