#pragma once
// The game's menus: registered apart from the screen machinery, which the fighters and the
// waves use without them.
namespace recess {

void register_menus_types();

}  // namespace recess
