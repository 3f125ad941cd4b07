#pragma once
// Advertising: the rotation over four networks and their clients.
namespace recess {

void register_ads_types();

}  // namespace recess
