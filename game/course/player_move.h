#pragma once
// The five computer runners of the course. They walk toward their target in green, stand in
// red, stop for good at the finish, and fall when the clock says their turn has come; the
// classes differ only in the test that decides when. A runner that has been shot says so
// through its class's flag, which the clock folds back into the store.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;
class Animator;
class AudioSource;

class CourseRunner : public Behaviour {
    RECESS_BEHAVIOUR(CourseRunner, Behaviour)
  public:
    float speed = 1.0f;               // world units per second
    EntityRef target;                 // the point the runner walks to
    bool ismove = false;              // walking
    bool stop = false;                // finished or shot: never moves again
    bool Playerismove = false;        // the last step was a walking step
    ResourceRef Shot;                 // played once on the runner's own source when it is shot
    ComponentRef<Animator> animator;  // the first among the runner's children, looked up

    static void describe(Schema<CourseRunner>& s);

    // Which of the five this is, 1..5, and its class's flag (process-wide).
    int number() const { return number_; }
    bool& playAudio();

    void start() override;
    void update() override;
    void on_contact(Entity& other) override;
    // A runner moved by code meets the finish through its gate, a trigger.
    void on_trigger(Entity& other) override { on_contact(other); }

    void Move();
    void Stop();
    void Death();
    void Walk();
    void Idle();
    void DeathPlayer();

  protected:
    explicit CourseRunner(int number) : number_(number) {}
    // The clock has made it this runner's turn (and its mailbox is still open).
    virtual bool ShotDue() const = 0;
    bool turn_is_mine() const;
    bool finished() const;

  private:
    AudioSource& own_source();
    void set_bool(const char* name, bool value);

    int number_;
    bool finished_ = false;  // touched the finish; stands in for the animator's "Fin"
};

// Shot at the start of the first red phase.
class PlayerMove : public CourseRunner {
    RECESS_BEHAVIOUR(PlayerMove, CourseRunner)
  public:
    PlayerMove() : CourseRunner(1) {}

  protected:
    bool ShotDue() const override { return turn_is_mine(); }
};

// Shot at the start of the second red phase.
class PlayerMove2 : public CourseRunner {
    RECESS_BEHAVIOUR(PlayerMove2, CourseRunner)
  public:
    PlayerMove2() : CourseRunner(2) {}

  protected:
    bool ShotDue() const override { return turn_is_mine(); }
};

// Shot when time runs out with the player short of the finish, unless it got there itself.
class PlayerMove3 : public CourseRunner {
    RECESS_BEHAVIOUR(PlayerMove3, CourseRunner)
  public:
    PlayerMove3() : CourseRunner(3) {}

  protected:
    bool ShotDue() const override { return turn_is_mine() && !finished(); }
};

// Shot at the start of the fourth red phase.
class PlayerMove4 : public CourseRunner {
    RECESS_BEHAVIOUR(PlayerMove4, CourseRunner)
  public:
    PlayerMove4() : CourseRunner(4) {}

  protected:
    bool ShotDue() const override { return turn_is_mine(); }
};

// Shot at the start of the fifth red phase.
class PlayerMove5 : public CourseRunner {
    RECESS_BEHAVIOUR(PlayerMove5, CourseRunner)
  public:
    PlayerMove5() : CourseRunner(5) {}

  protected:
    bool ShotDue() const override { return turn_is_mine(); }
};

}  // namespace recess
