#pragma once
// The one optional argument of a message, scheduled call, button press or clip event.
#include <string>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace recess {

using Arg = std::variant<std::monostate, bool, int, float, std::string, Vec3, EntityRef>;

inline bool arg_empty(const Arg& a) {
    return std::holds_alternative<std::monostate>(a);
}
int arg_int(const Arg& a, int fallback = 0);
float arg_float(const Arg& a, float fallback = 0);
bool arg_bool(const Arg& a, bool fallback = false);
std::string arg_string(const Arg& a);
std::string describe_arg(const Arg& a);

}  // namespace recess
