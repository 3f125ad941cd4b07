#include "game/ads/ad_dispatch.h"

namespace recess {

// No rotation exists yet: every dispatch is dropped, as a call into an absent service is.
void dispatch_ad(World&) {}
void dispatch_menu_ad(World&) {}

}  // namespace recess
