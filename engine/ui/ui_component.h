#pragma once
// The UI's component of type T (or derived) on an object, found through type information:
// the layout looks at every object of every canvas each time, and casts add up.
#include "engine/core/entity.h"
#include "engine/core/schema.h"

namespace recess {

template <class T>
T* ui_component(const Entity& e) {
    return static_cast<T*>(e.get(T::static_type()));
}

template <class T>
bool ui_is(const Behaviour& b) {
    return b.type().is_a(T::static_type());
}

}  // namespace recess
