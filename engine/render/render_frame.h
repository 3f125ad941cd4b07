#pragma once
// What one frame shows, as plain values: the renderer draws it and keeps no scene of its own.
// Units are metres and degrees; screen items are pixels with the origin at the top left.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/core/math.h"
#include "engine/ui/ui_draw.h"

namespace recess {

// Named float properties of a material ("_Glossiness", "_Rim", "_Emission", "_Rotation", ...).
struct FloatProperties {
    std::vector<std::pair<std::string, float>> items;

    float get(std::string_view name, float fallback = 0) const;
    bool has(std::string_view name) const;
    void set(std::string_view name, float value);
    bool empty() const { return items.empty(); }
    bool operator==(const FloatProperties&) const = default;
};

// What a shape looks like. Properties read by the renderer: "_Glossiness" (0..1, highlight),
// "_Rim" (edge light), "_Emission" (0..1, ignores lighting).
struct Material {
    Color color{1, 1, 1, 1};
    FloatProperties properties;

    float get(std::string_view name, float fallback = 0) const {
        return properties.get(name, fallback);
    }
    void set(std::string_view name, float value) { properties.set(name, value); }
};

struct CameraView {
    Vec3 position{0, 1, -10};
    Quat rotation{};         // looks along its +z, +y up
    float fov_degrees = 60;  // vertical
    float near_clip = 0.3f;
    float far_clip = 1000;
    Color clear_color{0.19f, 0.30f, 0.47f, 1};
};

struct Lighting {
    Vec3 sun_direction{-0.35f, -1.0f, 0.45f};  // the way the light travels
    Color sun_color{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.46f, 0.50f, 0.58f, 1};
    float fog_start = 0.35f;  // fraction of the far plane where fog begins
    float fog_amount = 0.8f;  // how much of the fog colour reaches the far plane (0 = no fog)
};

enum class SkyKind { None, Gradient, Dome };

// The background. A dome adds drifting cloud bands; its "_Rotation" property (degrees)
// turns it about the vertical axis.
struct SkyMaterial {
    SkyKind kind = SkyKind::Gradient;
    Color top{0.24f, 0.48f, 0.86f, 1};
    Color horizon{0.74f, 0.86f, 0.97f, 1};
    Color bottom{0.42f, 0.45f, 0.50f, 1};
    Color cloud{1, 1, 1, 1};
    FloatProperties properties;  // "_Rotation", "_CloudCover" (0..1, default 0.5)
};

// Sizes at scale 1: box 1 m cube, sphere 1 m across, capsule and cylinder 2 m tall
// and 1 m across (a capsule keeps round ends when stretched), plane 10 m square facing +y.
enum class Primitive { Box, Capsule, Sphere, Cylinder, Plane };

struct ShapeItem {
    Primitive kind = Primitive::Box;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    Material material;  // colour alpha below 1 draws it see-through
    bool visible = true;
};

// A posed figure: the root is at its feet and faces its +z.
struct FigureItem {
    Vec3 position{};
    Quat rotation{};
    float scale = 1;
    FigurePose pose{};
    Color body{0.85f, 0.22f, 0.20f, 1};    // shirt and sleeves
    Color accent{0.16f, 0.20f, 0.32f, 1};  // trousers and hair
    Color skin{0.96f, 0.78f, 0.64f, 1};
    Color hair{0, 0, 0, 0};  // alpha 0: a darker shade of the accent
    int hair_style = 0;      // FigureHair
    float build = 1;         // girth of torso and limbs
    bool visible = true;
};

// A soft dark disc lying on the ground (its rotation tilts it to the ground's slope).
struct ShadowItem {
    Vec3 position{};
    Quat rotation{};
    float radius = 0.5f;
    float alpha = 0.45f;
};

struct ParticleItem {
    Vec3 position{};
    float size = 0.1f;  // metres across
    Color color{1, 1, 1, 1};
};

struct RenderFrame {
    CameraView camera;
    Lighting light;
    SkyMaterial sky;
    std::vector<ShapeItem> shapes;
    std::vector<FigureItem> figures;
    std::vector<ShadowItem> shadows;
    std::vector<ParticleItem> particles;
    UiDrawList ui;           // drawn over the scene, first item at the back
    Color fade{0, 0, 0, 0};  // full-screen overlay over everything, alpha 0 = none
    // The 3D scene's share of the screen's width and height (0.25..1): below 1 it is drawn
    // into a smaller picture and scaled up; the UI is always drawn at the screen's own size.
    float scene_scale = 1;

    // Empties the lists but keeps their memory, so a frame can be rebuilt without allocating.
    void clear_items() {
        shapes.clear();
        figures.clear();
        shadows.clear();
        particles.clear();
        ui.clear();
    }
};

}  // namespace recess
