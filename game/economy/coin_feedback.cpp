/*
 * Shows the coins won for a defeated enemy as a rising number over the place it fell, with a burst
 * of dots. A defeat event leads to show_gain, which projects the place onto the screen, pins a
 * number from a reused pool there and restarts the burst. The number then animates and switches
 * itself off, while the feedback's own update drives the dots. Nothing here changes the coin
 * balance.
 */
#include "game/economy/coin_feedback.h"

#include <cmath>
#include <string>

#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_ai.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(FloatingNumber)
RECESS_DEFINE_BEHAVIOUR(CoinGainFeedback)

std::optional<Vec2> viewport_point(World& world, Vec3 point) {
    const Camera* camera = nullptr;
    // The tagged view is preferred; if it is absent or carries no camera, the first camera found
    // serves.
    if (Entity* main = world.find_with_tag("MainView")) camera = main->get<Camera>();
    if (!camera) camera = world.find_first<Camera>();
    if (!camera) return std::nullopt;
    const Entity& eye = camera->entity();
    const Quat q = eye.rotation().normalized();
    const Vec3 d = point - eye.position();
    const float z = dot(d, q * Vec3::forward());
    // Behind the eye the division by z below would mirror the point into view, and at zero it
    // would fail.
    if (z <= camera->near) return std::nullopt;
    // Only the ratio matters, so 16:9 stands in until a screen size with a height is known.
    Vec2 screen{16, 9};
    if (auto* ui = world.service<UiEventService>(); ui && ui->screen_size().y > 0)
        screen = ui->screen_size();
    const float tan_y = std::tan(camera->fov * 0.5f * kDegToRad);
    // fov is the vertical angle. At 60 degrees and 16:9, a point 10 units ahead has a half height
    // of about 5.77 and a half width of about 10.26.
    const float tan_x = tan_y * screen.x / screen.y;
    const float x = dot(d, q * Vec3::right()) / (z * tan_x);
    const float y = dot(d, q * Vec3::up()) / (z * tan_y);
    // Maps -1..1 to 0..1, with straight ahead at 0.5, 0.5. Points outside the view are not
    // clamped, so the caller tests the range.
    return Vec2{(x + 1) * 0.5f, (y + 1) * 0.5f};
}

// ---------------------------------------------------------------- FloatingNumber

void FloatingNumber::describe(Schema<FloatingNumber>& s) {
    s.field("life", &FloatingNumber::life).field("rise", &FloatingNumber::rise);
}

// The place and colour it was given are noted once, so a number switched on again while still
// rising starts over from there rather than from where it had got to.
void FloatingNumber::on_enable() {
    age_ = 0;
    UiRect* rect = entity().get<UiRect>();
    UiLabel* label = entity().get<UiLabel>();
    if (!have_from_) {
        if (rect) from_ = rect->anchored_position;
        if (label) alpha_ = label->color.a;
        have_from_ = true;
    }
    if (rect) rect->anchored_position = from_;
    if (label) label->color.a = alpha_;
}

void FloatingNumber::update() {
    age_ += world().delta_time();
    // A life of zero or less ends at the first update instead of dividing by zero.
    const float t = life > 0 ? std::min(age_ / life, 1.0f) : 1.0f;
    if (UiRect* rect = entity().get<UiRect>())
        rect->anchored_position = from_ + Vec2{0, rise * (1 - (1 - t) * (1 - t))};
    // The rise is quick first and slow later, the fade the reverse: at t 0.5 the number has made
    // 75% of its rise and keeps 75% of its alpha.
    if (UiLabel* label = entity().get<UiLabel>()) label->color.a = alpha_ * (1 - t * t);
    if (t >= 1) {
        if (UiRect* rect = entity().get<UiRect>()) rect->anchored_position = from_;
        entity().set_active(false);
    }
}

// ---------------------------------------------------------------- CoinGainFeedback

