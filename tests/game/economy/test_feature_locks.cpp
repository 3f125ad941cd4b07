// The features shop's first lock at its price, one coin short and exactly there.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "game/economy/economy.h"
#include "game/economy/shop.h"
#include "game/frame/progress_keys.h"

namespace recess {
namespace {

TEST(FeatureLocks, FeatureOneOpensAtTwelveHundredAndNotACoinBefore) {
    register_ui_types();
    register_economy_types();
    struct Case {
        int best;
        bool first_open, second_open;
    };
    // The cases sit on both sides of two prices: 1199 opens nothing, 1200 the first lock, 3299
    // still only the first, and 3300 the second as well.
    for (const Case c : {Case{1199, false, false}, Case{1200, true, false}, Case{3299, true, false},
                         Case{3300, true, true}}) {
        SCOPED_TRACE(c.best);
        // A fresh world for each case, so a lock opened by one balance cannot carry over into the
        // next.
        World world(WorldOptions{.log_to_stderr = false});
        Entity& root = world.create("Features");
        auto& f = root.add<ShopFeatures>();
        f.Alock1 = EntityRef(&world.create("Alock1", &root));
        f.Alock2 = EntityRef(&world.create("Alock2", &root));
        f.Alock3 = EntityRef(&world.create("Alock3", &root));
        world.activate_new(root);
        // The balance is set after activation, so the locks must follow it in the next frame.
        world.store().set(keys::Best, c.best);
        world.frame(0.02f);
        // An open lock is one whose entity has been switched off, hence the negation.
        EXPECT_EQ(!f.Alock1.get()->active_self(), c.first_open);
        EXPECT_EQ(!f.Alock2.get()->active_self(), c.second_open);
        EXPECT_TRUE(f.Alock3.get()->active_self());
    }
}

}  // namespace
}  // namespace recess
