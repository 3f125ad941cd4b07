#pragma once
// Plays a controller asset on its object: parameter values, the current state and its time,
// clip events sent to the object's components, root motion into the object's local position,
// and the figure's pose for drawing. Advanced by the AnimationService after the frame's
// updates and routines.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/pose.h"
#include "engine/core/behaviour.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

// A parameter named once, by code that sets it every frame: the first use looks the name up,
// later ones go by index until the animator loads another controller. The name must outlive
// the handle (a literal).
struct AnimParamRef {
    explicit constexpr AnimParamRef(std::string_view n) : name(n) {}
    std::string_view name;
    uint64_t load = 0;  // the animator's load it was looked up in; 0: not yet
    int index = -1;
};

class Animator : public Behaviour {
    RECESS_BEHAVIOUR(Animator, Behaviour)
  public:
    ResourceRef controller;          // content/resources/controllers/<name>.json
    bool apply_root_motion = false;  // clips' motion tracks move this object
    float speed = 1.0f;              // playback rate of every state

    static void describe(Schema<Animator>& s);

    // Parameters by name. Names the controller does not declare are ignored, with one log
    // line per name.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    void set_bool(std::string_view name, bool value);
    void set_float(std::string_view name, float value);
    void set_int(std::string_view name, int value);
    bool get_bool(std::string_view name) const;  // also whether a trigger is set
    float get_float(std::string_view name) const;
    int get_int(std::string_view name) const;
    // Index of a parameter for the fast setters below; -1 when unknown (no log line).
    int parameter_index(std::string_view name) const;
    void set_value(int index, float value);  // bools and triggers take 0 or 1
    // As the setters by name (a bool or trigger takes 0 or 1), looking the name up only when
    // the handle was last used with another load.
    void set_value(AnimParamRef& param, float value);

    // Jumps to a state at its start, cross-fading for `fade` seconds; the state left hears
    // of it as after a transition.
    void play(std::string_view state, float fade = 0);

    const std::string& current_state() const;  // empty without a usable controller
    bool is_in_state(std::string_view state) const { return current_state() == state; }
    float state_time() const;  // normalised: 1 per clip length, counting loops
    double state_seconds() const { return time_; }
    bool is_in_transition() const { return fade_duration_ > 0 && fade_elapsed_ < fade_duration_; }
    // The figure's pose now; null without a usable controller.
    const FigurePose* pose() const;
    // Only the listed bones of that pose (and the hips' offset) into `out`, the same figures as
    // pose() gives, without working out the others; false without a usable controller.
    bool pose_of(const size_t* bones, size_t count, FigurePose& out) const;
    Vec3 last_root_motion() const { return last_motion_; }  // in the parent's frame
    const Controller* loaded_controller() const { return controller_.get(); }

    // Runs the controller for `dt` seconds of game time (the service calls this).
    void advance(float dt);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    // Operations by name, for scenes and scheduled calls.
    void SetTrigger(const std::string& name) { set_trigger(name); }
    void ResetTrigger(const std::string& name) { reset_trigger(name); }
    void Play(const std::string& state) { play(state); }

  private:
    bool ensure_loaded();
    int param_or_warn(std::string_view name, bool want_log) const;
    void enter_state(int index, float fade);
    bool try_transitions(int& taken);
    bool conditions_hold(const Transition& t) const;
    void fire_due_events(const std::shared_ptr<const Controller>& c, uint64_t epoch);
    bool still_current(const std::shared_ptr<const Controller>& c, uint64_t epoch) const;
    void evaluate_pose() const;

    std::shared_ptr<const Controller> controller_;
    std::string loaded_name_;
    bool load_tried_ = false;
    uint64_t load_ = 0;  // unique to each load tried, across animators
    std::vector<float> values_;
    uint64_t values_version_ = 0;  // changes whenever a value does
    // The state entry and values of the last look at the transitions that found none to take.
    uint64_t quiet_epoch_ = 0;
    uint64_t quiet_version_ = UINT64_MAX;
    int state_ = -1;
    double time_ = 0;        // seconds into the state (scaled by its speed), counting loops
    double loop_start_ = 0;  // where the current pass of a looping clip began
    size_t next_event_ = 0;  // first event of this pass not yet fired
    uint64_t epoch_ = 0;     // changes with every state entry
    int entry_depth_ = 0;    // state entries nested inside enter/exit notices
    float fade_elapsed_ = 0;
    float fade_duration_ = 0;
    Vec3 last_motion_{};
    size_t registry_slot_ = SIZE_MAX;
    FigurePose from_pose_{};  // the pose a cross-fade starts from
    mutable FigurePose pose_{};
    mutable bool pose_dirty_ = true;

    friend struct AnimatorRegistry;
};

}  // namespace recess
