#pragma once
// 16-bit PCM WAV files, the format the game's sounds are kept in.
#include <cstdint>
#include <string>
#include <vector>

namespace recess::soundmaker {

// Rounds to the nearest step and clips at full scale.
std::vector<int16_t> to_pcm16(const std::vector<float>& samples);
std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& pcm, int sample_rate, int channels = 1);
// Writes through a temporary file and a rename, so a stopped run leaves no half file.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace recess::soundmaker
