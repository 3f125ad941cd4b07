#pragma once
// A World with scripted touches reaching a 1280 x 720 canvas at scale 1, an input manager, and
// listeners that note every direction and action the touch controls raise.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/input/input_manager.h"
#include "game/input/touch_button.h"
#include "game/input/touch_joystick.h"
#include "tests/frame_step.h"

namespace recess::test {

// Stands in for the fighter's combat component: notes each course death by name.
class FakeCombat : public Behaviour {
    RECESS_BEHAVIOUR(FakeCombat, Behaviour)
  public:
    std::vector<double> deaths;       // game time of each DeathPlayer
    std::vector<bool> shot_sounding;  // whether the joystick's shot was playing at that moment
    AudioSource* shot_source = nullptr;
    static void describe(Schema<FakeCombat>& s);
    void DeathPlayer();
};

struct TouchRig {
    explicit TouchRig(std::string content_dir = RECESS_CONTENT_DIR);

    // A rectangle of `size` centred at `centre` (canvas units, y up), live at once.
    Entity& box(const std::string& name, Vec2 centre, Vec2 size, Entity* parent = nullptr);
    // A joystick pad of 280 centred at kPad with a knob child; no manager set, as in the scene.
    UIJoystick& joystick(float radius = 100, bool with_source = true);
    UIButton& button(Vec2 centre, std::string down, std::string up);

    // Fingers and the mouse, at canvas points.
    void touch(int finger, TouchPhase phase, Vec2 at);
    void mouse_move(Vec2 at);
    void mouse_button(bool down);

    void step(float dt = kDt);

    static constexpr Vec2 kPad{210, 200};
    static Vec2 screen(Vec2 canvas) { return {canvas.x, 720 - canvas.y}; }

    std::unique_ptr<World> w;
    std::unique_ptr<LogCapture> cap;
    QueueSource* queue = nullptr;
    UiEventService* ui = nullptr;
    AudioService* audio = nullptr;
    Entity* canvas = nullptr;
    InputManager* manager = nullptr;
    UIJoystick* stick = nullptr;
    UiRect* knob = nullptr;

    // What the last step raised.
    std::vector<Vec2> dirs;
    std::vector<std::pair<std::string, BUTTONSTATE>> actions;

  private:
    Subscription on_dir_, on_action_;
};

}  // namespace recess::test
