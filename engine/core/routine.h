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

// What a routine asked for at its last suspend; the scheduler turns it into a deadline.
struct RoutineWait {
    enum class Kind : uint8_t { None, GameSeconds, RealSeconds, NextFrame, PhysicsStep, Routine };
    Kind kind = Kind::None;
    double amount = 0;  // seconds asked for, or the id of the routine waited on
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
    parent.promise().wait.kind = RoutineWait::Kind::Routine;
    parent.promise().wait.amount = 0;
    parent.promise().pending_child = child;
}

namespace detail {
// The kind is part of the type, so the awaiter a routine keeps across its suspend is one
// number: copying a two-field awaiter read both fields back as one wide load just after they
// were written, which stalled every resume.
template <RoutineWait::Kind K>
struct WaitAwait {
    double amount;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = K;
        h.promise().wait.amount = amount;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (frozen while the time scale is 0).
inline detail::WaitAwait<RoutineWait::Kind::GameSeconds> seconds(double s) {
    return {s};
}
// Seconds of real time (go on while the game is paused).
inline detail::WaitAwait<RoutineWait::Kind::RealSeconds> real_seconds(double s) {
    return {s};
}
inline detail::WaitAwait<RoutineWait::Kind::NextFrame> next_frame() {
    return {0};
}
inline detail::WaitAwait<RoutineWait::Kind::PhysicsStep> next_physics_step() {
    return {0};
}

// Identifies one started routine; waiting on it with wait_for() ends when it ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
inline detail::WaitAwait<RoutineWait::Kind::Routine> wait_for(RoutineHandle h) {
    return {static_cast<double>(h.id)};
}

}  // namespace recess
