#include "game/ads/ad_dispatch.h"

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/ads/ads_rotation.h"
#include "game/frame/progress_keys.h"

namespace recess {

namespace {

// Four tests in order, each reading "ADS" afresh; a request writes 10 at once, so at most one
// request is made per dispatch.
template <class Rotation, class Ops>
void dispatch(World& world, Ops ops) {
    Rotation* rotation = world.find_first<Rotation>();
    if (!rotation) return;
    for (int n = 1; n <= 4; ++n)
        if (world.store().get(keys::ADS) == n) (rotation->*ops[n - 1])();
}

}  // namespace

void dispatch_ad(World& world) {
    using Op = void (AdsDuration::*)();
    static constexpr Op ops[] = {&AdsDuration::Net1AdsShow, &AdsDuration::Net2AdsShow,
                                 &AdsDuration::Net3AdsShow, &AdsDuration::Net4AdsShow};
    dispatch<AdsDuration>(world, ops);
}

void dispatch_menu_ad(World& world) {
    using Op = void (AdsManagerDuree::*)();
    static constexpr Op ops[] = {&AdsManagerDuree::Net1ADSSShow, &AdsManagerDuree::Net2ADShow,
                                 &AdsManagerDuree::Net3AdsShow, &AdsManagerDuree::Net4AdsShow};
    dispatch<AdsManagerDuree>(world, ops);
}

}  // namespace recess
