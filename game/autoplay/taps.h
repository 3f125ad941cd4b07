#pragma once
// What the bot's thumb does on a screen: find a button by what is written on it, and tap it
// where it is drawn.
#include <cstddef>
#include <string>

namespace recess {

class World;
class Entity;

// True when the named screen of the scene's UI is up.
bool screen_shown(World& world, const char* name);
// The root object of the named screen, when it is up.
Entity* shown_screen(World& world, const char* name);
// The same for `count` screens at once (one look at the scene's UI): out[i] for names[i].
void shown_screens(World& world, const char* const* names, Entity** out, size_t count);
// The first usable button under `root` whose label holds `word` (any case).
Entity* button_with_label(Entity& root, const std::string& word);
// The first object under `root` whose label reads `text` exactly, then the nearest parent
// that holds a button labelled `word`: a card's button.
Entity* card_button(Entity& root, const std::string& text, const std::string& word);
// Taps the button where it is drawn; presses it directly when something drawn over it took
// the tap.
void tap_button(World& world, Entity& button);
// The text of the first label under `root` that starts with `prefix`, or "".
std::string label_starting(Entity& root, const std::string& prefix);

}  // namespace recess
