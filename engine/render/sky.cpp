/*
 * Keeps the current sky in state held by the World and replaces it by asset name or by value. A
 * waking Sky component goes through one of the two set_scene_sky overloads, and callers then reach
 * the result through scene_sky. Material and name change together, so the name tells which asset
 * the material came from, or is empty for an inline sky.
 */
#include "engine/render/sky.h"

#include "engine/core/world.h"
#include "engine/render/render_codecs.h"
#include "engine/scene/resources.h"

namespace recess {
namespace {

// The sky lives with the World so game code can turn it with or without a renderer.
struct SceneSkyState {
    SkyMaterial material;
    std::string name;
};

}  // namespace

const TypeInfo& SkyMaterialAsset::record_type() {
    static const TypeInfo info = make_type_info<SkyMaterialAsset>("SkyMaterial");
    return info;
}

void SkyMaterialAsset::describe(Schema<SkyMaterialAsset>& s) {
    s.field("kind", &SkyMaterialAsset::kind)
        .field("top", &SkyMaterialAsset::top)
        .field("horizon", &SkyMaterialAsset::horizon)
        .field("bottom", &SkyMaterialAsset::bottom)
        .field("cloud", &SkyMaterialAsset::cloud)
        .field("properties", &SkyMaterialAsset::properties);
}

// Returns a copy, so properties changed later through scene_sky leave the asset as it was loaded.
SkyMaterial SkyMaterialAsset::material() const {
    SkyMaterial m;
    m.kind = kind;
    m.top = top;
    m.horizon = horizon;
    m.bottom = bottom;
    m.cloud = cloud;
    m.properties = properties;
    return m;
}

RECESS_DEFINE_BEHAVIOUR(Sky)

void Sky::describe(Schema<Sky>& s) {
    s.field("material", &Sky::material)
        .field("kind", &Sky::kind)
        .field("top", &Sky::top)
        .field("horizon", &Sky::horizon)
        .field("bottom", &Sky::bottom)
        .field("cloud", &Sky::cloud)
        .field("properties", &Sky::properties);
}

// A named material wins over the inline fields, and a name that cannot be found does not fall back
// on them: the sky already set stays.
void Sky::awake() {
    if (!material.empty()) {
        set_scene_sky(world(), material.name);
        return;
    }
    // Aggregate initialisation goes by position, so this list has to follow the member order of
    // SkyMaterialAsset.
    SkyMaterialAsset inline_sky{kind, top, horizon, bottom, cloud, properties};
    set_scene_sky(world(), inline_sky.material());
}

SkyMaterial& scene_sky(World& world) {
    return world.global<SceneSkyState>().material;
}

const std::string& scene_sky_name(World& world) {
    return world.global<SceneSkyState>().name;
}

bool set_scene_sky(World& world, const std::string& material_name) {
    auto asset = world.resources().asset<SkyMaterialAsset>(material_name);
    // Looked up before the state is touched, so a failure leaves both material and name alone.
    if (!asset) {
        world.log().error("no sky material named '" + material_name + "'; the sky stays as it is");
        return false;
    }
    SceneSkyState& s = world.global<SceneSkyState>();
    s.material = asset->material();
    s.name = material_name;
    return true;
}

void set_scene_sky(World& world, const SkyMaterial& material) {
    SceneSkyState& s = world.global<SceneSkyState>();
    s.material = material;
    s.name.clear();
}

void reset_scene_sky(World& world) {
    world.global<SceneSkyState>() = {};
}

}  // namespace recess
