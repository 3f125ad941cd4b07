/*
 * Turns float samples into a complete WAV image in memory and stores it on disk. Samples pass
 * through to_pcm16, then wav_bytes puts a 44-byte header before them, and write_file saves the
 * bytes. The steps share no state, and only write_file reports failure, as false plus a message.
 */
#include "tools/soundmaker/wav_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace recess::soundmaker {

std::vector<int16_t> to_pcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinity become silence, since lround has no defined result for them.
        float v = std::isfinite(samples[i]) ? samples[i] : 0.f;
        // 1.0 gives 32767 and -1.0 gives -32767; only input below -1 reaches -32768.
        long q = std::lround(double(v) * 32767.0);
        out[i] = int16_t(q > 32767 ? 32767 : q < -32768 ? -32768 : q);
    }
    return out;
}

namespace {
void put32(std::vector<uint8_t>& b, uint32_t v) {
    // Low byte first, as WAV requires, whatever the host's byte order.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void tag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}
}  // namespace

std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& pcm, int sample_rate, int channels) {
    uint32_t data_bytes = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + data_bytes);
    tag(b, "RIFF");
    // Counts what follows this field: 100 samples give 36 + 200 = 236.
    put32(b, 36 + data_bytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, uint16_t(channels));
    put32(b, uint32_t(sample_rate));
    put32(b, uint32_t(sample_rate * channels * 2));
    put16(b, uint16_t(channels * 2));
    put16(b, 16);
    tag(b, "data");
    put32(b, data_bytes);
    for (int16_t s : pcm) put16(b, uint16_t(s));
    return b;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data, so it can fail too; it comes first in the test so the file is
    // closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        error = path + ": " + (ec ? ec.message() : std::string("could not be written"));
        // Reuses ec, so the message must be built before this.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace recess::soundmaker
