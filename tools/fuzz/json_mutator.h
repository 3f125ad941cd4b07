#pragma once
// Edits a parsed JSON tree the way a slip of a level designer's hand would: a value of another
// kind, a number far out of range, a changed or borrowed string (a name from elsewhere in the
// file, so templates end up including themselves), a deleted key or entry, a copied entry.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>

namespace recess::fuzz {

// One edit somewhere in `doc`; the random engine decides where and what.
void mutate(nlohmann::json& doc, std::mt19937& rng);

}  // namespace recess::fuzz
