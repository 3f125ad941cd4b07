#pragma once
// The components scenes draw with. Each is read by the RenderService every frame from its
// object's world transform; disabled components and inactive objects are not drawn.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "engine/render/particles.h"
#include "engine/render/render_frame.h"

namespace recess {

class Animator;

// Whether a component draws: the runtime names those "...Renderer" (ShapeRenderer,
// FigureRenderer, ...), by their own type or a base's.
bool is_renderer(const Behaviour& b);

template <class T>
class Schema;

// The view. The main camera is the active one on the object tagged "MainView", else the
// first active camera.
class Camera : public Behaviour {
    RECESS_BEHAVIOUR(Camera, Behaviour)
  public:
    float fov = 60;  // vertical, degrees
    float near = 0.3f;
    float far = 1000;
    Color clear_color{0.19f, 0.30f, 0.47f, 1};  // behind everything when the scene has no sky

    static void describe(Schema<Camera>& s);
};

// A box, capsule, sphere, cylinder or plane (sizes in render_frame.h) scaled by the object.
// On a camera: the scenery between it and the figures it looks at (fighters, enemies, the
// training dummy) is drawn see-through for the frame, so nothing stands in front of the lane
// they walk on, wherever the camera goes. Shapes of a figure's own object are never faded.
class ClearView : public Behaviour {
    RECESS_BEHAVIOUR(ClearView, Behaviour)
  public:
    float fadeAlpha = 0.18f;  // what is left of a shape's opacity while it stands in the way
    float margin = 0.25f;     // metres of room kept round each sight line
    float nearFigure = 0.7f;  // metres short of a figure where its sight line ends (what it
                              // holds or stands beside is not in the way)
    static void describe(Schema<ClearView>& s);
};

class ShapeRenderer : public Behaviour {
    RECESS_BEHAVIOUR(ShapeRenderer, Behaviour)
  public:
    Primitive shape = Primitive::Box;
    Color color{1, 1, 1, 1};
    FloatProperties properties;  // {"_Glossiness": 0.4, ...}
    bool visible = true;

    static void describe(Schema<ShapeRenderer>& s);
};

// A fighter-shaped figure standing on the object, posed by the Animator on the same object
// (or above it), in its rest pose without one.
// How a figure wears its hair.
enum class FigureHair { Cap = 0, Spiky = 1, Long = 2, Bald = 3, Crest = 4, Bun = 5 };

template <>
struct EnumInfo<FigureHair> {
    static constexpr std::pair<const char*, FigureHair> members[] = {
        {"Cap", FigureHair::Cap},   {"Spiky", FigureHair::Spiky}, {"Long", FigureHair::Long},
        {"Bald", FigureHair::Bald}, {"Crest", FigureHair::Crest}, {"Bun", FigureHair::Bun}};
};

class FigureRenderer : public Behaviour {
    RECESS_BEHAVIOUR(FigureRenderer, Behaviour)
  public:
    Color body{0.85f, 0.22f, 0.20f, 1};
    Color accent{0.16f, 0.20f, 0.32f, 1};
    Color skin{0.96f, 0.78f, 0.64f, 1};
    Color hair{0, 0, 0, 0};  // alpha 0: a darker shade of the accent colour
    FigureHair hair_style = FigureHair::Cap;
    float build = 1;  // girth of torso and limbs: 0.8 lean .. 1.4 heavy
    bool visible = true;

    static void describe(Schema<FigureRenderer>& s);
    const FigurePose* pose() const;    // the animator's, or null
    const Animator* animator() const;  // the one that poses it, when enabled
};

// A soft dark disc lying on the object's ground plane (its up axis), widened by its scale.
class ShadowRenderer : public Behaviour {
    RECESS_BEHAVIOUR(ShadowRenderer, Behaviour)
  public:
    float radius = 0.5f;
    float alpha = 0.45f;

    static void describe(Schema<ShadowRenderer>& s);
};

// The sun shines along the object's forward (+z) axis.
class SunLight : public Behaviour {
    RECESS_BEHAVIOUR(SunLight, Behaviour)
  public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.46f, 0.50f, 0.58f, 1};
    float fog_start = 0.35f;  // fraction of the camera's far plane
    float fog_amount = 0.8f;

    static void describe(Schema<SunLight>& s);
};

// A burst of cosmetic particles from the object's position: hit sparks, dust, coins.
// Plays when enabled (if play_on_awake) and on "Play"; runs on game time.
class ParticleBurst : public Behaviour {
    RECESS_BEHAVIOUR(ParticleBurst, Behaviour)
  public:
    int count = 12;
    float life = 0.6f;
    float speed = 3.0f;
    float size = 0.12f;
    float end_size = 0.4f;
    Color color{1.0f, 0.85f, 0.35f, 1};
    Color end_color{1.0f, 0.45f, 0.15f, 0};
    float gravity = -9.81f;
    float drag = 2.0f;
    Vec3 direction{0, 1, 0};  // in the object's frame
    float spread = 1.0f;
    bool play_on_awake = true;

    static void describe(Schema<ParticleBurst>& s);

    void play();
    void Play() { play(); }
    bool playing() const { return particles_.alive(); }
    const BurstParticles& particles() const { return particles_; }

    void on_enable() override;
    void update() override;

  private:
    BurstParticles particles_;
};

}  // namespace recess
