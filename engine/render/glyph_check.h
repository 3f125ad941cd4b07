#pragma once
// For `recess --check`: every character a content file asks to draw (labels' texts, the house
// ads' titles, texts, buttons and icons, every string table's texts) must be in the game's fonts,
// or a box is drawn instead.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace recess {

class TextAtlas;

// Calls `report` once per missing character with "file: object 'A/B': component 'UiLabel':
// field 'text': ...", "file: house ad N 'TITLE': field 'glyph': ..." or "file: key 'K': ...".
void check_glyphs(const nlohmann::json& doc, const std::string& file, TextAtlas& fonts,
                  const std::function<void(const std::string&)>& report);

}  // namespace recess
