// Every shipped screen, in every language of content/strings, laid out at the window sizes
// players have (wide and narrow phones held sideways, tablets, a small screen, a phone held
// upright, desktop windows): no button off the window or over another, no text over another or
// out of its box (a longer translation shrinks to fit), no badge over a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/face_portrait.h"
#include "engine/render/text.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/game.h"
#include "game/screens/ui_fader.h"
#include "game/screens/ui_manager.h"
#include "tests/frame_step.h"
#include "tests/game/layout/layout_check.h"
#include "tools/screenshots/screen_tour.h"

namespace recess {
// Test names and failures show the screen's name.
void PrintTo(const TourStop& s, std::ostream* os) {
    *os << s.name;
}
}  // namespace recess

namespace recess::test {
namespace {

struct Size {
    const char* what;
    int w, h;
};

const Size kSizes[] = {
    {"16:9", 1280, 720}, {"19.5:9", 844, 390},  {"full HD", 1920, 1080},
    {"4:3", 1024, 768},  {"800x480", 800, 480}, {"upright", 720, 1280},
};

// The pixels a label's text covers, as the renderer lays it out.
layout_check::TextInk text_ink(TextAtlas& atlas) {
    return [&atlas](const UiLabel& l, const layout_check::Rect& box, float pixel_size) {
        static TextLayout layout;
        FontFace face = pixel_size >= 40 ? FontFace::Bold : FontFace::Regular;
        atlas.layout_to_fit(l.text, pixel_size, face, box.x1 - box.x0, box.y1 - box.y0,
                            static_cast<int>(l.align), layout);
        if (layout.quads.empty()) return layout_check::Rect{box.x0, box.y0, box.x0, box.y0};
        layout_check::Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const GlyphQuad& q : layout.quads) {
            // The quads carry the atlas padding around each glyph.
            const float pad = TextAtlas::kPadding;
            r.x0 = std::min(r.x0, q.x0 + pad);
            r.y0 = std::min(r.y0, q.y0 + pad);
            r.x1 = std::max(r.x1, q.x1 - pad);
            r.y1 = std::max(r.y1, q.y1 - pad);
        }
        return layout_check::Rect{box.x0 + r.x0, box.y0 + r.y0, box.x0 + r.x1, box.y0 + r.y1};
    };
}

// The languages the game ships: one string table each.
const char* const kLanguages[] = {"en", "es"};

class ShippedScreens : public ::testing::TestWithParam<std::tuple<TourStop, const char*>> {};

TEST_P(ShippedScreens, FitEveryWindowWithNothingDrawnOverWhatItHides) {
    const TourStop& s = std::get<0>(GetParam());
    const char* language = std::get<1>(GetParam());
    auto w = make_game_world(WorldOptions{.log_to_stderr = false});
    // Every text the screen asks for is in the table: a missing one would be reported here.
    std::vector<std::string> errors;
    w->log().add_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && line.starts_with("no text for")) errors.emplace_back(line);
    });
    ASSERT_TRUE(ui_text(*w) && ui_text(*w)->set_language(language)) << language;
    ASSERT_TRUE(w->load_scene_now(s.scene));
    tour_run(*w, 0.5);
    s.open(*w);
    tour_run(*w, 1.0);  // the fade is over
    static TextAtlas atlas;
    for (const Size& size : kSizes) {
        // The screen is drawn at this size for a moment, so anything that follows the window
        // has followed it.
        build_ui_draw_list(*w, size.w, size.h);
        tour_run(*w, 0.1);
        build_ui_draw_list(*w, size.w, size.h);
        for (const std::string& f :
             layout_check::check(*w, Vec2{float(size.w), float(size.h)}, text_ink(atlas)))
            ADD_FAILURE() << s.name << " in " << language << " at " << size.what << " (" << size.w
                          << "x" << size.h << "): " << f;
    }
    for (const std::string& e : errors) ADD_FAILURE() << s.name << ": " << e;
}

// The screens a player taps through most, on a small phone held sideways (844 x 390 CSS pixels
// drawn at one pixel each): every button at least a fingertip across.
TEST(ShippedScreens, ButtonsAFingertipAcrossOnASmallPhone) {
    static TextAtlas atlas;
    for (const TourStop& s : screen_tour()) {
        const std::string name = s.name;
        if (name != "first screen" && name != "pause" && name != "game over" &&
            name != "settings" && name != "sound and display")
            continue;
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        ASSERT_TRUE(w->load_scene_now(s.scene));
        tour_run(*w, 0.5);
        s.open(*w);
        tour_run(*w, 1.0);
        build_ui_draw_list(*w, 844, 390);
        tour_run(*w, 0.1);
        layout_check::Limits limits;
        limits.smallest_button = 48;
        for (const std::string& f :
             layout_check::check(*w, Vec2{844, 390}, text_ink(atlas), limits))
            if (f.find("fingertip") != std::string::npos) ADD_FAILURE() << s.name << ": " << f;
    }
}

