// screenshots: photographs every shipped screen at a wide and a narrow phone's shape, writes
// one PNG per screen and size into a folder and a contact sheet of them all, so a person can
// look at every screen in a minute. Exit 1 when a picture cannot be drawn or comes out blank.
//
//   screenshots OUT_DIR [--content DIR] [--language CODE]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_service.h"
#include "engine/render/screenshot.h"
#include "engine/render/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_text.h"
#include "game/game.h"
#include "tools/screenshots/blow_shots.h"
#include "tools/screenshots/screen_tour.h"

namespace recess {
namespace {

struct Shape {
    const char* name;
    int w, h;
};
constexpr Shape kShapes[] = {{"16x9", 1280, 720}, {"19.5x9", 1560, 720}};

struct Picture {
    std::string caption;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// A picture of one colour shows nothing: no scene, no UI.
bool blank(const std::vector<uint8_t>& rgba) {
    for (size_t i = 4; i + 3 < rgba.size(); i += 4)
        if (std::memcmp(&rgba[i], &rgba[0], 3) != 0) return false;
    return true;
}

std::string file_name(const std::string& name) {
    std::string out;
    for (char c : name) out += c == ' ' ? '-' : c;
    return out;
}

// A stop of the tour, or a moment of play the bot reaches.
struct Shot {
    std::string name;
    const char* scene;
    std::function<void(World&)> open;
    double settle = 1.0;  // seconds run after `open` before the picture: fades are over
};

std::vector<Shot> shots() {
    std::vector<Shot> out;
    for (const TourStop& s : screen_tour()) out.push_back({s.name, s.scene, s.open});
    // The bot plays: a fight in the street and a run on the course, as a player sees them.
    auto bot = [](double seconds) {
        return [seconds](World& w) {
            if (auto start = game_hooks().start_autoplay) start(w);
            tour_run(w, seconds);
        };
    };
    out.push_back({"mid-fight", "LEVEL 1", bot(24)});
    out.push_back({"course run", "COURSE 1", bot(14)});
    // A blow's sparks and flash are gone in a fraction of a second: taken as they land.
    for (const BlowShot& b : blow_shots()) out.push_back({b.name, "LEVEL 1", b.open, 0});
    return out;
}

// Box-filtered down to `tw` wide, into the sheet at (x, y).
void paste(std::vector<uint8_t>& sheet, int sw, const Picture& p, int x, int y, int tw) {
    const int th = p.h * tw / p.w;
    const float k = float(p.w) / tw;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            int x0 = int(tx * k), x1 = std::max(x0 + 1, int((tx + 1) * k));
            int y0 = int(ty * k), y1 = std::max(y0 + 1, int((ty + 1) * k));
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int py = y0; py < y1 && py < p.h; ++py)
                for (int px = x0; px < x1 && px < p.w; ++px, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += p.rgba[(size_t(py) * p.w + px) * 4 + c];
            uint8_t* d = &sheet[(size_t(y + ty) * sw + x + tx) * 4];
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(n ? sum[c] / n : 0);
            d[3] = 255;
        }
}

void caption(std::vector<uint8_t>& sheet, int sw, int sh, TextAtlas& atlas, const std::string& text,
             int x, int y, int w, int h) {
    TextLayout layout;
    atlas.layout(text, 16, FontFace::Bold, float(w), float(h), 0, layout);
    const int as = atlas.size();
    for (const GlyphQuad& q : layout.quads)
        for (int py = int(q.y0); py < int(q.y1); ++py)
            for (int px = int(q.x0); px < int(q.x1); ++px) {
                int u = int(q.u0 * as) + (px - int(q.x0)), v = int(q.v0 * as) + (py - int(q.y0));
                if (u < 0 || v < 0 || u >= as || v >= as) continue;
                int X = x + px, Y = y + py;
                if (X < 0 || Y < 0 || X >= sw || Y >= sh) continue;
                uint8_t a = atlas.pixels()[size_t(v) * as + u];
                uint8_t* d = &sheet[(size_t(Y) * sw + X) * 4];
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] + (235 - d[c]) * a / 255);
            }
}

bool contact_sheet(const std::vector<Picture>& pics, const std::string& path) {
    constexpr int kThumb = 400, kGap = 10, kCaption = 26, kCols = 4;
    int cell_h = 0;
    for (const Picture& p : pics) cell_h = std::max(cell_h, p.h * kThumb / p.w);
    const int rows = (int(pics.size()) + kCols - 1) / kCols;
    const int sw = kCols * (kThumb + kGap) + kGap;
    const int sh = rows * (cell_h + kCaption + kGap) + kGap;
    std::vector<uint8_t> sheet(size_t(sw) * sh * 4, 0);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    for (size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 40;
    TextAtlas atlas;
    for (size_t i = 0; i < pics.size(); ++i) {
        int x = kGap + int(i % kCols) * (kThumb + kGap);
        int y = kGap + int(i / kCols) * (cell_h + kCaption + kGap);
        caption(sheet, sw, sh, atlas, pics[i].caption, x, y, kThumb, kCaption);
        paste(sheet, sw, pics[i], x, y + kCaption, kThumb);
    }
    std::string error;
    if (!write_png(path, sheet.data(), sw, sh, &error)) {
        std::fprintf(stderr, "screenshots: %s\n", error.c_str());
        return false;
    }
    return true;
}

int run(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUT_DIR [--content DIR] [--language CODE]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    WorldOptions options{.log_to_stderr = false};
    std::string language;  // the string table the screens read, English when not given
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--content")
            options.content_dir = argv[++i];
        else if (std::string(argv[i]) == "--language")
            language = argv[++i];
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::vector<Picture> pics;
    bool ok = true;
    for (const Shot& shot : shots()) {
        auto w = make_game_world(options);
        if (!language.empty() && !(ui_text(*w) && ui_text(*w)->set_language(language))) {
            std::fprintf(stderr, "screenshots: no string table for the language '%s'\n",
                         language.c_str());
            return 2;
        }
        if (!w->load_scene_now(shot.scene)) {
            std::fprintf(stderr, "screenshots: %s: the scene '%s' does not load\n",
                         shot.name.c_str(), shot.scene);
            ok = false;
            continue;
        }
        tour_run(*w, 0.5);
        shot.open(*w);
        tour_run(*w, shot.settle);
        for (const Shape& shape : kShapes) {
            build_ui_draw_list(*w, shape.w, shape.h);  // the UI follows this window
            w->frame(1.0f / 60);
            Picture p{shot.name + "  " + shape.name, shape.w, shape.h, {}};
            std::string error;
            p.rgba = draw_world_offscreen(*w, shape.w, shape.h, &error);
            const std::string file =
                (out / (file_name(shot.name) + "-" + shape.name + ".png")).string();
            if (p.rgba.empty()) {
                std::fprintf(stderr, "screenshots: %s: %s\n", file.c_str(), error.c_str());
                ok = false;
                continue;
            }
            if (blank(p.rgba)) {
                std::fprintf(stderr, "screenshots: %s is blank\n", file.c_str());
                ok = false;
            }
            if (!write_png(file, p.rgba.data(), p.w, p.h, &error)) {
                std::fprintf(stderr, "screenshots: %s\n", error.c_str());
                ok = false;
                continue;
            }
            std::printf("%s\n", file.c_str());
            pics.push_back(std::move(p));
        }
    }
    const std::string sheet = (out / "contact-sheet.png").string();
    if (!pics.empty() && contact_sheet(pics, sheet))
        std::printf("%s\n", sheet.c_str());
    else
        ok = false;
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace recess

int main(int argc, char** argv) {
    return recess::run(argc, argv);
}
