#pragma once
// The scene's sky material: what the renderer draws behind everything. A scene picks it with
// a Sky component; game code may swap it for another sky material asset or change its float
// properties ("_Rotation") while the scene runs. The choice lasts until the scene goes.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"
#include "engine/render/render_frame.h"

namespace recess {

template <class T>
class Schema;
class World;
struct TypeInfo;

// A sky material asset: content/resources/<name>.json holding
// {"asset": "SkyMaterial", "fields": {"kind": "Dome", "top": [...], "properties": {...}}}.
struct SkyMaterialAsset {
    SkyKind kind = SkyKind::Gradient;
    Color top = SkyMaterial{}.top;
    Color horizon = SkyMaterial{}.horizon;
    Color bottom = SkyMaterial{}.bottom;
    Color cloud = SkyMaterial{}.cloud;
    FloatProperties properties;

    static const TypeInfo& record_type();
    static void describe(Schema<SkyMaterialAsset>& s);
    SkyMaterial material() const;
};

// On a scene object: makes `material` (or, without one, its own colours) the scene's sky
// when it wakes.
class Sky : public Behaviour {
    RECESS_BEHAVIOUR(Sky, Behaviour)
  public:
    ResourceRef material;  // a sky material asset; empty uses the fields below
    SkyKind kind = SkyKind::Gradient;
    Color top = SkyMaterial{}.top;
    Color horizon = SkyMaterial{}.horizon;
    Color bottom = SkyMaterial{}.bottom;
    Color cloud = SkyMaterial{}.cloud;
    FloatProperties properties;

    static void describe(Schema<Sky>& s);
    void awake() override;
};

// The scene's current sky material, for reading and changing its properties.
SkyMaterial& scene_sky(World& world);
const std::string& scene_sky_name(World& world);  // the asset's name; empty for inline skies
// Makes the named sky material asset the scene's sky; false (one log line) when missing.
bool set_scene_sky(World& world, const std::string& material_name);
void set_scene_sky(World& world, const SkyMaterial& material);
// Back to the default gradient (when a scene goes).
void reset_scene_sky(World& world);

}  // namespace recess
