/*
 * Turns blows reported by blow_landed into labels that hang over the spot where they struck.
 * on_enable subscribes, on_blow filters the blow and creates a label under the overlay, and update
 * places, fades and removes the labels each time it runs. The two halves share numbers_, whose
 * entries hold a label and a fixed world point. on_disable ends the subscription before it clears
 * the labels.
 */
#include "game/enemies/damage_numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/schema_codecs.h"
#include "engine/render/render_components.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "game/body/health_system.h"
#include "game/body/impact.h"
#include "game/body/unit_model.h"
#include "game/frame/progress_keys.h"

namespace recess {

namespace {

// Where a world point lies on the screen seen through the scene's camera, in screen pixels
// from the top-left; false when it is behind the camera or there is no camera or screen.
bool on_screen(World& world, Vec3 p, Vec2& out) {
    const Camera* camera = world.find_first<Camera>();
    auto* events = world.service<UiEventService>();
    if (!camera || !events) return false;
    const Vec2 screen = events->screen_size();
    if (screen.x <= 0 || screen.y <= 0) return false;
    const Quat q = camera->entity().rotation().normalized();
    const Vec3 d = p - camera->entity().position();
    const float depth = dot(d, q * Vec3::forward());
    // At zero depth the divisions below would fail, and a negative depth would mirror a point
    // behind the camera onto the screen.
    if (depth <= 0) return false;
    const float tan_y = std::tan(camera->fov * 0.5f * kDegToRad);
    // The field of view is vertical, so the width takes the screen's aspect: at 60 degrees and
    // 1920x1080, tan_y is 0.577 and tan_x 1.026.
    const float tan_x = tan_y * screen.x / screen.y;
    const float nx = dot(d, q * Vec3::right()) / (depth * tan_x);
    const float ny = dot(d, q * Vec3::up()) / (depth * tan_y);
    // nx and ny run from -1 to 1 across the view. Screen y grows downwards, hence the flipped
    // sign: ny = 1 gives y = 0, and a point straight ahead gives (960, 540) on a 1920x1080 screen.
    out = {(nx * 0.5f + 0.5f) * screen.x, (0.5f - ny * 0.5f) * screen.y};
    return true;
}

Color colour_of(BlowKind kind) {
    switch (kind) {
        case BlowKind::Light:
            break;
        case BlowKind::Heavy:
            return {1.0f, 0.72f, 0.2f, 1};
        case BlowKind::Weapon:
            return {0.6f, 0.85f, 1.0f, 1};
        case BlowKind::Finisher:
            return {1.0f, 0.3f, 0.2f, 1};
    }
    return {1, 1, 1, 1};
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(DamageNumbers)

void DamageNumbers::describe(Schema<DamageNumbers>& s) {
    s.field("overlay", &DamageNumbers::overlay)
        .field("life", &DamageNumbers::life)
        .field("rise", &DamageNumbers::rise)
        .field("fontSize", &DamageNumbers::fontSize)
        .field("height", &DamageNumbers::height);
}

bool DamageNumbers::shown(World& world) {
    // Only a stored 1 hides the numbers; any other value shows them.
    return world.store().get(keys::HideNumbers) != 1;
}

void DamageNumbers::on_enable() {
    // The callback captures this, so the subscription must end no later than the component's time
    // in use.
    blows_ = blow_landed(world()).subscribe(
        [this](Entity* inflictor, Entity& victim, const DamageObject& d) {
            on_blow(inflictor, victim, d);
        });
}

void DamageNumbers::on_disable() {
    blows_.reset();
    for (Number& n : numbers_)
        if (Entity* e = n.label.get()) world().remove(*e);
    numbers_.clear();
}

void DamageNumbers::on_blow(Entity* inflictor, Entity& victim, const DamageObject& d) {
    Entity* parent = overlay.get();
    if (!parent || d.damage <= 0 || victim.has_tag(tags::Player) || !shown(world())) return;
    (void)inflictor;
    // The felling flag is passed as false; the health test below settles that case.
    BlowKind kind =
        blow_kind(d, d.knockDown ? BlowWeight::Knockdown : BlowWeight::Normal, false, false);
    if (const auto* health = victim.get<HealthSystem>(); health && health->CurrentHp == 0)
        kind = BlowKind::Finisher;
    Entity& e = world().create("Damage " + std::to_string(d.damage), parent);
    auto& rect = e.add<UiRect>();
    rect.size_delta = {160, 60};
    auto& label = e.add<UiLabel>();
    label.text = std::to_string(d.damage);
    label.align = UiAlign::Center;
    label.color = colour_of(kind);
    // With a fontSize of 30, a light blow is drawn at 30, a finisher at 48 and the others at 39.
    label.font_size = fontSize * (kind == BlowKind::Light      ? 1.0f
                                  : kind == BlowKind::Finisher ? 1.6f
                                                               : 1.3f);
    world().activate_new(e);
    // The point is stored, not the victim, so the number stays put when the enemy moves on or is
    // removed.
    numbers_.push_back({e.ref(), victim.position() + Vec3::up() * height, world().time()});
    // Places the new label at once instead of leaving it unplaced until the next update.
    update();
}

void DamageNumbers::update() {
    const double now = world().time();
    for (Number& n : numbers_) {
        Entity* e = n.label.get();
        if (!e) continue;
        // The floor of 0.01 keeps a life of zero from dividing by zero.
        const float age = static_cast<float>(now - n.born) / std::max(life, 0.01f);
        if (age >= 1) {
            world().remove(*e);
            // The cleared reference marks the entry for the erase after the loop; erasing here
            // would upset the iteration.
            n.label = {};
            continue;
        }
        auto* rect = e->get<UiRect>();
        auto* label = e->get<UiLabel>();
        Entity* parent = overlay.get();
        auto* frame = parent ? parent->get<UiRect>() : nullptr;
        auto* events = world().service<UiEventService>();
        Vec2 screen;
        UiPlacement place;
        if (!rect || !label || !frame || !events || !on_screen(world(), n.at, screen) ||
            !ui_placement(*parent, events->screen_size(), place)) {
            // A number that cannot be placed is hidden but goes on ageing, and reappears if its
            // point comes back into view in time.
            if (label) label->color.a = 0;
            continue;
        }
        const Vec2 local = place.to_local(screen);
        // Anchored at the overlay's pivot, where the point found is measured from.
        rect->anchor_min = rect->anchor_max = frame->pivot;
        rect->anchored_position = {local.x, local.y + rise * age};
        // Full strength for the first 60% of its life, then a straight fade: at age 0.8 alpha is
        // 0.5.
        label->color.a = age < 0.6f ? 1.0f : 1.0f - (age - 0.6f) / 0.4f;
    }
    std::erase_if(numbers_, [](const Number& n) { return !n.label; });
}

}  // namespace recess
