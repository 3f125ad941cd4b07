#pragma once
// What the content checker needs to know of the game's names: which fields and operation
// arguments name something, and where the names of each kind come from.
#include <map>
#include <string>
#include <vector>

namespace recess {

// Kinds the runtime resolves by itself: "sound" (content/sounds/NAME.ogg or .wav, readable),
// "template", "scene", "resource" (any sound, picture, text or JSON resource) and "parameter" (a
// parameter or trigger of some animation controller). The game adds its own kinds ("screen",
// "action", ...).
struct ContentNames {
    // A field of components (or settings assets) of `type`: `path` is the field, then record
    // fields inside it separated by dots ("AudioList.name"); lists are walked.
    struct Field {
        std::string type;
        std::string path;
        std::string kind;
    };
    std::vector<Field> uses;     // these values must name something of their kind
    std::vector<Field> defines;  // these values are names of their kind
    // The string argument of an operation, in clip events and button bindings.
    std::map<std::string, std::string> arguments;           // operation -> kind
    std::map<std::string, std::vector<std::string>> fixed;  // kind -> names the code knows
    // Keys of content/strings that the code asks for itself (formatted lines, switch labels):
    // with the "text" fields they are every key a table needs and every key it may hold.
    std::vector<std::string> code_texts;
    // Numbers that must lie within [low, high]. Every other number in content is refused past
    // kMostContentNumber either way: no game value is that large.
    struct Range {
        std::string type;
        std::string path;
        double low, high;
    };
    std::vector<Range> ranges;
};

inline constexpr double kMostContentNumber = 1e9;

}  // namespace recess
