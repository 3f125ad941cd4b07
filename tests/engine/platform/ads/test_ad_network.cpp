/*
 * Drives the local ad networks and their on-screen views frame by frame, checking what callers
 * hear and what the player sees. A test starts a network, loads a unit, runs frames until the
 * outcome is delivered, then shows the ad and closes or hides it. Start-up and load outcomes
 * arrive in later frames, so frames have to run between a request and the check on it; at the
 * default step of 0.02 s, seconds(0.4f) is 20 frames. The networks of one rig share a single
 * interstitial, held by the platform.
 */
#include <gtest/gtest.h>

#include "engine/platform/ads/ad_views.h"
#include "engine/ui/ui.h"
#include "tests/engine/platform/ads/ad_rig.h"

namespace recess::test {

namespace {

// With 0.5 s for each stage, the start-up ends at about 0.5 s and the load, asked for at the same
// moment, at about 1.0 s. The checks fall at 0.4, 0.6 and 1.2 s, well clear of those edges, so
// rounding to whole frames cannot change the result.
TEST(AdNetwork, OutcomesArriveInALaterFrameAfterTheLatency) {
    AdRig rig(AdRig::settings(0.5f));
    AdNetwork& n = rig.platform->network(2);
    std::vector<std::string> heard;
    n.initialise("id", [&](bool ok, const std::string&) { heard.push_back(ok ? "up" : "down"); });
    n.load("unit", [&](AdOutcome o, const std::string&) { heard.push_back(outcome_message(o)); });
    EXPECT_TRUE(heard.empty()) << "nothing is reported during the call";
    EXPECT_TRUE(n.loading("unit"));
    rig.seconds(0.4f);
    EXPECT_TRUE(heard.empty());
    rig.seconds(0.2f);
    EXPECT_EQ(heard, std::vector<std::string>{"up"});
    EXPECT_FALSE(n.ready("unit")) << "the load waits for the start-up, then takes its own time";
    rig.seconds(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"up", "filled"}));
    EXPECT_TRUE(n.ready("unit"));
}

// The script gives up one entry per load, and a fill rate of 0 turns the loads after it into "no
// fill". Index 2 in the settings is number 3 in network(). Of six loads, four follow the script
// and two the rate, so only the third fills.
TEST(AdNetwork, ScriptedOutcomesComeFirstThenTheFillRate) {
    auto s = AdRig::settings(0);
    s.networks[2].outcomes = {"no fill", "error", "fill", "no fill"};
    s.networks[2].fill_rate = 0;
    AdRig rig(s);
    AdNetwork& n = rig.platform->network(3);
    n.initialise("id", nullptr);
    std::vector<std::string> heard;
    for (int i = 0; i < 6; ++i) {
        n.load("home",
               [&](AdOutcome o, const std::string&) { heard.push_back(outcome_message(o)); });
        rig.frames(2);
        // Showing the ad uses it up, so the load after a filled one starts with no ad in hand.
        if (n.ready("home")) n.show("home", {}), rig.platform->close_interstitial();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"no fill", "network error", "filled", "no fill",
                                               "no fill", "no fill"}));
    EXPECT_EQ(n.stats().loads, 6);
    EXPECT_EQ(n.stats().fills, 1);
}

// Refusals come in two ways: load and initialise report through their callback in a later frame,
// while show answers at once with false. The steps share one rig, so each builds on the state the
// last one left.
TEST(AdNetwork, LoadsAndShowsThatCannotHappen) {
    AdRig rig(AdRig::settings(0));
    AdNetwork& n = rig.platform->network(1);
    std::string heard;
    n.load("unit", [&](AdOutcome o, const std::string& m) {
        heard = std::string(outcome_message(o)) + ": " + m;
    });
    rig.frames(2);
    EXPECT_EQ(heard, "network error: the SDK is not initialised");

    bool failed = false;
    n.initialise("", [&](bool ok, const std::string&) { failed = !ok; });
    rig.frames(2);
    EXPECT_TRUE(failed) << "a start-up without an id fails";

    // A failed start-up does not bar a second try, as the load below proves. No frame runs before
    // the show, so there is nothing it could present.
    n.initialise("id", nullptr);
    EXPECT_FALSE(n.show("unit", {})) << "nothing loaded";
    EXPECT_EQ(rig.platform->interstitial_view(), nullptr);
    n.load("unit", nullptr);
    rig.frames(3);
    ASSERT_TRUE(n.ready("unit"));
    // The second network needs a ready ad of its own; otherwise its refusal below could come from
    // having nothing to show and not from the interstitial already up.
    rig.platform->network(2).initialise("id", nullptr);
    rig.platform->network(2).load("other", nullptr);
    rig.frames(3);
    EXPECT_TRUE(n.show("unit", {}));
    EXPECT_FALSE(rig.platform->network(2).show("other", {})) << "one interstitial at a time";
    EXPECT_TRUE(rig.platform->network(2).ready("other")) << "a refused show keeps its ad";
}

