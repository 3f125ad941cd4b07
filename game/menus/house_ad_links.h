#pragma once
// Where the house ads' call-to-action buttons lead: a scene of the game ("COURSE 1") loads; a
// screen ("Shop") opens only from the first screen, never over a fight or a won level waiting
// for its next button. Elsewhere the ad draws no button rather than one that does nothing.
#include <string>

namespace recess {

class World;

bool house_ad_link_can_open(World& world, const std::string& link);
void open_house_ad_link(World& world, const std::string& link);
// Hands both to the ad platform; once per World.
void install_house_ad_links(World& world);

}  // namespace recess
