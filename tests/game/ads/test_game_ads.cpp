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
        register_engine_types();
        register_game_types();
        world = std::make_unique<World>(WorldOptions{.seed = 7, .log_to_stderr = false});
        log = std::make_unique<LogCapture>(world->log());
        AppOptions none;
        install_engine_services(*world, none, false);
        if (auto hooks = game_hooks(); hooks.install) hooks.install(*world, none);
        loaded = world->load_scene_now("LEVEL 1");
        start_autoplay(*world);
        // Stands in for the win screen's next button: the scene loader the screens use.
        Entity& e = world->create("Next Button");
        world->keep_alive(e);
        loader = &e.add<UISceneLoader>();
        world->activate_new(e);
    }
    bool shown(const char* screen) const {
        UIManager* ui = world->find_first<UIManager>();
        if (!ui) return false;
        for (auto& s : ui->UIMenus)
            if (s.UI_Name == screen && s.UI_Gameobject && s.UI_Gameobject->active_in_hierarchy())
                return true;
        return false;
    }
    // Plays until `levels` wins have been followed by the next button.
    void play(int levels, double limit) {
        bool was_first = false, was_win = false;
        double win_at = 0;
        while (nexts < levels && world->time() < limit) {
            world->frame(kDt);
            bool first = shown(screens::FarstScren), win = shown(screens::Win);
            if (was_first && !first && shown(screens::HUD)) dispatch_ad(*world);  // play
            if (win && !was_win) {
                dispatch_ad(*world);  // the win screen's first run
                win_at = world->time();
            }
            if (win && win_at > 0 && world->time() - win_at > 1.5) {
                win_at = 0;
                world->store().set(keys::Num, world->store().get(keys::Num) + 1);
                loader->LoadScene(world->scene_name());
                dispatch_ad(*world);  // after the next button started the reload
                ++nexts;
            }
            if (first && !was_first)
                if (auto* bot = world->find_first<AutoplayBot>()) bot->finished = false;
            was_first = first;
            was_win = win;
        }
        // The last reload and its first screen.
        for (int i = 0; i < 240; ++i) world->frame(kDt);
    }

    bool loaded = false;
    int nexts = 0;
    UISceneLoader* loader = nullptr;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> log;
};

TEST(GameAds, TheBotSeesTheFourNetworksServeInTurnOverThreeLevelsAndClosesEachAd) {
    Game g;
    ASSERT_TRUE(g.loaded);
    g.play(3, 3000);
    ASSERT_EQ(g.nexts, 3) << "three levels were not cleared in " << g.world->time() << " s";
    EXPECT_EQ(g.world->store().get(keys::Num), 4);

    AdBot* bot = g.world->find_first<AdBot>();
    ASSERT_NE(bot, nullptr);
    const auto& seen = bot->networks_seen();
    // Nine dispatches (play, win, next per level); each network's turn comes in order. A turn
    // whose network has nothing loaded yet goes by empty, so only the order is fixed.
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

    // Three reloads brought three more copies of the ad services; one of each class is left.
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
