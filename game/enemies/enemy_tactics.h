#pragma once
// What an enemy does while its target is out of attack range, and the distance bands of the
// target. Stored and compared as numbers: the values never change.
#include <utility>

#include "engine/core/schema.h"

namespace recess {

enum class ENEMYTACTIC : int {
    ENGAGE = 0,              // walk up to attack range and attack
    KEEPCLOSEDISTANCE = 1,   // keep closeRangeDistance
    KEEPMEDIUMDISTANCE = 2,  // keep midRangeDistance
    KEEPFARDISTANCE = 3,     // keep farRangeDistance
    STANDSTILL = 4,          // stay idle
};

enum class RANGE : int { ATTACKRANGE = 0, CLOSERANGE = 1, MIDRANGE = 2, FARRANGE = 3 };

template <>
struct EnumInfo<ENEMYTACTIC> {
    static constexpr std::pair<const char*, ENEMYTACTIC> members[] = {
        {"ENGAGE", ENEMYTACTIC::ENGAGE},
        {"KEEPCLOSEDISTANCE", ENEMYTACTIC::KEEPCLOSEDISTANCE},
        {"KEEPMEDIUMDISTANCE", ENEMYTACTIC::KEEPMEDIUMDISTANCE},
        {"KEEPFARDISTANCE", ENEMYTACTIC::KEEPFARDISTANCE},
        {"STANDSTILL", ENEMYTACTIC::STANDSTILL},
    };
};

template <>
struct EnumInfo<RANGE> {
    static constexpr std::pair<const char*, RANGE> members[] = {
        {"ATTACKRANGE", RANGE::ATTACKRANGE},
        {"CLOSERANGE", RANGE::CLOSERANGE},
        {"MIDRANGE", RANGE::MIDRANGE},
        {"FARRANGE", RANGE::FARRANGE},
    };
};

}  // namespace recess
