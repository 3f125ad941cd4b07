/*
 * Moves the course's computer runners by what the clock keeps in the progress store. Each update
 * reads the light, walks or stands, then asks the class's ShotDue whether to fall. A shot raises
 * the runner's flag, which the clock turns into kDone in that runner's mailbox, so a turn is taken
 * once. Finishing and being shot both set stop, and from then on the light no longer moves the
 * runner.
 */
#include "game/course/player_move.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/schema_codecs.h"
#include "engine/store/progress_store.h"
#include "game/body/unit_model.h"
#include "game/course/course_flags.h"
#include "game/frame/progress_keys.h"
#include "game/scenery/train_moving.h"

namespace recess {

RECESS_DEFINE_BEHAVIOUR(CourseRunner)
RECESS_DEFINE_BEHAVIOUR(PlayerMove)
RECESS_DEFINE_BEHAVIOUR(PlayerMove2)
RECESS_DEFINE_BEHAVIOUR(PlayerMove3)
RECESS_DEFINE_BEHAVIOUR(PlayerMove4)
RECESS_DEFINE_BEHAVIOUR(PlayerMove5)

void CourseRunner::describe(Schema<CourseRunner>& s) {
    s.field("speed", &CourseRunner::speed)
        .field("target", &CourseRunner::target)
        .field("ismove", &CourseRunner::ismove)
        .field("stop", &CourseRunner::stop)
        .field("Playerismove", &CourseRunner::Playerismove)
        .field("Shot", &CourseRunner::Shot)
        .field("animator", &CourseRunner::animator)
        .op("Move", &CourseRunner::Move)
        .op("Stop", &CourseRunner::Stop)
        .op("Death", &CourseRunner::Death)
        .op("Walk", &CourseRunner::Walk)
        .op("Idle", &CourseRunner::Idle)
        .op("DeathPlayer", &CourseRunner::DeathPlayer);
}

// number_ runs 1..5 and the array 0..4, so runner 3 uses slot 2.
bool& CourseRunner::playAudio() {
    return course_runner_flags(world()).playAudio[number_ - 1];
}

void CourseRunner::start() {
    // An animator set on the field wins over the lookup. The runner still works without one, since
    // set_bool and finished() both test for it.
    if (!animator) animator = ComponentRef<Animator>(entity().get_in_children<Animator>(true));
    // The flag outlives the runner. Left true from an earlier race, it would make the clock close
    // this mailbox before the turn came.
    playAudio() = false;
    Playerismove = ismove = stop = false;
    finished_ = false;
    if (!animator) log().error("'" + entity().name() + "' runner: no animator among its children");
    if (!target) log().error("'" + entity().name() + "' runner: field 'target' is not set");
}

void CourseRunner::update() {
    const ProgressStore& store = world().store();
    // 1 is green and 2 is red. Another value, such as the 0 written when the clock starts, leaves
    // ismove as it was, so runners stand until the first green is written.
    if (store.get(keys::redgreen) == 1 && !stop) {
        set_bool("IsWalking", true);
        ismove = true;
    }
    if (store.get(keys::redgreen) == 2 && !stop) {
        set_bool("IsWalking", false);
        ismove = false;
    }
    if (!stop) {
        if (ismove)
            Move();
        else
            Stop();
    }
    // Not gated on `stop`: a runner that has finished is still shot at its moment (all but
    // runner 3, whose test asks that it has not finished).
    if (ShotDue()) {
        if (!Shot.empty()) own_source().play_one_shot(Shot);
        Death();
        playAudio() = true;
        log().info("course: runner " + std::to_string(number_) + " '" + entity().name() + "' shot");
    }
}

bool CourseRunner::turn_is_mine() const {
    const ProgressStore& store = world().store();
    // Death names whose turn it is and stays set for many frames; the runner's own mailbox closes
    // it. Runner 2 is due while both read 2, and no longer once its mailbox reads kDone.
    return store.get(keys::Death) == number_ && store.get(keys::DeathN(number_)) == number_;
}

bool CourseRunner::finished() const {
    if (const Animator* a = animator.get()) return a->get_bool("Fin");
    return finished_;
}

void CourseRunner::Move() {
    // Never past the target: a runner on its target stays there.
    if (Entity* t = target.get())
        entity().set_position(
            move_towards(entity().position(), t->position(), speed * world().delta_time()));
    Playerismove = true;
}

void CourseRunner::Stop() {
    Playerismove = false;
}

void CourseRunner::Death() {
    set_bool("Death", true);
    set_bool("IsWalking", false);
    Stop();
    stop = true;
}

void CourseRunner::Walk() {
    set_bool("IsWalking", true);
}
void CourseRunner::Idle() {
    set_bool("IsWalking", false);
}

void CourseRunner::DeathPlayer() {
    // The first update in red clears Playerismove, so this catches a runner only between the
    // light's change and that update.
    if (world().store().get(keys::redgreen) == 2 && Playerismove) Death();
}

void CourseRunner::on_contact(Entity& other) {
    if (!other.has_tag(tags::Fin)) return;
    // Logged on the first touch only; a repeated contact, or one after a shot, just sets the same
    // state again.
    if (!stop)
        log().info("course: runner " + std::to_string(number_) + " '" + entity().name() +
                   "' reached the finish");
    set_bool("Fin", true);
    finished_ = true;
    Stop();
    stop = true;
}

void CourseRunner::set_bool(const char* name, bool value) {
    if (Animator* a = animator.get()) a->set_bool(name, value);
}

AudioSource& CourseRunner::own_source() {
    // A source already on the object is used with its own settings; otherwise one is added at the
    // first shot and found again later.
    if (auto* source = entity().get<AudioSource>()) return *source;
    auto& source = entity().add<AudioSource>();
    source.play_on_awake = false;
    source.group = "SFX";
    source.spatial_blend = 0.6f;
    return source;
}

}  // namespace recess
