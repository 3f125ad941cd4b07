/*
 * Writes a store's entries out as one JSON object and lays such text back over a store, where keys
 * the text lacks keep their stored values.
 */
#include "engine/app/browser_store.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/store/progress_store.h"

namespace recess {

std::string progress_journal(const ProgressStore& store) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : store.entries()) values[key] = value;
    // Keys are the game's own, but a key that is not valid UTF-8 must not stop the save.
    return values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int apply_progress_journal(ProgressStore& store, const std::string& journal, std::string* error) {
    // With exceptions off, malformed text gives a discarded value, which is no object either, so
    // the one test below catches both cases.
    nlohmann::json values = nlohmann::json::parse(journal, nullptr, false);
    if (!values.is_object()) {
        if (error) *error = "the saved journal is not a JSON object; it is ignored";
        return 0;
    }
    int changed = 0;
    std::string skipped;
    for (const auto& [key, value] : values.items()) {
        // The type test must come first, since get throws on a string or null. A 3.0 counts as a
        // float and is skipped, as is 2147483648, one past the int maximum.
        if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int>::min() ||
            value.get<int64_t>() > std::numeric_limits<int>::max()) {
            skipped += (skipped.empty() ? "" : ", ") + ("'" + key + "'");
            continue;
        }
        int v = static_cast<int>(value.get<int64_t>());
        if (store.get(key) == v) continue;
        store.set(key, v);
        ++changed;
    }
    // Cleared when nothing was skipped, so an old message does not linger.
    if (error)
        *error =
            skipped.empty() ? "" : "saved values that are not whole numbers skipped: " + skipped;
    return changed;
}

}  // namespace recess
