#pragma once
// A burst of cosmetic particles (hit sparks, dust, coins): emitted at once, they fly, fall,
// slow down, shrink and fade, then the burst is over. Randomness comes from the caller's
// cosmetic stream so gameplay numbers are never disturbed.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/render_frame.h"

namespace recess {

struct BurstSettings {
    int count = 12;
    float life = 0.6f;      // seconds; each particle lives 60–100 % of it
    float speed = 3.0f;     // metres per second at emission; each gets 50–100 % of it
    float size = 0.12f;     // metres across at birth
    float end_size = 0.4f;  // size at death, as a fraction of the birth size
    Color color{1.0f, 0.85f, 0.35f, 1};
    Color end_color{1.0f, 0.45f, 0.15f, 0};  // reached at death; alpha 0 fades out
    float gravity = -9.81f;                  // vertical acceleration, m/s²
    float drag = 2.0f;                       // fraction of speed lost per second (exponential)
    Vec3 direction{0, 1, 0};                 // centre of the spray
    float spread = 1.0f;                     // 0 = straight along direction, 1 = every direction
};

class BurstParticles {
  public:
    void emit(Vec3 origin, const BurstSettings& settings, Random& random);
    void update(float dt);
    bool alive() const { return !particles_.empty(); }
    size_t count() const { return particles_.size(); }
    void append_to(std::vector<ParticleItem>& out) const;

  private:
    struct Particle {
        Vec3 position, velocity;
        float age, life;
    };
    BurstSettings settings_;
    std::vector<Particle> particles_;
};

}  // namespace recess
