/*
 * Specialises the schema's templates for the drawing types: tables pair each enum value with its
 * name, and a codec reads and writes float maps.
 */
#pragma once
// How scene files spell the drawing types: shape and sky kinds by name, and float property
// maps as {"_Glossiness": 0.4}. Included by the .cpp files that describe render components.
#include "engine/core/json_text.h"
#include "engine/core/schema_codecs.h"
#include "engine/render/render_frame.h"

namespace recess {

template <>
struct EnumInfo<Primitive> {
    // These strings are stored in scene files, so renaming one breaks files that use it.
    static constexpr std::pair<const char*, Primitive> members[] = {
        {"Box", Primitive::Box},
        {"Capsule", Primitive::Capsule},
        {"Sphere", Primitive::Sphere},
        {"Cylinder", Primitive::Cylinder},
        {"Plane", Primitive::Plane}};
};

template <>
struct EnumInfo<SkyKind> {
    static constexpr std::pair<const char*, SkyKind> members[] = {
        {"None", SkyKind::None}, {"Gradient", SkyKind::Gradient}, {"Dome", SkyKind::Dome}};
};

template <>
struct Codec<FloatProperties> {
    static constexpr const char* name = "float properties";
    static void read(FloatProperties& v, const nlohmann::json& j, LoadContext& ctx,
                     std::string_view f) {
        // A value of the wrong kind is reported and leaves v as it was.
        if (!j.is_object()) {
            ctx.error(f, "expected {\"name\": number, ...}, got " + json_kind(j));
            return;
        }
        // The map read replaces the old one rather than merging. A bad entry is reported under its
        // own key, such as field._Glossiness, and skipped while the others still load.
        v.items.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (float x = 0; json_to_float(*it, x))
                v.set(it.key(), x);
            else
                ctx.error(std::string(f) + "." + it.key(),
                          "expected a number, got " + json_kind(*it));
        }
    }
    static nlohmann::json write(const FloatProperties& v) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [n, x] : v.items) out[n] = x;
        return out;
    }
    // Names and numbers hold no references, so there is nothing to remap.
    static void remap(FloatProperties&, const Remap&) {}
};

}  // namespace recess
