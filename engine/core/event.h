#pragma once
// A typed event with subscriptions that unsubscribe themselves when they go out of scope.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace recess {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    // A moved-from std::function has an unspecified value, so the source is emptied explicitly;
    // otherwise both objects might cancel.
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
        // Empties cancel_ before the call, so a nested or repeated reset does not cancel twice.
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

  private:
    std::function<void()> cancel_;
};

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}

    [[nodiscard]] Subscription subscribe(Handler h) {
        int id = state_->next++;
        state_->handlers.emplace_back(id, std::move(h));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            auto s = weak.lock();
            if (!s) return;
            // Ids grow with each subscription and the list keeps their order. Outside a raise
            // the entry goes at once: an event that is seldom raised (a key press) would
            // otherwise gather every subscription its menus ever made.
            auto it = std::lower_bound(s->handlers.begin(), s->handlers.end(), id,
                                       [](const auto& e, int v) { return e.first < v; });
            if (it == s->handlers.end() || it->first != id) return;
            if (s->raising > 0) {
                it->second = nullptr;
                s->dirty = true;
            } else {
                s->handlers.erase(it);
            }
        });
    }

    // Handlers added while raising are not called this time; removed ones are skipped.
    void raise(Args... args) {
        auto state = state_;  // a handler may destroy the event's owner
        size_t n = state->handlers.size();
        ++state->raising;
        for (size_t i = 0; i < n && i < state->handlers.size(); ++i) {
            // Copied because the handler may cancel itself, or subscribe another and make the
            // vector reallocate, while it runs.
            auto h = state->handlers[i].second;
            if (h) h(args...);
        }
        // A nested raise must not erase, as that would shift the entries under the outer loop's
        // index.
        if (--state->raising == 0 && state->dirty) {
            std::erase_if(state->handlers, [](const auto& e) { return !e.second; });
            state->dirty = false;
        }
    }

    size_t subscriber_count() const {
        size_t n = 0;
        for (auto& e : state_->handlers) n += e.second ? 1 : 0;
        return n;
    }

  private:
    struct State {
        std::vector<std::pair<int, Handler>> handlers;
        int next = 1;
        int raising = 0;
        bool dirty = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace recess
