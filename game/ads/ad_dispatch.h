#pragma once
// The screens' ad dispatch: each screen that wants an interstitial calls one of these from its
// own Ads(); the rotation behind them decides which network serves. With no rotation in the
// scene a dispatch does nothing.
namespace recess {

class World;

// The dispatch of the first screen, the win screen and the reward screen: asks the network
// whose turn it is for an interstitial.
void dispatch_ad(World& world);
// The main menu's dispatch: moves the turn on without asking any network.
void dispatch_menu_ad(World& world);

}  // namespace recess
