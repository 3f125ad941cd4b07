#pragma once
// The base of objects an SDK calls back through a pointer: the SDK keeps only a weak token, so
// a listener that is gone before its callback arrives is skipped instead of called.
#include <memory>

namespace recess {

class AdListener {
  public:
    AdListener() : alive_(std::make_shared<char>(0)) {}
    virtual ~AdListener() = default;
    AdListener(const AdListener&) = delete;
    AdListener& operator=(const AdListener&) = delete;
    std::weak_ptr<char> liveness() const { return alive_; }

  private:
    std::shared_ptr<char> alive_;
};

// Calls `f(listener)` later only if the listener still exists then.
template <class L, class F>
auto guarded(L* listener, F f) {
    std::weak_ptr<char> token = listener ? listener->liveness() : std::weak_ptr<char>();
    return [listener, token, f = std::move(f)](auto&&... args) {
        if (listener && !token.expired()) f(*listener, args...);
    };
}

}  // namespace recess
