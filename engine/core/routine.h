#pragma once
// Routines: timed sequences written top to bottom as C++20 coroutines owned by a component.
//
//   Routine Fader::fade_in() {
//       co_await seconds(0.3f);
//       ...
//   }
//   start_routine("fade", fade_in());
//
// Write routines as member functions (or free functions taking what they need by value):
// a lambda coroutine's captures die with the lambda. The owner's removal ends its routines
// and runs their destructors; a routine never resumes into a removed object.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace recess {

class Behaviour;

struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, PhysicsStep, Routine };
    Kind kind = Kind::None;
    double amount = 0;     // seconds asked for
    double until = 0;      // absolute time at which the wait ends
    uint64_t frame = 0;    // frame (or physics step) count when the wait began
    uint64_t routine = 0;  // id of the routine waited on
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Awaiting another routine starts it under the same owner and name and waits for its end.
    struct ChildAwait {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        Handle pending_child;  // set by ChildAwait, taken over by the scheduler
        std::exception_ptr error;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        ChildAwait await_transform(Routine child) noexcept { return {child.release()}; }
        template <class A>
        A&& await_transform(A&& a) noexcept {
            return std::forward<A>(a);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, nullptr); }

  private:
    Handle handle_;
};

inline void Routine::ChildAwait::await_suspend(Handle parent) noexcept {
    parent.promise().wait = {RoutineWait::Kind::Routine};
    parent.promise().pending_child = child;
}

namespace detail {
struct WaitAwait {
    RoutineWait::Kind kind;
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {kind, amount}; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (frozen while the time scale is 0).
inline detail::WaitAwait seconds(double s) {
    return {RoutineWait::Kind::GameSeconds, s};
}
// Seconds of real time (go on while the game is paused).
inline detail::WaitAwait real_seconds(double s) {
    return {RoutineWait::Kind::RealSeconds, s};
}
inline detail::WaitAwait next_frame() {
    return {RoutineWait::Kind::NextFrame, 0};
}
inline detail::WaitAwait next_physics_step() {
    return {RoutineWait::Kind::PhysicsStep, 0};
}

// Identifies one started routine; waiting on it with wait_for() ends when it ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
inline detail::WaitAwait wait_for(RoutineHandle h) {
    return {RoutineWait::Kind::Routine, static_cast<double>(h.id)};
}

}  // namespace recess
