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
#include "game/ads/net1_ads.h"
#include "game/ads/net4_ads.h"
#include "game/autoplay/ad_bot.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/fighter_bot.h"
#include "game/frame/progress_keys.h"
#include "game/game.h"
#include "game/screens/screen_names.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_scene_loader.h"
#include "tests/frame_step.h"

namespace recess::test {
namespace {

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

TEST(GameAds, ShippedCapsKeepAFirstLaunchsFirstFightsFreeAndAdsApartWithTheTurnInOrder) {
    Game g;
    ASSERT_TRUE(g.loaded);
    AdPlatform& platform = AdPlatform::get(*g.world);
    ASSERT_TRUE(platform.first_launch());
    const float quiet = platform.settings().first_launch_quiet;
    const float gap = platform.settings().interstitial_gap;
    ASSERT_GT(quiet, 100) << "longer than the first level takes";
    ASSERT_GT(gap, 60) << "longer than a win screen and its reload";
    std::vector<double> shown_at;
    Subscription cover = platform.cover_changed().subscribe([&](bool up) {
        if (up) shown_at.push_back(g.world->real_time());
    });
    // The screens ask after play, when the win screen comes up and after its next button; each
    // reload starts the turn at network 1 again.
    g.play(6, 6000);
    ASSERT_EQ(g.nexts, 6) << "six levels were not cleared in " << g.world->time() << " s";
    EXPECT_EQ(g.world->store().get(keys::Num), 7);

    ASSERT_FALSE(shown_at.empty());
    EXPECT_GE(shown_at.front(), quiet) << "nothing before the first fights of a first launch";
    for (size_t i = 1; i < shown_at.size(); ++i)
        EXPECT_GE(shown_at[i] - shown_at[i - 1], gap) << "never two back to back: ad " << i + 1;

    AdBot* bot = g.world->find_first<AdBot>();
    ASSERT_NE(bot, nullptr);
    ASSERT_EQ(bot->networks_seen().size(), shown_at.size());
    for (const std::string& n : bot->networks_seen())
        EXPECT_TRUE(n == "Network 1" || n == "Network 2" || n == "Network 3") << n;
    EXPECT_FALSE(platform.covered());
    int shows = 0;
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(platform.network(n).stats().closes, platform.network(n).stats().shows);
        shows += platform.network(n).stats().shows;
    }
    EXPECT_EQ(g.log->count("autoplay: ad "), shows) << "one line per ad shown";

    // Every reload brought another copy of the ad services; one of each class is left.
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
