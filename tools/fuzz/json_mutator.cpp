/*
 * Makes one random edit to a JSON tree. mutate first walks the whole tree with collect, which
 * gathers a pointer to every node and a copy of every string and key, then picks a node and one of
 * eight kinds of edit. Borrowed strings come from that list, so a new value often names something
 * the document already mentions. Some picks change nothing, such as a deletion aimed at a number.
 */
#include "tools/fuzz/json_mutator.h"

#include <string>
#include <vector>

namespace recess::fuzz {

namespace {

using json = nlohmann::json;

// Parents come before their children, with the root first. The pointers hold only until the tree
// changes, which is why mutate collects afresh on each call and makes a single edit.
void collect(json& j, std::vector<json*>& nodes, std::vector<std::string>& strings) {
    nodes.push_back(&j);
    if (j.is_string()) strings.push_back(j.get<std::string>());
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            strings.push_back(it.key());
            collect(it.value(), nodes, strings);
        }
    } else if (j.is_array()) {
        for (auto& v : j) collect(v, nodes, strings);
    }
}

// All are doubles, so even 65535 enters the tree as a floating-point number and not as an integer.
const double kNumbers[] = {0,      -1,    1,      0.5,   -0.0,       1e30,          -1e30,
                           3.4e38, 1e300, 1e-300, 65535, 2147483647, -2147483648.0, 4294967296.0,
                           1e15};
// The entry with bytes ff fe is not valid UTF-8. A strict dump would throw on it, so whoever
// writes the tree out needs a lenient error handler.
const char* kStrings[] = {"",           "Default",  "Player", "Enemy",        "null",
                          "../x",       "a/b",      "UI",     "GameSettings", "HitEffect",
                          "Projectile", "\xff\xfe", "LEVEL 1"};

json some_value(std::mt19937& rng, const std::vector<std::string>& strings) {
    switch (rng() % 9) {
        case 0:
            return nullptr;
        case 1:
            return bool(rng() & 1);
        case 2:
            return kNumbers[rng() % std::size(kNumbers)];
        case 3:
            // Widened to 64 bits before subtracting, so the result covers -2147483648 to
            // 2147483647 without wrapping.
            return int64_t(rng()) - int64_t(1u << 31);
        case 4:
            return kStrings[rng() % std::size(kStrings)];
        case 5:
            // The test for empty also prevents a remainder by zero.
            return strings.empty() ? json("") : json(strings[rng() % strings.size()]);
        case 6:
            return json::array({1, 2, 3});
        case 7:
            return json::object();
        default:
            return std::string(rng() % 300, 'x');
    }
}

}  // namespace

void mutate(json& doc, std::mt19937& rng) {
    std::vector<json*> nodes;
    std::vector<std::string> strings;
    collect(doc, nodes, strings);
    // The list has at least the root in it. The root can be the pick, so the whole document may be
    // replaced.
    json& at = *nodes[rng() % nodes.size()];
    switch (rng() % 8) {
        case 0:  // another kind of value
            at = some_value(rng, strings);
            break;
        case 1:  // a number nudged or blown up
            // For example, 5 may become -5 plus 0 to 6, or about 5e20.
            if (at.is_number())
                at = at.get<double>() * (rng() & 1 ? -1.0 : 1e20) + double(rng() % 7);
            else
                at = some_value(rng, strings);
            break;
        case 2:  // a string changed, or one borrowed from elsewhere
            if (at.is_string() && !strings.empty() && (rng() & 1))
                at = strings[rng() % strings.size()];
            else if (at.is_string())
                at = at.get<std::string>() + char('a' + rng() % 26);
            else
                at = some_value(rng, strings);
            break;
        case 3:  // a key or an entry deleted
            if (at.is_object() && !at.empty()) {
                auto it = at.begin();
                std::advance(it, rng() % at.size());
                at.erase(it);
            } else if (at.is_array() && !at.empty()) {
                at.erase(at.begin() + long(rng() % at.size()));
            }
            break;
        case 4:  // an entry copied next to itself
            if (at.is_array() && !at.empty()) {
                json copy = at[rng() % at.size()];
                at.push_back(std::move(copy));
            }
            break;
        case 5:  // a key added with a borrowed name
            // A borrowed name that is already a key here has its value replaced.
            if (at.is_object() && !strings.empty())
                at[strings[rng() % strings.size()]] = some_value(rng, strings);
            break;
        case 6:  // a node wrapped one level deeper
            at = json::array({at});
            break;
        default:  // the node copied over another one (an object inside itself, in effect)
            if (nodes.size() > 1) {
                // Copied first because the source may contain the target or lie inside it. With
                // {"a": 1}, putting the root over the 1 gives {"a": {"a": 1}}.
                json copy = *nodes[rng() % nodes.size()];
                at = std::move(copy);
            }
            break;
    }
}

}  // namespace recess::fuzz
