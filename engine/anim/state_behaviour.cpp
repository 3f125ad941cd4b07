/*
 * Keeps one process-wide map from type name to factory, built on first use so registration works
 * even during static initialisation.
 */
#include "engine/anim/state_behaviour.h"

#include <map>

namespace recess {
namespace {

std::map<std::string, StateBehaviourFactory, std::less<>>& factories() {
    static std::map<std::string, StateBehaviourFactory, std::less<>> all;
    return all;
}

}  // namespace

void register_state_behaviour(const std::string& type, StateBehaviourFactory make) {
    // Registering a name again replaces its earlier factory.
    factories()[type] = std::move(make);
}

const StateBehaviourFactory* find_state_behaviour(const std::string& type) {
    auto it = factories().find(type);
    return it == factories().end() ? nullptr : &it->second;
}

}  // namespace recess
