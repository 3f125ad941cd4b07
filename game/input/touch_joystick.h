#pragma once
// The on-screen stick: the knob follows the finger inside a ring and every push is sent to the
// input manager as a full-strength direction. It also carries the course game's red-light rule:
// a player still pushing the stick 2.1 s after the light turned red, while it is still red, is
// shot.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/resource_refs.h"
#include "engine/ui/ui_handlers.h"

namespace recess {

template <class T>
class Schema;
class UiRect;
class InputManager;
class AudioSource;

// Shared by every joystick of the World.
struct UIJoystickFlags {
    bool playAudio = false;  // the red-light rule has shot the player
};

class UIJoystick : public Behaviour, public UiPointerHandler {
    RECESS_BEHAVIOUR(UIJoystick, Behaviour)
  public:
    ComponentRef<UiRect> handle;      // the knob; its anchored position is the stick offset
    float radius = 40.0f;             // largest offset of the knob, UI units
    float autoReturnSpeed = 800.0f;   // rate at which a released knob returns to the centre
    bool returnToStartPos = true;     // the knob is returning to the centre; set when enabled
    ComponentRef<UiRect> parentRect;  // where touches are converted; its own rectangle
    ComponentRef<InputManager> inputmanager;  // found in the scene when not set
    ResourceRef Shot;                         // played when the player is shot

    static void describe(Schema<UIJoystick>& s);
    static UIJoystickFlags& flags(World& world);

    // The knob offset over radius while inside the ring, else the offset at unit length.
    Vec2 Coordinates() const;
    // The red-light check, scheduled by name.
    void Death();

    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    void on_pointer_down(const UiPointerEvent& e) override;
    void on_drag(const UiPointerEvent& e) override;
    void on_pointer_up(const UiPointerEvent& e) override;

  private:
    Vec2 knob_offset(const UiPointerEvent& e);
    bool off_centre() const;
    void return_step();
    void send(Vec2 dir);
    AudioSource& shot_source();

    bool warned_no_handle_ = false;
};

}  // namespace recess
