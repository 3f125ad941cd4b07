/*
 * Plays a controller's state machine for one object. Loading is lazy: setters, play and advance
 * first call ensure_loaded, which picks up a changed controller name, while the getters only read
 * what is already loaded. Each frame advance cuts the frame's time into steps, firing clip events,
 * taking transitions and moving time_ between them. Game code can run inside those steps and
 * change the state, the controller or the enabled flag, so epoch_ and a held controller pointer
 * tell the loop whether its view still stands. Poses are worked out on demand from the state's
 * time and cached until pose_dirty_ is set.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/anim/animation_service.h"
#include "engine/anim/controller_loader.h"
#include "engine/core/schema_codecs.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(Animator)

namespace {

// Bounds on one frame's work, so a controller whose transitions chase each other or a tiny
// looping clip under a long frame cannot stall the game.
constexpr int kMaxTransitionsPerFrame = 8;
// A looping clip costs two steps a pass, one to reach its end and one to roll over, so a 0.0001 s
// clip without events gets through 256 passes, about 0.026 s, before the limit.
constexpr int kMaxStepsPerFrame = 512;
// A notice that calls play enters a state from inside enter_state; an entry begun inside four
// others is refused, which ends the recursion.
constexpr int kMaxNestedEntries = 4;

// current_state returns a reference, so the case without a controller needs a string that outlives
// the call.
const std::string kNoState;

// Counted up before use, so the first load is 1 and 0 stays free to mean "not looked up yet" in
// AnimParamRef.
std::atomic<uint64_t> load_serial{0};

float normalise(ParamKind kind, float v) {
    switch (kind) {
        case ParamKind::Bool:
        case ParamKind::Trigger:
            return v != 0 ? 1.0f : 0.0f;
        case ParamKind::Int:
            return std::round(v);
        case ParamKind::Float:
            return v;
    }
    return v;
}

}  // namespace

void Animator::describe(Schema<Animator>& s) {
    s.field("controller", &Animator::controller)
        .field("apply_root_motion", &Animator::apply_root_motion)
        .field("speed", &Animator::speed)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Play", &Animator::Play);
}

// Loading here gives the getters their default values before the first frame; they never load by
// themselves.
void Animator::awake() {
    ensure_loaded();
}

void Animator::on_enable() {
    world().global<AnimatorRegistry>().add(*this);
}

// The registry holds plain pointers, so leaving it here is what stops the service from advancing
// this object.
void Animator::on_disable() {
    world().global<AnimatorRegistry>().remove(*this);
}

// Loads when first called or when the controller name has changed; otherwise repeats the last
// outcome, so a controller that failed is neither retried nor logged again until the name differs.
// True means controller_ is set and state_ is a valid index.
bool Animator::ensure_loaded() {
    if (load_tried_ && controller.name == loaded_name_) return controller_ && state_ >= 0;
    load_tried_ = true;
    // Taken before the load can fail, so handles looked up in the previous controller go stale in
    // either case.
    load_ = ++load_serial;
    loaded_name_ = controller.name;
    controller_.reset();
    state_ = -1;
    values_.clear();
    if (loaded_name_.empty()) {
        log().error("'" + entity().name() + "' Animator: no controller is set");
        return false;
    }
    controller_ = load_controller(world(), loaded_name_);
    if (!controller_) {
        log().error("'" + entity().name() + "' Animator: controller '" + loaded_name_ +
                    "' cannot be used; the object stays still");
        return false;
    }
    // One value per parameter in the same order, so an index from find_param serves both arrays.
    values_.reserve(controller_->params.size());
    for (const AnimParam& p : controller_->params) values_.push_back(p.default_value);
    // The first state is entered quietly: its behaviours hear of the state being left only.
    state_ = controller_->default_state;
    time_ = loop_start_ = 0;
    next_event_ = 0;
    // Also ends any quiet result from the old controller, since that is tied to the epoch.
    ++epoch_;
    fade_duration_ = fade_elapsed_ = 0;
    pose_dirty_ = true;
    return true;
}

// ---------------------------------------------------------------- parameters

int Animator::parameter_index(std::string_view name) const {
    return controller_ ? controller_->find_param(name) : -1;
}

int Animator::param_or_warn(std::string_view name, bool want_log) const {
    if (!controller_) return -1;
    int i = controller_->find_param(name);
    if (i < 0 && want_log) {
        // Said once per controller and name: code that sets it every frame must not flood.
        auto& reported = world().global<AnimatorRegistry>().reported;
        std::string key = controller_->name + '\n' + std::string(name);
        if (reported.insert(key).second)
            log().error("'" + entity().name() + "' Animator: controller '" + controller_->name +
                        "' has no parameter '" + std::string(name) + "'; ignored");
    }
    return i;
}

void Animator::set_value(int index, float value) {
    // Lookups that failed arrive here as -1 and are dropped, so the setters need no check of their
    // own.
    if (index < 0 || static_cast<size_t>(index) >= values_.size()) return;
    const float v = normalise(controller_->params[index].kind, value);
    // Conditions compare by value, so only a different value can change their outcome.
    if (!(values_[index] == v)) ++values_version_;
    values_[index] = v;
}

// Load numbers are unique across animators, so a handle shared by two of them is looked up again
// at each switch rather than used with the wrong index. A failed lookup is kept too, as -1.
void Animator::set_value(AnimParamRef& param, float value) {
    ensure_loaded();
    if (param.load != load_) {
        param.index = param_or_warn(param.name, true);
        param.load = load_;
    }
    set_value(param.index, value);
}

void Animator::set_trigger(std::string_view name) {
    ensure_loaded();
    set_value(param_or_warn(name, true), 1);
}

void Animator::reset_trigger(std::string_view name) {
    ensure_loaded();
    set_value(param_or_warn(name, true), 0);
}

void Animator::set_bool(std::string_view name, bool value) {
    ensure_loaded();
    set_value(param_or_warn(name, true), value ? 1.0f : 0.0f);
}

void Animator::set_float(std::string_view name, float value) {
    ensure_loaded();
    set_value(param_or_warn(name, true), value);
}

void Animator::set_int(std::string_view name, int value) {
    ensure_loaded();
    set_value(param_or_warn(name, true), static_cast<float>(value));
}

bool Animator::get_bool(std::string_view name) const {
    int i = param_or_warn(name, true);
    return i >= 0 && values_[i] != 0;
}

float Animator::get_float(std::string_view name) const {
    int i = param_or_warn(name, true);
    return i >= 0 ? values_[i] : 0.0f;
}

int Animator::get_int(std::string_view name) const {
    int i = param_or_warn(name, true);
    return i >= 0 ? static_cast<int>(std::lround(values_[i])) : 0;
}

// ---------------------------------------------------------------- states

const std::string& Animator::current_state() const {
    return controller_ && state_ >= 0 ? controller_->states[state_].name : kNoState;
}

// time_ is not reset when a clip loops: 5 s into a state with a 2 s clip gives 2.5.
float Animator::state_time() const {
    if (!controller_ || state_ < 0) return 0;
    return static_cast<float>(time_ / controller_->states[state_].length());
}

// Ignores conditions and leaves triggers set. Naming the current state restarts it.
void Animator::play(std::string_view state, float fade) {
    if (!ensure_loaded()) return;
    int i = controller_->find_state(state);
    if (i < 0) {
        auto& reported = world().global<AnimatorRegistry>().reported;
        if (reported.insert(controller_->name + "\nstate " + std::string(state)).second)
            log().error("'" + entity().name() + "' Animator: controller '" + controller_->name +
                        "' has no state '" + std::string(state) + "'");
        return;
    }
    enter_state(i, std::max(0.0f, fade));
}

// Switches state first, then tells the behaviours, so a notice already sees the new state as
// current. Transitions and play both come through here.
void Animator::enter_state(int index, float fade) {
    if (entry_depth_ >= kMaxNestedEntries) {
        log().error("'" + entity().name() +
                    "' Animator: state behaviours keep changing the state; '" +
                    controller_->states[index].name + "' not entered");
        return;
    }
    // Keeps the behaviour lists alive while they are walked, as a notice may make the animator
    // load another controller.
    auto c = controller_;
    int old = state_;
    if (fade > 0) {
        // Must run before state_ and time_ change, because it samples the state being left. If a
        // fade was still running, its blended pose becomes the new starting point, so the figure
        // does not jump.
        evaluate_pose();
        from_pose_ = pose_;
    }
    fade_duration_ = fade;
    fade_elapsed_ = 0;
    state_ = index;
    time_ = loop_start_ = 0;
    next_event_ = 0;
    uint64_t epoch = ++epoch_;
    pose_dirty_ = true;

    ++entry_depth_;
    if (old >= 0)
        for (auto& b : c->states[old].behaviours) b->on_state_exit(*this);
    // A notice may have moved the animator on already; the state it skipped is not entered.
    for (auto& b : c->states[index].behaviours) {
        if (epoch_ != epoch || controller_ != c) break;
        b->on_state_enter(*this);
    }
    --entry_depth_;
}

// An empty list holds, so a transition with only an exit time is taken as soon as that time comes.
bool Animator::conditions_hold(const Transition& t) const {
    for (const Condition& k : t.conditions) {
        float v = values_[k.param];
        bool ok = false;
        switch (k.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > k.value;
                break;
            case ConditionMode::Less:
                ok = v < k.value;
                break;
            case ConditionMode::Equals:
                ok = v == k.value;
                break;
            case ConditionMode::NotEqual:
                ok = v != k.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition: the first in list order that holds, any-state ones before the
// state's own. Returns true if one was taken, and advance then starts a new step in the new state.
bool Animator::try_transitions(int& taken) {
    if (taken >= kMaxTransitionsPerFrame) return false;
    const Controller& c = *controller_;
    const AnimState& st = c.states[state_];
    // Nothing held at the last look, in this same state entry with the same values: the
    // conditions still fail, and only a transition waiting on its exit time can have come due.
    const bool quiet = quiet_epoch_ == epoch_ && quiet_version_ == values_version_;
    const Transition* pick = nullptr;
    if (!quiet)
        for (const Transition& t : c.any_state) {
            // Without this, a bool that stays set would restart its target state again and again.
            if (t.to == state_ && !t.to_self) continue;
            if (conditions_hold(t)) {
                pick = &t;
                break;
            }
        }
    if (!pick) {
        for (int ti : st.transitions) {
            const Transition& t = c.transitions[ti];
            if (quiet && !t.has_exit_time) continue;
            // Measured on time that counts loops: exit time 1.5 on a 2 s clip comes due at 3 s, in
            // the second pass, and stays due from then on.
            if (t.has_exit_time && time_ < static_cast<double>(t.exit_time) * st.length()) continue;
            if (conditions_hold(t)) {
                pick = &t;
                break;
            }
        }
    }
    if (!pick) {
        quiet_epoch_ = epoch_;
        quiet_version_ = values_version_;
        return false;
    }
    // Only the chosen transition's triggers are used up; others stay set until something takes or
    // resets them. Clearing comes before enter_state, so a trigger set again by a notice survives.
    for (const Condition& k : pick->conditions)
        if (c.params[k.param].kind == ParamKind::Trigger) values_[k.param] = 0;
    ++values_version_;
    if (++taken == kMaxTransitionsPerFrame) {
        auto& reported = world().global<AnimatorRegistry>().reported;
        if (reported.insert(c.name + "\nchase").second)
            log().error("controller '" + c.name + "': more than " +
                        std::to_string(kMaxTransitionsPerFrame) +
                        " transitions in one frame (last '" + st.name + "' -> '" +
                        c.states[pick->to].name + "'); their conditions chase each other");
    }
    enter_state(pick->to, pick->duration);
    return true;
}

// ---------------------------------------------------------------- the frame

bool Animator::still_current(const std::shared_ptr<const Controller>& c, uint64_t epoch) const {
    return epoch_ == epoch && controller_ == c && is_active_and_enabled();
}

// Relies on events being sorted by time: the first one not yet due ends the search. An event at 0
// fires as soon as its state is looked at.
void Animator::fire_due_events(const std::shared_ptr<const Controller>& c, uint64_t epoch) {
    const AnimState& st = c->states[state_];
    while (next_event_ < st.events.size()) {
        const ClipEvent& ev = st.events[next_event_];
        if (loop_start_ + static_cast<double>(ev.time) > time_) return;
        // Moved on before the send, since the handler may enter a state, which resets the index to
        // 0; counting afterwards would skip that state's first event.
        ++next_event_;
        world().send(entity(), ev.function, ev.arg);
        if (!still_current(c, epoch)) return;
    }
}

// Negative dt or speed counts as zero. Even with no time to run, due events fire and transitions
// are checked.
void Animator::advance(float dt) {
    last_motion_ = {};
    if (!ensure_loaded()) return;
    auto c = controller_;  // held: an event may change the controller under us
    float rest = std::max(0.0f, dt) * std::max(0.0f, speed);
    if (rest > 0) pose_dirty_ = true;
    const bool want_motion = apply_root_motion;
    Vec3 motion{};
    int taken = 0;
    int steps = 0;

    // Each pass: fire the events reached, take a transition if one holds, then run time on to
    // the next point where something can happen (an event, an exit time, the clip's end) or
    // to the end of the frame. Events, notices and transitions thus keep their order inside
    // a long frame, and a transition mid-frame lets the new state use the rest of it.
    while (is_active_and_enabled() && controller_ == c) {
        if (++steps > kMaxStepsPerFrame) {
            auto& reported = world().global<AnimatorRegistry>().reported;
            if (reported.insert(c->name + "\nsteps").second)
                log().error("controller '" + c->name + "': state '" + current_state() +
                            "' did not settle within a frame; the rest of the frame is skipped");
            fade_elapsed_ += rest;
            break;
        }
        uint64_t epoch = epoch_;
        fire_due_events(c, epoch);
        // A new state entry goes round again with the remaining time; a disable or a lost
        // controller ends the frame below.
        if (epoch_ != epoch) continue;
        if (!still_current(c, epoch)) break;
        if (try_transitions(taken)) continue;

        const AnimState& st = c->states[state_];
        const double len = st.length();
        // Comes after events and transitions, so an event at the clip's very end fires before one
        // at 0 in the next pass.
        if (st.loop && time_ >= loop_start_ + len) {
            loop_start_ += len;
            next_event_ = 0;
            continue;
        }
        // Tested only here, so what the last step reached is handled in this frame, not the next.
        if (rest <= 0) break;
        // Time stands still but a fade goes on. This also keeps zero out of the division by the
        // state's speed below.
        if (st.speed <= 0) {
            fade_elapsed_ += rest;
            break;
        }
        const double target = time_ + static_cast<double>(rest) * st.speed;
        double stop = target;
        // These stops use the same arithmetic as the checks in try_transitions and
        // fire_due_events, so time_ lands exactly on the point they test, with no tolerance
        // needed.
        for (int ti : st.transitions) {
            const Transition& t = c->transitions[ti];
            if (!t.has_exit_time) continue;
            double at = static_cast<double>(t.exit_time) * len;
            // A point already reached has just been checked; stopping at it again would make no
            // progress.
            if (at > time_ && at < stop) stop = at;
        }
        // A clip that does not loop still counts time past its end, so exit times above 1 can come
        // due, while the pose holds its last frame.
        const bool in_clip = st.loop || time_ < len;
        if (in_clip) {
            stop = std::min(stop, loop_start_ + len);
            if (next_event_ < st.events.size())
                stop =
                    std::min(stop, loop_start_ + static_cast<double>(st.events[next_event_].time));
        }
        // Sums the track's movement within each pass, so the jump back at a loop adds nothing. On
        // a 1 s track going evenly from 0 to 2, running 0.9 to 1.0 and then 0 to 0.1 adds 0.2
        // twice.
        if (want_motion && in_clip && st.clip->has_root_motion()) {
            float from = static_cast<float>(time_ - loop_start_);
            float to = static_cast<float>(std::min(stop - loop_start_, len));
            motion += st.clip->root_position(to) - st.clip->root_position(from);
        }
        float used = rest;
        // Turns clip time back into frame time. With rest 0.1, state speed 2 and time 0.9 in a 1 s
        // clip, the target is 1.1 and the stop 1.0, so 0.05 is used and 0.05 is left.
        if (stop < target) {
            used = static_cast<float>((stop - time_) / st.speed);
            rest = std::max(0.0f, rest - used);
        } else {
            rest = 0;
        }
        // Fades run on frame time: the animator's speed scales them, a state's own speed does not.
        fade_elapsed_ += used;
        time_ = stop;
    }

    // Applied once after the loop, so event handlers see the object where it stood before this
    // frame's motion. The sum is scaled and turned from the figure's frame into its parent's.
    if (want_motion && motion != Vec3{}) {
        Entity& e = entity();
        Vec3 d = e.local_rotation() * scale(e.local_scale(), motion);
        e.set_local_position(e.local_position() + d);
        last_motion_ = d;
    }
}

// Points at the animator's own cache, which later evaluations overwrite.
const FigurePose* Animator::pose() const {
    if (!controller_ || state_ < 0) return nullptr;
    evaluate_pose();
    return &pose_;
}

// Writes only the listed bones and the hips, leaving the rest of `out` alone. It does not clear
// pose_dirty_, since the full pose has not been worked out. Any change to evaluate_pose must be
// made here too, or the two will disagree.
bool Animator::pose_of(const size_t* bones, size_t count, FigurePose& out) const {
    if (!controller_ || state_ < 0) return false;
    if (!pose_dirty_) {
        for (size_t k = 0; k < count; ++k) out.rotation[bones[k]] = pose_.rotation[bones[k]];
        out.hips_offset = pose_.hips_offset;
        return true;
    }
    // evaluate_pose's steps, bone by bone.
    const AnimState& st = controller_->states[state_];
    const Clip& clip = *st.clip;
    double local = st.loop ? time_ - loop_start_ : time_;
    float t = static_cast<float>(std::clamp(local, 0.0, static_cast<double>(clip.length)));
    const bool posed = clip.has_pose();
    const bool fading = fade_duration_ > 0 && fade_elapsed_ < fade_duration_;
    float w = 0;
    if (fading) {
        float u = fade_elapsed_ / fade_duration_;
        // Eases the fade at both ends: a quarter of the way through, the weight is about 0.16.
        w = u * u * (3.0f - 2.0f * u);
    }
    for (size_t k = 0; k < count; ++k) {
        const size_t b = bones[k];
        Quat q = posed ? clip.sample_bone(t, b) : Quat::identity();
        out.rotation[b] = fading ? blend_bone(from_pose_.rotation[b], q, w) : q;
    }
    const Vec3 h = posed ? clip.sample_hips(t) : Vec3{};
    out.hips_offset = fading ? blend_hips(from_pose_.hips_offset, h, w) : h;
    return true;
}

// Const because it only fills the mutable cache, and does so on request, so a figure nobody asks
// about costs no sampling.
void Animator::evaluate_pose() const {
    if (!pose_dirty_ || !controller_ || state_ < 0) return;
    pose_dirty_ = false;
    const AnimState& st = controller_->states[state_];
    const Clip& clip = *st.clip;
    double local = st.loop ? time_ - loop_start_ : time_;
    // Past the end of a clip that does not loop this holds the last moment: 3.2 s into a 2 s clip
    // samples at 2.
    float t = static_cast<float>(std::clamp(local, 0.0, static_cast<double>(clip.length)));
    if (clip.has_pose())
        clip.sample_pose(t, pose_);
    else
        pose_ = FigurePose{};
    if (fade_duration_ > 0 && fade_elapsed_ < fade_duration_) {
        float u = fade_elapsed_ / fade_duration_;
        // pose_ is both an input and the output; that works because blend_poses reads each bone
        // before writing it.
        blend_poses(from_pose_, pose_, u * u * (3.0f - 2.0f * u), pose_);
    }
}

}  // namespace recess
