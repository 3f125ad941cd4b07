#pragma once
// The bot behind --autoplay. One surviving object carries a part per kind of play; each part
// acts only when what is on screen is its business.
namespace recess {

class World;

// Starts the bot for this World; it survives scene loads.
void start_autoplay(World& world);
void register_autoplay_types();

}  // namespace recess
