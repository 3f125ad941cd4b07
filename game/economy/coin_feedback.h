#pragma once
// What a player sees when a defeated enemy pays: "+N" rising from the enemy where it fell, and a
// burst of coins from the coin box's icon, both drawn on the screen's own layer.
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;
class UiLabel;

// Where a point of the world is drawn on the main camera's picture, as a fraction of the screen
// from its bottom left (0..1 inside); none for a point behind the camera or with no camera.
std::optional<Vec2> viewport_point(World& world, Vec3 point);

// A label that rises and fades each time it is switched on, then switches itself off. Reusable
// for any number the game pops up.
class FloatingNumber : public Behaviour {
    RECESS_BEHAVIOUR(FloatingNumber, Behaviour)
  public:
    float life = 0.9f;  // seconds of game time
    float rise = 60;    // UI units over its life

    static void describe(Schema<FloatingNumber>& s);
    void on_enable() override;
    void update() override;

  private:
    float age_ = 0;
    float alpha_ = 1;
    Vec2 from_{};
    bool have_from_ = false;
};

// On the HUD's coin box. Every enemy defeated while it is up shows its coins.
class CoinGainFeedback : public Behaviour {
    RECESS_BEHAVIOUR(CoinGainFeedback, Behaviour)
  public:
    std::vector<EntityRef> numbers;  // FloatingNumber labels under a full-screen rect, used in turn
    Vec3 above{0, 2.1f, 0};          // where on the enemy the number starts: over its head
    std::vector<EntityRef> dots;     // the burst's coins, children of the box, hidden between
    Vec2 burstFrom{32, 0};           // the icon's centre, in the dots' own placement
    float burstReach = 70;           // UI units the coins fly out
    float burstSeconds = 0.6f;

    static void describe(Schema<CoinGainFeedback>& s);
    void on_enable() override;
    void on_disable() override;
    void update() override;

    // "+coins" at `where` in the world (at the box when it is off screen) and the burst.
    void show_gain(int coins, Vec3 where);
    int shown() const { return shown_; }

  private:
    void on_defeat(Entity& enemy);
    void place_dots(float t);
    Subscription defeats_;
    size_t next_number_ = 0;
    float burst_age_ = -1;  // < 0: no burst running
    int shown_ = 0;
};

}  // namespace recess
