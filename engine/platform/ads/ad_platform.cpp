/*
 * Gives the four simulated networks their common ground: a queue of timed steps, a single
 * interstitial view and a list of banner strips. post() stores a step and on_input() runs it in a
 * later frame once it is due. present() spawns the interstitial, fills it from a house ad and
 * keeps the network's callbacks until close_interstitial() hands them back. Banners keep their
 * view and callbacks per network and placement, so several can exist at once while only one
 * interstitial can.
 */
#include "engine/platform/ads/ad_platform.h"

#include <algorithm>

#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "engine/platform/ads/ad_views.h"
#include "engine/platform/ads/net1_sdk.h"
#include "engine/platform/ads/net2_sdk.h"
#include "engine/platform/ads/net3_sdk.h"
#include "engine/platform/ads/net4_sdk.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"

namespace recess {

AdPlatform::AdPlatform(World& world) : AdPlatform(world, load_ad_platform_settings(world)) {}

AdPlatform::AdPlatform(World& world, AdPlatformSettings settings)
    : world_(world), settings_(complete_ad_platform_settings(std::move(settings))) {
    for (int n = 1; n <= 4; ++n)
        networks_.push_back(std::make_unique<AdNetwork>(*this, n, world.seed() * 31 + n));
    // The SDK layers refer to the networks, so the networks must exist first.
    net1_ = std::make_unique<Net1Sdk>(*networks_[0]);
    net2_ = std::make_unique<Net2Sdk>(*networks_[1]);
    net3_ = std::make_unique<Net3Sdk>(*networks_[2]);
    net4_ = std::make_unique<Net4Sdk>(*networks_[3]);
    house_ad_turn_.assign(4, 0);
}

// The stored mark is written as soon as it is read, so the answer is kept in first_launch_ for the
// rest of the run; reading the store again would say this is not the first launch.
bool AdPlatform::first_launch() const {
    if (first_launch_ < 0) {
        first_launch_ = world_.store().get(kAdsLaunchedKey) == 0 ? 1 : 0;
        if (first_launch_) world_.store().set(kAdsLaunchedKey, 1);
    }
    return first_launch_ == 1;
}

bool AdPlatform::interstitial_capped() const {
    const double now = world_.real_time();
    if (settings_.first_launch_quiet > 0 && now < settings_.first_launch_quiet && first_launch())
        return true;
    // The gap runs from the moment an ad was shown, not from its close. With a gap of 30, an ad
    // shown at 100 holds others back at 120 but no longer at 130. A negative last_interstitial_
    // means none has been shown, and a gap of 0 turns this cap off.
    return settings_.interstitial_gap > 0 && last_interstitial_ >= 0 &&
           now - last_interstitial_ < settings_.interstitial_gap;
}

// Defined here because the header only declares the SDK classes, and unique_ptr needs the complete
// types to delete them.
AdPlatform::~AdPlatform() = default;

AdPlatform& AdPlatform::get(World& world) {
    if (auto* p = world.service<AdPlatform>()) return *p;
    return world.add_service<AdPlatform>(world);
}

// The first platform wins: when one exists already, even one added by get(), `settings` is
// ignored. Call this before anything asks for the platform.
AdPlatform& AdPlatform::install(World& world, AdPlatformSettings settings) {
    if (auto* p = world.service<AdPlatform>()) return *p;
    return world.add_service<AdPlatform>(world, std::move(settings));
}

// Out-of-range numbers are clamped: 0 gives network 1 and 9 gives network 4.
AdNetwork& AdPlatform::network(int number) {
    return *networks_.at(static_cast<size_t>(std::clamp(number, 1, 4) - 1));
}

// A negative delay counts as 0. The frame is stored as well as the time, because a step with no
// delay is already due in the frame that posts it and must still wait for the next one.
void AdPlatform::post(float delay, std::function<void()> step) {
    posts_.push_back({world_.real_time() + std::max(0.0f, delay), world_.frame_count(),
                      post_order_++, std::move(step)});
}

void AdPlatform::on_input(World& world) {
    if (posts_.empty()) return;
    double now = world.real_time();
    uint64_t frame = world.frame_count();
    // Due steps leave posts_ before any of them runs, since a step may call post() and grow that
    // vector while it is being walked.
    std::vector<Post> due;
    std::erase_if(posts_, [&](Post& p) {
        if (p.due > now + 1e-9 || p.frame >= frame) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Steps run in order of due time. Those posted at the same time with the same delay tie, and
    // the running number keeps them in the order they were posted.
    std::sort(due.begin(), due.end(), [](const Post& a, const Post& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Steps posted from these callbacks wait for a later frame, so a caller that asks again at
    // once after every failure cannot spin inside one frame.
    for (auto& p : due) p.step();
}

// ---------------------------------------------------------------- interstitial view

const HouseAd& AdPlatform::next_house_ad(int network) {
    // One counter per network, shared by its interstitials and banners. With four ads, network 3
    // starts at index 2, then takes 3, 0 and 1. The list is never empty here, because the settings
    // are completed in the constructor, so the remainder is defined.
    int& turn = house_ad_turn_[static_cast<size_t>(network - 1)];
    // Networks start at different ads so that four ads in a row show four different pictures.
    size_t i = static_cast<size_t>(turn++ + network - 1) % settings_.house_ads.size();
    return settings_.house_ads[i];
}

namespace {

// A label the template does not have is skipped.
void set_text(const ComponentRef<UiLabel>& label, const std::string& text) {
    if (UiLabel* l = label.get()) l->text = text;
}

// A player who has not answered the consent question is treated as having refused.
std::string privacy_line(const World& world, const AdNetwork& n) {
    return tr(world, n.consent().value_or(false) ? "ad_uses_your_data" : "ad_without_your_data");
}

}  // namespace

// Returns false, with nothing left on screen and the callbacks unused, when an ad is already up,
// the template cannot be spawned or its root has no AdInterstitialView. From there on nothing can
// fail, so the house ad's turn is taken only for an ad that is shown.
bool AdPlatform::present(int network, AdShowCallbacks callbacks) {
    if (covered()) return false;
    Entity* e = world_.spawn(settings_.interstitial_template, Vec3{}, Quat::identity());
    if (!e) return false;
    auto* view = e->get<AdInterstitialView>();
    if (!view) {
        world_.log().error("'" + e->name() + "' (" + settings_.interstitial_template +
                           "): no AdInterstitialView on the ad view's root; nothing shown");
        world_.remove(*e);
        return false;
    }
    world_.keep_alive(*e);
    const AdNetwork& n = this->network(network);
    const HouseAd& ad = next_house_ad(network);
    view->countdown = settings_.close_countdown;
    // A house ad's title, text and action are text keys.
    set_text(view->title, tr(world_, ad.title));
    set_text(view->text, tr(world_, ad.text));
    set_text(view->action, tr(world_, ad.action));
    // The tag stays as the networks write it, in every language.
    set_text(view->tag, "Ad \xC2\xB7 " + n.settings().name);
    set_text(view->privacy, privacy_line(world_, n));
    if (UiPicture* p = view->panel.get()) p->color = ad.color;
    if (UiPicture* p = view->band.get()) p->color = ad.accent;
    if (UiPicture* p = view->picture.get()) {
        p->picture = ad.picture;
        p->set_enabled(!ad.picture.empty());
    }
    // The glyph stands in for a missing picture; the two are not shown together.
    set_text(view->glyph, ad.picture.empty() ? ad.glyph : "");
    // A call-to-action that could not open what it names is not drawn at all.
    const HouseAdLinks& links = world_.global<HouseAdLinks>();
    // Both of the game's functions must be set and can_open must agree. Otherwise the button is
    // switched off and view_link_ stays empty, so a click has nothing to open.
    const bool opens =
        !ad.opens.empty() && links.can_open && links.open && links.can_open(ad.opens);
    if (Entity* button = view->action_button.get()) button->set_active(opens);
    view->begin();
    // The view is recorded before cover_changed is raised, so listeners already find covered()
    // true.
    view_ = e;
    view_callbacks_ = std::move(callbacks);
    view_link_ = opens ? ad.opens : std::string{};
    last_interstitial_ = world_.real_time();
    cover_changed_.raise(true);
    // Nothing behind the ad keeps the selection, or takes it while the ad is up.
    ui_set_modal(world_, e);
    // Callbacks never run inside the SDK call that caused them.
    if (view_callbacks_.shown) post(0, view_callbacks_.shown);
    return true;
}

void AdPlatform::close_interstitial() {
    Entity* e = view_.get();
    if (!e) return;
    // Cleared first, so a second close finds no view and returns, and covered() is already false
    // for the listeners and the callback below.
    view_ = EntityRef();
    view_link_.clear();
    if (ui_selected(world_) && ui_selected(world_)->is_descendant_of(*e))
        ui_set_selected(world_, nullptr);
    ui_set_modal(world_, nullptr);
    world_.remove(*e);
    // Taken out before anyone is told, so that a listener or the closed callback can present the
    // next ad without its new callbacks being wiped. The cover_changed listeners hear of the close
    // before the closed callback does.
    AdShowCallbacks callbacks = std::exchange(view_callbacks_, {});
    cover_changed_.raise(false);
    if (callbacks.closed) callbacks.closed();
}

void AdPlatform::click_interstitial() {
    if (view_callbacks_.clicked) view_callbacks_.clicked();
    if (view_link_.empty() || !view_) return;
    // The player asked for what the ad shows: the ad makes way for it at once.
    const std::string link = std::exchange(view_link_, {});
    close_interstitial();
    if (auto& open = world_.global<HouseAdLinks>().open) open(link);
}

// ---------------------------------------------------------------- banners

AdPlatform::Banner* AdPlatform::find_banner(int network, const std::string& placement) {
    for (auto& b : banners_)
        if (b.network == network && b.placement == placement) return &b;
    return nullptr;
}

Entity* AdPlatform::banner_view(int network, const std::string& placement) const {
    for (auto& b : banners_)
        if (b.network == network && b.placement == placement) return b.view.get();
    return nullptr;
}

namespace {

// Anchors and pivot share one point, with x from 0 at the left to 1 at the right and y from 0 at
// the bottom to 1 at the top. BottomCenter gives (0.5, 0), which puts the middle of the strip's
// lower edge on the middle of the parent's lower edge.
void place_strip(UiRect& rect, AdPosition position) {
    float x = 0.5f, y = 0.5f;
    switch (position) {
        case AdPosition::TopLeft:
            x = 0, y = 1;
            break;
        case AdPosition::TopCenter:
            x = 0.5f, y = 1;
            break;
        case AdPosition::TopRight:
            x = 1, y = 1;
            break;
        case AdPosition::Center:
            x = 0.5f, y = 0.5f;
            break;
        case AdPosition::BottomLeft:
            x = 0, y = 0;
            break;
        case AdPosition::BottomCenter:
            x = 0.5f, y = 0;
            break;
        case AdPosition::BottomRight:
            x = 1, y = 0;
            break;
    }
    rect.anchor_min = rect.anchor_max = rect.pivot = {x, y};
    rect.anchored_position = {};
}

}  // namespace

// Reuses the view of a banner presented before, with the same house ad, and changes only its
// callbacks and position. A new view is spawned when there is none or the old one is gone.
bool AdPlatform::present_banner(int network, const std::string& placement, AdPosition position,
                                AdBannerCallbacks callbacks) {
    Banner* b = find_banner(network, placement);
    Entity* e = b ? b->view.get() : nullptr;
    if (!e) {
        e = world_.spawn(settings_.banner_template, Vec3{}, Quat::identity());
        if (!e) return false;
        if (!e->get<AdBannerView>()) {
            world_.log().error("'" + e->name() + "' (" + settings_.banner_template +
                               "): no AdBannerView on the banner's root; nothing shown");
            world_.remove(*e);
            return false;
        }
        world_.keep_alive(*e);
        const HouseAd& ad = next_house_ad(network);
        auto* view = e->get<AdBannerView>();
        set_text(view->title, tr(world_, ad.title));
        const std::string text = tr(world_, ad.text);
        set_text(view->text, text.substr(0, text.find('\n')));  // a strip has one line
        set_text(view->tag, "Ad \xC2\xB7 " + this->network(network).settings().name);
        if (UiPicture* p = view->strip.get()) p->color = ad.color;
        if (UiPicture* p = view->band.get()) p->color = ad.accent;
        if (!b) {
            banners_.push_back({network, placement, e, {}});
            b = &banners_.back();
        }
        b->view = e;
    }
    b->callbacks = std::move(callbacks);
    if (auto* view = e->get<AdBannerView>())
        if (UiPicture* strip = view->strip.get())
            if (auto* rect = strip->entity().get<UiRect>()) place_strip(*rect, position);
    e->set_active(true);
    if (b->callbacks.shown) post(0, b->callbacks.shown);
    return true;
}

void AdPlatform::hide_banner(int network, const std::string& placement) {
    Banner* b = find_banner(network, placement);
    Entity* e = b ? b->view.get() : nullptr;
    // A banner that is already hidden is left alone, so `hidden` is reported once per hide. The
    // view and callbacks stay for the next present_banner().
    if (!e || !e->active_self()) return;
    e->set_active(false);
    if (b->callbacks.hidden) post(0, b->callbacks.hidden);
}

// Drops the view and the entry without reporting `hidden`; the next present_banner() starts afresh
// with another turn of the house ads.
void AdPlatform::destroy_banner(int network, const std::string& placement) {
    Banner* b = find_banner(network, placement);
    if (!b) return;
    if (Entity* e = b->view.get()) world_.remove(*e);
    std::erase_if(banners_, [&](const Banner& x) { return &x == b; });
}

void AdPlatform::click_banner(Entity& view) {
    for (auto& b : banners_)
        if (b.view.get() == &view) {
            auto clicked = b.callbacks.clicked;  // the callback may destroy the banner
            if (clicked) clicked();
            return;
        }
}

// Registers the two components that present() and present_banner() look for on the root of a
// spawned template.
void register_platform_ads_types() {
    register_type<AdInterstitialView>();
    register_type<AdBannerView>();
}

}  // namespace recess
