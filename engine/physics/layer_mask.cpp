/*
 * Turns layer names into numbers and masks, and reads and writes masks in content. Names are
 * looked up in the project's layer table at the time of the call, and a mask keeps only the bits.
 * A name that is not found is reported and adds no layer.
 */
#include "engine/physics/layer_mask.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"

namespace recess {

int layer_index(World& world, std::string_view name) {
    int i = world.project().layers.index_of(name);
    if (i < 0)
        world.log().error("no layer named '" + std::string(name) + "' in the project's layers");
    return i;
}

const std::string& layer_name(const World& world, int index) {
    return world.project().layers.name_of(index);
}

// Needs no check for unknown names: layer_index returns -1 for them, and with(-1) adds nothing.
LayerMask layer_mask(World& world, std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names) m = m.with(layer_index(world, n));
    return m;
}

// A bad number or a value of the wrong kind leaves v as it was, whereas a list with bad entries
// still sets v from the good ones.
void Codec<LayerMask>::read(LayerMask& v, const nlohmann::json& j, LoadContext& ctx,
                            std::string_view f) {
    if (j.is_number_integer()) {
        // Larger unsigned values are replaced by one just past the limit, because converting them
        // could wrap: 18446744073709551615 would turn into -1 and pass as every layer.
        long long n = j.is_number_unsigned() && j.get<uint64_t>() > 4294967295ULL
                          ? 4294967296LL
                          : j.get<long long>();
        if (n < -2147483648LL || n > 4294967295LL) {
            ctx.error(f, "a mask number must fit in 32 bits, got " + json_excerpt(j));
            return;
        }
        v = LayerMask(static_cast<unsigned>(n));  // -1 wraps to every layer
        return;
    }
    if (!j.is_array()) {
        ctx.error(f, "expected a list of layer names or a number, got " + json_kind(j));
        return;
    }
    LayerMask m;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& item = j[i];
        int layer = -1;
        if (item.is_string()) {
            // Without a world there is no table to search, so every name is reported as unknown.
            if (ctx.world) layer = ctx.world->project().layers.index_of(item.get<std::string>());
            if (layer < 0) {
                ctx.error(f, "unknown layer " + json_excerpt(item));
                continue;
            }
        } else if (item.is_number_integer() && json_to_int(item, layer) && layer >= 0 &&
                   layer < 32) {
        } else {
            ctx.error(f, "entry " + std::to_string(i) + " must be a layer name or 0..31, got " +
                             json_excerpt(item));
            continue;
        }
        m = m.with(layer);
    }
    v = m;
}

// Writes the number, not names, so the saved value follows layer positions if the table is
// reordered.
nlohmann::json Codec<LayerMask>::write(const LayerMask& v) {
    return v.bits;
}

}  // namespace recess
