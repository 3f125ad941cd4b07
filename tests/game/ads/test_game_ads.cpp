// End to end: the bot plays "LEVEL 1" three times on the game's real content while the screens'
// dispatches run where the screens call them (after play, when the win screen comes up, after
// its next button); the bot closes every interstitial as a player would.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/platform/ads/ad_platform.h"
#include "engine/platform/ads/net1_sdk.h"
#include "engine/store/progress_store.h"
#include "game/ads/ad_dispatch.h"
#include "game/ads/ad_settings.h"
#include "game/ads/net1.h"
#include "game/ads/net4_ads.h"
#include "game/autoplay/ad_bot.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_scene_loader.h"

namespace recess::test {
namespace {

constexpr float kDt = 1.0f / 60;

template <class T>
int count_components(World& world) {
    int n = 0;
    world.each_entity([&](Entity& e) { n += static_cast<int>(e.get_all<T>().size()); });
    return n;
}

struct Game {
    Game() {
        world = make_game_world(WorldOptions{.seed = 7, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        loaded = world->load_scene_now("LEVEL 1");
        start_autoplay(*world);
    }
    bool shown(const char* screen) const {
        UIManager* ui = world->find_first<UIManager>();
        if (!ui) return false;
        for (auto& s : ui->UIMenus)
            if (s.UI_Name == screen && s.UI_Gameobject && s.UI_Gameobject->active_in_hierarchy())
                return true;
        return false;
    }
    // Plays until the bot has pressed the win screen's next button `levels` times. The screens
    // dispatch on their own: after play, when the win screen comes up, after its next button.
    // Bounded by frames: an ad on screen holds game time.
    void play(int levels, double limit) {
        const int most = static_cast<int>(limit / kDt);
        for (int i = 0; i < most && nexts < levels; ++i) {
            world->frame(kDt);
            nexts = log->count("autoplay: pressed next");
        }
        // The last reload and its first screen.
        for (int i = 0; i < 240; ++i) world->frame(kDt);
    }

    bool loaded = false;
    int nexts = 0;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

TEST(GameAds, TheBotSeesTheFourNetworksServeInTurnOverThreeLevelsAndClosesEachAd) {
    Game g;
    ASSERT_TRUE(g.loaded);
    // Two interstitials a level come up as a player meets them (play, and the win screen or its
    // next button, whichever the one-second lock lets through): four levels give each network
    // its turn twice.
    g.play(4, 3000);
    ASSERT_EQ(g.nexts, 4) << "four levels were not cleared in " << g.world->time() << " s";
    EXPECT_EQ(g.world->store().get(keys::Num), 5);

    AdBot* bot = g.world->find_first<AdBot>();
    ASSERT_NE(bot, nullptr);
    const auto& seen = bot->networks_seen();
    // Each network's turn comes in order. A turn whose network has nothing loaded yet goes by
    // empty, so only the order is fixed.
    ASSERT_GE(seen.size(), 8u);
    ASSERT_EQ(seen[0].rfind("Network ", 0), 0u);
    const int first = seen[0].back() - '1';
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], "Network " + std::to_string((first + i) % 4 + 1)) << "ad " << i + 1;
    AdPlatform& platform = AdPlatform::get(*g.world);
    EXPECT_FALSE(platform.covered());
    int shows = 0;
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GE(platform.network(n).stats().shows, 2) << "network " << n;
        EXPECT_EQ(platform.network(n).stats().closes, platform.network(n).stats().shows);
        shows += platform.network(n).stats().shows;
    }
    EXPECT_EQ(g.log->count("autoplay: ad "), shows) << "one line per ad shown";

    // Four reloads brought four more copies of the ad services; one of each class is left.
    EXPECT_EQ(count_components<Net1>(*g.world), 1);
    EXPECT_EQ(count_components<Net4Inter>(*g.world), 1);
    EXPECT_EQ(platform.net1().onInterstitialAdClosedEvent.subscriber_count(), 1u);

    const AdSettings& ids = ad_settings(*g.world);
    for (const std::string& secret :
         {ids.net1AppKey, ids.net2SdkKey, ids.net2AdUnitId, ids.net3AppId, ids.net3AppSignature,
          ids.net4AndroidGameId, ids.net4IOSGameId})
        for (const std::string& line : g.log->lines)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const std::string& e : g.log->errors) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace recess::test
