#pragma once
// Owns every running routine of a World and resumes each when what it waits for has come.
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/routine.h"

namespace recess {

class Log;

class RoutineScheduler {
  public:
    RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle start(Behaviour* owner, std::string name, Routine routine);
    void stop(Behaviour* owner, const std::string& name);
    void stop(RoutineHandle handle);
    void stop_all(Behaviour* owner);
    bool running(RoutineHandle handle) const;
    bool running(Behaviour* owner, const std::string& name) const;
    size_t count() const;
    size_t count(Behaviour* owner) const;

    void resume_physics_step();  // after each physics step's fixed updates
    void resume_timed();         // game-time, real-time and next-frame waits

    // One line per running routine: owner, name and what it waits for.
    std::vector<std::string> dump() const;

  private:
    // What a resume pass reads, by value and side by side: the wait's kind and deadline are
    // copied out of the routine at each suspend, so a pass touches only the routines it wakes.
    struct Record {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        uint64_t id = 0;
        double until = 0;   // game or real time at which a timed wait ends
        uint64_t mark = 0;  // frame or physics step count when the wait began; the routine awaited
        RoutineWait::Kind kind = RoutineWait::Kind::None;
        bool running = false;
        bool cancelled = false;
    };
    static constexpr size_t kNone = ~size_t(0);

    size_t find(uint64_t id) const;
    size_t add(Behaviour* owner, std::string name, Routine::Handle handle);
    void step(size_t i);
    void drive(size_t i);
    void settle(size_t i);
    void arm_wait(Record& r, const RoutineWait& w);
    bool awaited_gone(const Record& r) const;
    void fail(size_t i);
    void finish(size_t i);
    void destroy(size_t i);
    void compact();
    template <class Pred>
    void resume_where(Pred pred);

    const Clock& clock_;
    Log& log_;
    std::vector<Record> records_;
    std::vector<std::string> names_;  // beside records_, index for index; never read on resume
    uint64_t next_id_ = 1;
    int depth_ = 0;  // nesting of drive(), so erasing waits until the outermost returns
    bool dirty_ = false;
};

}  // namespace recess
