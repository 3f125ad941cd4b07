#pragma once
// A World with an in-memory store and scripted input, in which the course's pieces are built
// one by one; each step is a frame of `dt`.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/progress_store.h"
#include "game/course/timer.h"
#include "tests/frame_step.h"

namespace recess {
class UiLabel;
}

namespace recess::test {

struct CourseRig {
    CourseRig();
    ~CourseRig();

    // A live object with one component of type T.
    template <class T>
    T& make(const std::string& name) {
        Entity& e = w->create(name);
        T& c = e.add<T>();
        w->activate_new(e);
        return c;
    }
    Timer& clock(UiLabel* text = nullptr);  // started, showing on `text`
    // One short frame after which the started clock reads `seconds` remaining.
    void run_to(float seconds);
    void step(float dt = kDt);
    int key(const std::string& k) const { return w->store().get(k); }
    int lines(const std::string& what) const { return log->count(what); }

    std::unique_ptr<World> w;
    std::unique_ptr<LogCapture> log;
    QueueSource* queue = nullptr;
    Timer* timer = nullptr;
};

}  // namespace recess::test
