#pragma once
// Sets of the project's 32 named layers, for queries and for fields such as a ground mask.
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace recess {

class World;
struct LoadContext;
struct Remap;

struct LayerMask {
    unsigned bits = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(unsigned b) : bits(b) {}
    static constexpr LayerMask everything() { return LayerMask(~0u); }
    static constexpr LayerMask of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask();
    }

    constexpr bool contains(int layer) const { return (bits & of(layer).bits) != 0; }
    constexpr bool empty() const { return bits == 0; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
    constexpr LayerMask operator~() const { return LayerMask(~bits); }
    constexpr LayerMask with(int layer) const { return *this | of(layer); }
    constexpr LayerMask without(int layer) const { return *this & ~of(layer); }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Layer number of a name from the project's table; -1 (and one error line) when unknown.
int layer_index(World& world, std::string_view name);
// Name of a layer number; empty when unnamed or out of range.
const std::string& layer_name(const World& world, int index);
// Mask of the named layers; unknown names are logged and left out.
LayerMask layer_mask(World& world, std::initializer_list<std::string_view> names);

template <class T>
struct Codec;

// In content a mask is a list of layer names (["Environment", "Default"]), or a number whose
// bits are the layers (-1 for every layer).
template <>
struct Codec<LayerMask> {
    static constexpr const char* name = "layer mask";
    static void read(LayerMask& v, const nlohmann::json& j, LoadContext& ctx, std::string_view f);
    static nlohmann::json write(const LayerMask& v);
    static void remap(LayerMask&, const Remap&) {}
};

}  // namespace recess
