#pragma once
// Owns every running routine of a World and resumes each when what it waits for has come.
#include <memory>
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
    struct Record {
        uint64_t id = 0;
        Behaviour* owner = nullptr;
        std::string name;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };

    Record* find(uint64_t id) const;
    void drive(Record* r);
    void arm_wait(Record* r);
    void finish(Record* r);
    void destroy(Record* r);
    void compact();
    template <class Pred>
    void resume_where(Pred pred);

    const Clock& clock_;
    Log& log_;
    std::vector<std::unique_ptr<Record>> records_;
    uint64_t next_id_ = 1;
    int depth_ = 0;  // nesting of drive(), so erasing waits until the outermost returns
    bool dirty_ = false;
};

}  // namespace recess