void CoinGainFeedback::describe(Schema<CoinGainFeedback>& s) {
    s.field("numbers", &CoinGainFeedback::numbers)
        .field("above", &CoinGainFeedback::above)
        .field("dots", &CoinGainFeedback::dots)
        .field("burstFrom", &CoinGainFeedback::burstFrom)
        .field("burstReach", &CoinGainFeedback::burstReach)
        .field("burstSeconds", &CoinGainFeedback::burstSeconds);
}

void CoinGainFeedback::on_enable() {
    // The callback holds this, so the subscription is dropped in on_disable.
    defeats_ = EnemyActions::OnUnitDestroy(world()).subscribe([this](Entity& e) { on_defeat(e); });
    // A negative age means that no burst is running.
    burst_age_ = -1;
    for (const EntityRef& d : dots)
        if (Entity* e = d.get()) e->set_active(false);
}

void CoinGainFeedback::on_disable() {
    defeats_.reset();
}

void CoinGainFeedback::on_defeat(Entity& enemy) {
    const EnemyAI* ai = enemy.get<EnemyAI>();
    // The offset is added in world units, before projection, so it looks smaller on a distant
    // enemy.
    if (ai && ai->point > 0) show_gain(ai->point, enemy.position() + above);
}

void CoinGainFeedback::show_gain(int coins, Vec3 where) {
    ++shown_;
    if (!numbers.empty()) {
        // Numbers are taken in turn: with three, the fourth gain reuses the first even if it is
        // still rising. An empty slot uses up its turn and shows no number.
        Entity* number = numbers[next_number_++ % numbers.size()].get();
        UiRect* rect = number ? number->get<UiRect>() : nullptr;
        if (rect) {
            // Off screen (or no camera): the number rises from the box instead.
            std::optional<Vec2> at = viewport_point(world(), where);
            const bool seen = at && at->x >= 0 && at->x <= 1 && at->y >= 0 && at->y <= 1;
            const Vec2 anchor = seen ? *at : Vec2{0.5f, 0.8f};
            // Equal anchors pin the number to one point. FloatingNumber moves anchored_position,
            // the offset from it, so the two do not disturb each other.
            rect->anchor_min = rect->anchor_max = anchor;
            if (UiLabel* label = number->get<UiLabel>())
                label->text = tr(world(), "coins_gained", {{"n", std::to_string(coins)}});
            number->set_active(false);  // starts over when a quick second defeat reuses it
            number->set_active(true);
        }
    }
    burst_age_ = 0;
    for (const EntityRef& d : dots)
        if (Entity* e = d.get()) e->set_active(true);
    // The last burst left the dots transparent at full reach; this puts them back at the centre
    // before the next update.
    place_dots(0);
}

void CoinGainFeedback::place_dots(float t) {
    const float n = static_cast<float>(std::max<size_t>(dots.size(), 1));
    for (size_t i = 0; i < dots.size(); ++i) {
        Entity* e = dots[i].get();
        if (!e) continue;
        // The quarter step turns the ring off the axes: four dots sit at 22.5, 112.5, 202.5 and
        // 292.5 degrees.
        const float angle = 2 * kPi * (static_cast<float>(i) + 0.25f) / n;
        const float reach = burstReach * (1 - (1 - t) * (1 - t));
        if (UiRect* rect = e->get<UiRect>())
            rect->anchored_position = burstFrom + Vec2{std::cos(angle), std::sin(angle)} * reach;
        if (UiPicture* p = e->get<UiPicture>()) p->color.a = 1 - t;
    }
}

void CoinGainFeedback::update() {
    if (burst_age_ < 0) return;
    burst_age_ += world().delta_time();
    const float t = burstSeconds > 0 ? std::min(burst_age_ / burstSeconds, 1.0f) : 1.0f;
    place_dots(t);
    if (t < 1) return;
    burst_age_ = -1;
    for (const EntityRef& d : dots)
        if (Entity* e = d.get()) e->set_active(false);
}

}  // namespace recess
