#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "game/economy/coin_feedback.h"
#include "game/economy/coins.h"
#include "game/economy/economy.h"
#include "game/economy/shop.h"
#include "game/frame/progress_keys.h"

namespace recess {
namespace {

TEST(Coins, CompactAndGainFormats) {
    struct Case {
        int n;
        const char* compact;  // "" : the label keeps its text
        const char* gain;
    };
    const Case cases[] = {
        {999, "999", "+999"},
        {1000, "1K.0", "+1K.0"},
        {1050, "1K.0", "+1K.0"},
        {5738, "5K.7", "+5K.7"},
        {11476, "11K.4", "+11K.4"},
        {999999, "999K.9", "+999K.9"},
        {1000000, "1000K.0", "+1000K.0"},
        {1, "1", "+1"},
        {0, "", "0"},
        {-20, "", "-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(compact_coins(c.n).value_or(""), c.compact);
        EXPECT_EQ(gain_coins(c.n), c.gain);
    }
}

struct CoinWorld : ::testing::Test {
    void SetUp() override {
        register_ui_types();
        register_economy_types();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
    }
    template <class T>
    T& label_with(const char* text) {
        Entity& e = world->create("Label");
        e.add<UiLabel>().text = text;
        T& t = e.add<T>();
        world->activate_new(e);
        world->frame(0.02f);
        return t;
    }
    std::unique_ptr<World> world;
};

// A fresh install shows the scene's text; the gain label's "+Best2" gives way to "cash" on the
// next frame once "cash" is positive.
TEST_F(CoinWorld, LabelsShowCashAndTheGainGivesWayToIt) {
    auto& coins = label_with<CoinsManager>("0");
    auto& gain = label_with<CoinsMAnager2>("0");
    coins.transferCoin();
    EXPECT_EQ(coins.text->text, "0");
    add_to_balance(*world, -20);  // a death before any reward
    gain.transferCoin();
    EXPECT_EQ(gain.text->text, "-20");
    EXPECT_EQ(world->store().get(keys::Best), -20);
    EXPECT_EQ(world->store().get(keys::Best2), -20);
    world->frame(0.02f);
    EXPECT_EQ(gain.text->text, "-20");  // no cash yet: the gain stays

    world->store().set(keys::cash, 5738);
    add_to_balance(*world, 30);
    gain.transferCoin();
    EXPECT_EQ(gain.text->text, "+10");
    world->frame(0.02f);
    EXPECT_EQ(gain.text->text, "5K.7");
    coins.transferCoin();
    EXPECT_EQ(coins.text->text, "5K.7");
}

// The balance is held at the edge of the store's 32 bits rather than wrapping round.
TEST_F(CoinWorld, TheBalanceNeverWraps) {
    world->store().set(keys::Best, 2147483000);
    world->store().set(keys::Best2, 2147483000);
    add_to_balance(*world, 5000);
    EXPECT_EQ(world->store().get(keys::Best), 2147483647);
    EXPECT_EQ(world->store().get(keys::Best2), 2147483647);
}

// The features shop opens by balance and its purchases last only as long as the scene.
TEST_F(CoinWorld, FeaturesOpenByBalanceAndAreNotKept) {
    Entity& root = world->create("Features");
    auto& f = root.add<ShopFeatures>();
    auto make = [&](const char* name) {
        Entity& e = world->create(name, &root);
        return EntityRef(&e);
    };
    f.Alock1 = make("Alock1");
    f.Alock2 = make("Alock2");
    f.Alock3 = make("Alock3");
    f.Add2 = make("Add2");
    f.CoinAndNum2 = make("CoinAndNum2");
    f.Button2 = make("Button2");
    f.Button2.get()->set_active(false);
    world->activate_new(root);
    world->store().set(keys::Best, 3300);
    world->store().set(keys::Best2, 3300);
    world->frame(0.02f);
    EXPECT_FALSE(f.Alock1.get()->active_self());
    EXPECT_FALSE(f.Alock2.get()->active_self());
    EXPECT_TRUE(f.Alock3.get()->active_self());
    f.Selected2();
    EXPECT_TRUE(f.Button2.get()->active_self());
    EXPECT_FALSE(f.Add2.get()->active_self());
    EXPECT_EQ(world->store().get(keys::Best), 0);
    EXPECT_EQ(world->store().get(keys::Best2), 0);
}

// A popped-up number rises and fades over its life, then goes; popped again while still rising
// it starts over from its own place, not from where it had got to.
TEST_F(CoinWorld, AFloatingNumberRisesFadesAndStartsOverFromItsPlace) {
    Entity& e = world->create("Gain");
    auto& rect = e.add<UiRect>();
    rect.anchored_position = {0, 10};
    e.add<UiLabel>().text = "+25";
    auto& number = e.add<FloatingNumber>();
    number.life = 1.0f;
    number.rise = 60;
    world->activate_new(e);
    for (int i = 0; i < 25; ++i) world->frame(0.02f);  // half its life
    const float halfway = rect.anchored_position.y;
    EXPECT_GT(halfway, 10 + 30) << "eases out: more than half the rise at half the life";
    EXPECT_LT(e.get<UiLabel>()->color.a, 1);
    e.set_active(false);
    e.set_active(true);
    EXPECT_EQ(rect.anchored_position.y, 10);
    EXPECT_EQ(e.get<UiLabel>()->color.a, 1);
    for (int i = 0; i < 49; ++i) world->frame(0.02f);
    EXPECT_TRUE(e.active_self()) << "just inside its life";
    for (int i = 0; i < 2; ++i) world->frame(0.02f);
    EXPECT_FALSE(e.active_self()) << "gone once its life is over";
    EXPECT_EQ(rect.anchored_position.y, 10);
}

}  // namespace
}  // namespace recess
