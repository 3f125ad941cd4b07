/*
 * Converts the optional argument of a message or scheduled call to the type its receiver wants.
 * Each arg_ function tests the held type in turn; the numeric and bool ones return the caller's
 * fallback when nothing fits, and none of them lets a parse failure escape. describe_arg builds
 * text for people instead.
 */
#include "engine/core/value.h"

#include <cmath>

#include "engine/core/entity.h"

namespace recess {

// Floats round to nearest, halves away from zero: 2.5 gives 3. Text may have a tail, so "12px"
// gives 12; "px" or a number beyond int gives the fallback.
int arg_int(const Arg& a, int fallback) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(std::lround(*f));
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            return std::stoi(*s);
        } catch (...) {
        }
    }
    return fallback;
}

float arg_float(const Arg& a, float fallback) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            return std::stof(*s);
        } catch (...) {
        }
    }
    return fallback;
}

bool arg_bool(const Arg& a, bool fallback) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0;
    return fallback;
}

// Floats come out with six decimals: 0.5 gives "0.500000".
std::string arg_string(const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return {};
}

std::string describe_arg(const Arg& a) {
    if (arg_empty(a)) return "";
    if (auto* e = std::get_if<EntityRef>(&a)) {
        Entity* ent = e->get();
        // The object may have gone since the argument was made.
        return ent ? "'" + ent->name() + "'" : "(removed)";
    }
    if (auto* v = std::get_if<Vec3>(&a))
        return "(" + std::to_string(v->x) + ", " + std::to_string(v->y) + ", " +
               std::to_string(v->z) + ")";
    if (std::holds_alternative<std::string>(a)) return "\"" + arg_string(a) + "\"";
    return arg_string(a);
}

}  // namespace recess
