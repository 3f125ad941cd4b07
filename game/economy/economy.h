#pragma once
// Economy: coins and their labels, the shops and the locks.

namespace recess {

void register_economy_types();

}  // namespace recess
