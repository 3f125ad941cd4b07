/*
 * Simulates a burst: emit() adds particles, update() moves them and drops the expired ones, and
 * append_to() turns the rest into draw items. Speed and life are fixed per particle at emission,
 * but the other settings are shared, so a second emit() also changes the look and fall of
 * particles still flying.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

namespace recess {

void BurstParticles::emit(Vec3 origin, const BurstSettings& s, Random& random) {
    settings_ = s;
    // Keeps life above zero, since append_to() divides by it.
    settings_.life = std::max(s.life, 0.01f);
    int count = std::clamp(s.count, 0, 10000);
    Vec3 axis = s.direction.length_squared() > 0 ? s.direction.normalized() : Vec3::up();
    float spread = clamp01(s.spread);
    for (int i = 0; i < count; ++i) {
        // A direction uniform on the sphere, pulled towards `axis` by (1 - spread).
        float z = random.range(-1, 1);
        float phi = random.range(0, 2 * kPi);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 d{r * std::cos(phi), z, r * std::sin(phi)};
        d = lerp(axis, d, spread);
        // Blending can cancel out, as with an opposite direction at spread 0.5; the axis then
        // stands in.
        d = d.length_squared() > 1e-8f ? d.normalized() : axis;
        float speed = s.speed * random.range(0.5f, 1.0f);
        float life = settings_.life * random.range(0.6f, 1.0f);
        particles_.push_back({origin, d * speed, 0, life});
    }
}

void BurstParticles::update(float dt) {
    if (dt <= 0) return;
    // Exponential, so drag slows particles equally at any frame rate.
    float keep = std::exp(-std::max(0.0f, settings_.drag) * dt);
    for (Particle& p : particles_) {
        p.velocity = p.velocity * keep + Vec3{0, settings_.gravity * dt, 0};
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void BurstParticles::append_to(std::vector<ParticleItem>& out) const {
    for (const Particle& p : particles_) {
        float t = clamp01(p.age / p.life);
        float size = settings_.size * lerp(1.0f, settings_.end_size, t);
        out.push_back({p.position, size, lerp(settings_.color, settings_.end_color, t)});
    }
}

}  // namespace recess
