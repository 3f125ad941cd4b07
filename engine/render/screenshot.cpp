/*
 * Compresses RGBA pixels to PNG bytes in memory and can put them in a file; write_png encodes
 * first, so a picture that cannot be encoded leaves an existing file untouched.
 */
#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace recess {

std::vector<uint8_t> encode_png(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    // The limit is divided rather than the size multiplied, so the test itself cannot overflow an
    // int: at height 1000 the widest picture accepted is 536870.
    if (!rgba || width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / 4 / height)
        return out;
    auto append = [](void* context, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        auto* bytes = static_cast<const uint8_t*>(data);
        v->insert(v->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba, width * 4)) out.clear();
    return out;
}

bool write_png(const std::string& path, const uint8_t* rgba, int width, int height,
               std::string* error) {
    std::vector<uint8_t> png = encode_png(rgba, width, height);
    if (png.empty()) {
        if (error)
            *error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
                     " picture";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        if (error) *error = "cannot open '" + path + "' for writing";
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f.get()) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here. It comes first in the &&
    // to run after a short write too, and release() keeps the deleter from closing twice.
    ok = (std::fclose(f.release()) == 0) && ok;
    if (!ok && error) *error = "cannot write '" + path + "'";
    return ok;
}

}  // namespace recess