// The waits are 1, 50 and 52 frames of 0.02 s, 103 in all or 2.06 s, just past the 2 s countdown.
// After 51 frames about 0.98 s is left and the text reads 1.
TEST(AdInterstitial, CoversTheScreenAndClosesOnlyAfterTheCountdown) {
    AdRig rig(AdRig::settings(0, 2.0f));
    AdNetwork& n = rig.platform->network(4);
    n.set_consent(false);
    std::vector<bool> cover;
    auto sub = rig.platform->cover_changed().subscribe([&](bool c) { cover.push_back(c); });
    int shown = 0, closed = 0;
    n.initialise("id", nullptr);
    n.load("p", nullptr);
    rig.frames(3);
    ASSERT_TRUE(n.show("p", {[&] { ++shown; }, {}, [&] { ++closed; }}));
    // The cover signal fires inside show itself, before a frame has run.
    EXPECT_EQ(cover, std::vector<bool>{true});
    EXPECT_EQ(shown, 0) << "the shown callback comes in a later frame";
    Entity* view = rig.platform->interstitial_view();
    ASSERT_NE(view, nullptr);
    // The id is kept because the view pointer must not be used once the entity is destroyed; the
    // last check looks the entity up by id instead.
    const EntityId view_id = view->id();
    rig.frames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(n.ready("p")) << "a shown ad is used up";

    auto* v = view->get<AdInterstitialView>();
    EXPECT_EQ(v->tag->text, "Ad \xC2\xB7 Network 4");
    EXPECT_EQ(v->title->text, "TEST AD");
    EXPECT_NE(v->privacy->text.find("without your personal data"), std::string::npos);
    EXPECT_EQ(v->timer->text, "Close in 2");

    // A tap anywhere lands on the ad, not on what lies beneath.
    auto* ui = rig.world->service<UiEventService>();
    Entity* hit = ui->element_at({20, 20});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == view || hit->is_descendant_of(*view));

    Entity* close = rig.close_button();
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->active_self());
    // Calling the handler directly goes round the inactive button, which shows that the view keeps
    // the countdown rule itself.
    v->Close();
    EXPECT_EQ(rig.platform->interstitial_view(), view) << "no closing before the countdown";
    rig.seconds(1.0f);
    EXPECT_EQ(v->timer->text, "Close in 1");
    rig.seconds(1.04f);
    EXPECT_TRUE(close->active_in_hierarchy());
    EXPECT_EQ(ui_selected(*rig.world), close) << "Return or the pad's A closes it too";
    rig.frames(1);  // the UI lays out what was just switched on
    ASSERT_TRUE(rig.tap(*close));
    EXPECT_EQ(rig.platform->interstitial_view(), nullptr);
    // No frame has run since the tap, so uncovering and the closed callback both happen within the
    // close, unlike the shown callback.
    EXPECT_EQ(cover, (std::vector<bool>{true, false}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(n.stats().shows, 1);
    EXPECT_EQ(n.stats().closes, 1);
    rig.frames(1);
    EXPECT_EQ(rig.world->get(view_id), nullptr);
}

// A time scale of 0 stops game time, but 55 frames of 0.02 s still carry 1.1 s of real time past
// the 1 s countdown.
TEST(AdInterstitial, CountsDownInRealTimeWhileTheGameStandsStillAndSubmitCloses) {
    AdRig rig(AdRig::settings(0, 1.0f));
    AdNetwork& n = rig.platform->network(1);
    n.initialise("id", nullptr);
    n.load("p", nullptr);
    rig.frames(3);
    rig.world->set_time_scale(0);
    ASSERT_TRUE(n.show("p", {}));
    auto* ui = rig.world->service<UiEventService>();
    EXPECT_FALSE(ui->submit()) << "nothing to press before the close button shows";
    rig.seconds(1.1f);
    auto* v = rig.platform->interstitial_view()->get<AdInterstitialView>();
    EXPECT_TRUE(v->closable());
    EXPECT_TRUE(ui->submit()) << "Return or the pad's A";
    EXPECT_FALSE(rig.platform->covered());
}

TEST(AdBanner, StripSitsWhereAskedAndHidesAndComesBack) {
    AdRig rig(AdRig::settings(0));
    AdNetwork& n = rig.platform->network(4);
    n.initialise("id", nullptr);
    struct Case {
        AdPosition position;
        bool top;
    };
    for (Case c : {Case{AdPosition::TopCenter, true}, Case{AdPosition::BottomCenter, false}}) {
        n.load_banner("b", nullptr);
        rig.frames(3);
        ASSERT_TRUE(n.banner_loaded("b"));
        ASSERT_TRUE(n.show_banner("b", c.position, {}));
        Entity* view = n.banner_view("b");
        ASSERT_NE(view, nullptr);
        UiPlacement place;
        // The bounds are worked out for a 1280 by 720 screen with y growing downwards: the strip
        // is centred on 640 and either starts at 0 or ends at 720.
        ASSERT_TRUE(ui_placement(*view->find_child("Strip"), {1280, 720}, place));
        float x, y, w, h;
        place.screen_bounds(x, y, w, h);
        EXPECT_NEAR(x + w / 2, 640, 1);
        if (c.top)
            EXPECT_NEAR(y, 0, 1);
        else
            EXPECT_NEAR(y + h, 720, 1);
        n.hide_banner("b");
        EXPECT_FALSE(view->active_self());
        // Hiding only switched the entity off, so view could still be read; from here on it must
        // not be, and the next checks ask the network.
        n.destroy_banner("b");
        rig.frames(1);
        EXPECT_EQ(n.banner_view("b"), nullptr);
        EXPECT_FALSE(n.banner_loaded("b")) << "a destroyed banner loads again";
    }
}

}  // namespace

}  // namespace recess::test
