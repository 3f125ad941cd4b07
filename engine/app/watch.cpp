/*
 * Polls the content folder by hashing its file listing and compares the result with the last one
 * seen. A difference runs the content check, whose outcome either reloads the current scene or
 * puts up a panel of problems. The panel lives in the watched World, so that World must outlive
 * this object.
 */
#include "engine/app/watch.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"

namespace recess {

namespace {

namespace fs = std::filesystem;

constexpr double kLookEvery = 0.5;  // seconds of real time
constexpr size_t kLinesShown = 12;  // the panel's share of the screen; the log has them all

}  // namespace

// The first fingerprint is the baseline, so content already there at the start causes no reload.
ContentWatch::ContentWatch(World& world, GameHooks game)
    : world_(world), game_(std::move(game)), dir_(world.content_dir()) {
    seen_ = fingerprint();
    world_.log().info("watch: reloading the scene when a file under " + dir_ + " changes");
}

// The panel is kept alive across scene loads, so it has to be taken down here.
ContentWatch::~ContentWatch() {
    hide_problems();
}

// Names, sizes and times of every file: a save in an editor moves at least one of them.
uint64_t ContentWatch::fingerprint() const {
    // Each value is xored in and then multiplied, so the result depends on the order of the
    // values.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // The error code keeps a missing or unreadable folder from throwing; the walk just ends with
    // the files found so far.
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; unsorted, the same files could hash differently and look
    // like a change.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        for (char c : p.string()) mix(static_cast<unsigned char>(c));
        mix(static_cast<uint64_t>(fs::file_size(p, ec)));
        mix(static_cast<uint64_t>(fs::last_write_time(p, ec).time_since_epoch().count()));
    }
    return h;
}

// The count restarts at zero, not at the remainder: with frames of 0.2 s the look comes on the
// third, at 0.6 s, and a long frame brings one look, not several.
void ContentWatch::after_frame(double real_seconds) {
    since_look_ += std::max(0.0, real_seconds);
    if (since_look_ < kLookEvery) return;
    since_look_ = 0;
    look();
}

bool ContentWatch::look() {
    const uint64_t now = fingerprint();
    if (now == seen_) return false;
    // Stored before the check, so failing content is reported once, not at every look, and is
    // tried again only after another change.
    seen_ = now;
    problems_ = content_problems(dir_, game_);
    if (!problems_.empty()) {
        world_.log().error("watch: the content has " + std::to_string(problems_.size()) +
                           " problem" + (problems_.size() == 1 ? "" : "s") +
                           "; the last good scene keeps running");
        for (const std::string& line : problems_) world_.log().error(line);
        show_problems();
        return true;
    }
    hide_problems();
    // Done before the load, so the scene is not built from files kept from before the edit.
    world_.resources().forget_files();
    ++reloads_;
    world_.log().info("watch: content changed; reloading scene '" + world_.scene_name() + "'");
    world_.load_scene(world_.scene_name());
    return true;
}

// A dark panel over the top of the screen with the checker's lines, kept across scene loads.
void ContentWatch::show_problems() {
    // A second failed check replaces the panel instead of stacking another on it.
    hide_problems();
    Entity& root = world_.create("Content problems");
    world_.keep_alive(root);
    auto& canvas = root.add<UiCanvas>();
    canvas.sort_order = 1000;
    root.add<UiRect>();
    Entity& panel = world_.create("Panel", &root);
    auto& area = panel.add<UiRect>();
    // Full width, from 45% of the height up to the top edge.
    area.anchor_min = {0, 0.45f};
    area.anchor_max = {1, 1};
    area.size_delta = {0, 0};
    auto& back = panel.add<UiPicture>();
    back.color = {0.1f, 0, 0, 0.85f};
    back.pointer_target = false;
    Entity& text = world_.create("Lines", &panel);
    auto& inset = text.add<UiRect>();
    inset.anchor_min = {0, 0};
    inset.anchor_max = {1, 1};
    inset.size_delta = {-40, -40};
    auto& label = text.add<UiLabel>();
    label.color = {1, 0.85f, 0.8f, 1};
    label.font_size = 18;
    std::string shown = "Content problems (the last good scene keeps running):";
    // With 15 problems, 12 lines are shown, then "... and 3 more (the log)".
    for (size_t i = 0; i < problems_.size() && i < kLinesShown; ++i) shown += "\n" + problems_[i];
    if (problems_.size() > kLinesShown)
        shown += "\n... and " + std::to_string(problems_.size() - kLinesShown) + " more (the log)";
    label.text = shown;
    world_.activate_new(root);
    panel_ = EntityRef(&root);
}

// Does nothing when no panel is up, so it can be called at any time.
void ContentWatch::hide_problems() {
    if (Entity* p = panel_.get()) world_.remove(*p);
    panel_ = {};
}

}  // namespace recess