std::string screen_name(const ::testing::TestParamInfo<std::tuple<TourStop, const char*>>& info) {
    std::string out;
    for (const char* c = std::get<0>(info.param).name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Layout, ShippedScreens,
                         ::testing::Combine(::testing::ValuesIn(screen_tour().begin(),
                                                                screen_tour().end()),
                                            ::testing::ValuesIn(kLanguages)),
                         screen_name);

// What a screen shows with no key behind it, by object: the texts the code writes.
std::map<std::string, std::string> written_by_code(World& w) {
    std::map<std::string, std::string> out;
    w.each_entity([&](Entity& e) {
        if (!e.active_in_hierarchy()) return;
        if (const UiLabel* l = e.get<UiLabel>(); l && l->key.empty() && l->enabled()) {
            std::string path = e.name();
            for (const Entity* up = e.parent(); up; up = up->parent())
                path = up->name() + "/" + path;
            out[path] = l->text;
        }
    });
    return out;
}

bool has_word(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(s[i])) &&
            std::isalpha(static_cast<unsigned char>(s[i + 1])))
            return true;
    return false;
}

class ScreensInSpanish : public ::testing::TestWithParam<TourStop> {};

// A word the code writes that reads the same in Spanish as in English was written into the code
// instead of a table. Names stay names: the fighters', the ad networks' marks, and the keys' and
// buttons' names the input layer gives (the controls' and moves' "Binding" and "Input" columns).
TEST_P(ScreensInSpanish, ShowNoWordTheCodeWroteInEnglish) {
    const TourStop& s = GetParam();
    std::map<std::string, std::string> seen[2];
    for (int i = 0; i < 2; ++i) {
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        ASSERT_TRUE(ui_text(*w)->set_language(i == 0 ? "en" : "es"));
        ASSERT_TRUE(w->load_scene_now(s.scene));
        tour_run(*w, 0.5);
        s.open(*w);
        tour_run(*w, 1.0);
        seen[i] = written_by_code(*w);
    }
    const std::set<std::string> names = {"ROOKIE", "BLAZE",  "TANK", "VIPER",
                                         "NOVA",   "SHADOW", "JET",  "KING"};
    for (const auto& [path, text] : seen[1]) {
        auto en = seen[0].find(path);
        if (en == seen[0].end() || en->second != text || !has_word(text)) continue;
        if (names.contains(text) || text.starts_with("Ad \xC2\xB7 ") || text.starts_with("FPS:") ||
            path.ends_with("/Input") || path.ends_with("/Binding"))
            continue;
        ADD_FAILURE() << s.name << ": " << path << " reads \"" << text << "\" in both languages";
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, ScreensInSpanish,
                         ::testing::ValuesIn(screen_tour().begin(), screen_tour().end()),
                         [](const ::testing::TestParamInfo<TourStop>& info) {
                             std::string out;
                             for (const char* c = info.param.name; *c; ++c)
                                 out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return out;
                         });

// Every panel the first screen opens fades in without a frame of black.
TEST(ShippedPanels, OpenFromTheMenusWithoutABlackFrame) {
    for (const char* panel : {"Shop", "ShopCaractersFeatures", "SETTINGS", "Levels"}) {
        auto w = make_game_world(WorldOptions{.log_to_stderr = false});
        ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
        tour_run(*w, 0.5);
        screen_tour()[1].open(*w);  // the first screen, consent answered
        tour_run(*w, 1.0);
        UIFader* fader = w->find_first<UIFader>();
        ASSERT_TRUE(fader && fader->img);
        w->find_first<UIManager>()->ShowMenu(panel);
        float darkest = 0;
        for (int i = 0; i < 60; ++i) {
            const UiPicture* cover = fader->img.get();
            if (cover->enabled()) darkest = std::max(darkest, cover->color.a);
            w->frame(kDt);
        }
        EXPECT_LT(darkest, 0.5f) << panel;
        EXPECT_GT(darkest, 0.0f) << panel << " fades in";
    }
}

// The fight's HUD and the fighters panel show each fighter's face, drawn from its figure.
TEST(ShippedPortraits, ShowTheFightersFaces) {
    auto w = make_game_world(WorldOptions{.log_to_stderr = false});
    ASSERT_TRUE(w->load_scene_now("LEVEL 1"));
    tour_run(*w, 0.5);
    screen_tour()[2].open(*w);  // the fighters panel
    tour_run(*w, 0.5);
    std::set<std::string> faces;
    for (const FacePortrait* f : w->find_all<FacePortrait>()) {
        const UiPicture* pic = f->entity().get<UiPicture>();
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->picture.name.rfind("face/", 0), 0u) << f->entity().name();
        EXPECT_NE(w->resources().picture(pic->picture.name), nullptr) << pic->picture.name;
        faces.insert(pic->picture.name);
    }
    EXPECT_GE(faces.size(), 8u) << "the eight fighters of the panel, each its own";
    w->find_first<UIManager>()->ShowMenu("HUD");
    tour_run(*w, 0.5);
    Entity* hud = w->find("Player Health");
    ASSERT_NE(hud, nullptr);
    const Entity* portrait = w->get(hud->child_ids().front());
    ASSERT_TRUE(portrait && portrait->get<FacePortrait>());
    EXPECT_EQ(portrait->get<UiPicture>()->picture.name.rfind("face/", 0), 0u);
}

}  // namespace
}  // namespace recess::test
