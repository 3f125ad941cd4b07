/*
 * Turns a laid-out UI into a list of one-line findings. The World overload builds the layout and
 * hands it to the list overload, which reduces each node to an Item with its box, its ink and its
 * roles. Items before the last large, solid enough picture are dropped as hidden, and the rest are
 * tested alone and then against the items after them. All of this relies on the node list being in
 * drawing order, so that a later item lies on top.
 */
#include "tests/game/layout/layout_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_graphics.h"

namespace recess::layout_check {

namespace {

constexpr float kShown = 0.02f;  // alpha below this draws nothing a player sees

// The roles are not exclusive: one object can be a button, a picture and a text at once. node
// points into the caller's list, which must outlive the item.
struct Item {
    const UiNode* node = nullptr;
    Rect box;  // the rectangle
    Rect ink;  // what it draws: the box, or for text the text itself
    bool text = false;
    bool picture = false;
    bool button = false;
    float alpha = 0;
};

Rect box_of(const UiPlacement& p) {
    float x, y, w, h;
    p.screen_bounds(x, y, w, h);
    return {x, y, x + w, y + h};
}

// An entity counts as within itself.
bool within(const Entity* e, const Entity* root) {
    for (; e; e = e->parent())
        if (e == root) return true;
    return false;
}

// Tested both ways round, so that a button and its own label, or a panel and its contents, are not
// reported for sharing space.
bool related(const Item& a, const Item& b) {
    return within(a.node->entity, b.node->entity) || within(b.node->entity, a.node->entity);
}

// Keeps at most three ancestors, enough to tell objects of the same name apart without printing
// the whole tree.
std::string path(const Entity* e) {
    std::string out = e->name();
    int up = 0;
    for (const Entity* p = e->parent(); p && up < 3; p = p->parent(), ++up)
        out = p->name() + "/" + out;
    return "'" + out + "'";
}

// Rounded for reading only; the checks compare the unrounded values, so an excess of under a pixel
// may not show in the message.
std::string px(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f..%.0f,%.0f]", r.x0, r.y0, r.x1, r.y1);
    return buf;
}

// Goes by the type's name and, unlike the drawing checks, does not ask whether the component is
// enabled.
bool is_touch_control(const Entity& e) {
    for (auto& c : e.components()) {
        const std::string& n = c->type().name;
        if (n == "UIButton" || n == "UIJoystick") return true;
    }
    return false;
}

// Sharing more than the slack along both sides.
bool overlaps(const Rect& a, const Rect& b, float slack) {
    Rect i = intersect(a, b);
    // Strictly more on both axes, so boxes that share exactly the slack pass. Boxes that don't
    // meet give a negative width or height and pass too.
    return i.x1 - i.x0 > slack && i.y1 - i.y0 > slack;
}

}  // namespace

// Boxes that don't meet come back inverted, with x1 below x0 or y1 below y0, and area() reads that
// as 0.
Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool is_portrait_name(const std::string& name) {
    return name == "Figure" || name == "Portrait" || name == "Face";
}

std::vector<std::string> check(World& world, Vec2 screen, const TextInk& ink,
                               const Limits& limits) {
    std::vector<UiNode> nodes;
    build_ui_layout(world, screen, nodes);
    return check(nodes, screen, ink, limits);
}

std::vector<std::string> check(const std::vector<UiNode>& nodes, Vec2 screen, const TextInk& ink,
                               const Limits& limits) {
    std::vector<Item> items;
    const Rect window{0, 0, screen.x, screen.y};
    for (const UiNode& node : nodes) {
        Item it;
        it.node = &node;
        // Ink starts as the box, so pictures, and texts when nothing measures them, are judged by
        // their box.
        it.box = it.ink = box_of(node.place);
        for (auto& c : node.entity->components()) {
            if (!c->is_active_and_enabled()) continue;
            if (ui_is<UiLabel>(*c)) {
                auto& l = static_cast<const UiLabel&>(*c);
                if (l.text.empty() || l.color.a < kShown) continue;
                it.text = true;
                it.alpha = std::max(it.alpha, l.color.a);
                // The font size is scaled to screen pixels, because the box is in screen pixels as
                // well.
                if (ink) it.ink = ink(l, it.box, l.font_size * node.place.pixels.y);
            } else if (ui_is<UiPicture>(*c)) {
                auto& p = static_cast<const UiPicture&>(*c);
                if (p.color.a < kShown) continue;
                it.picture = true;
                it.alpha = std::max(it.alpha, p.color.a);
            }
        }
        // A button is kept even when it draws nothing.
        it.button = node.selectable || is_touch_control(*node.entity);
        // A portrait counts however it is drawn (its parts may be its children).
        if (it.text || it.picture || it.button || is_portrait_name(node.entity->name()))
            items.push_back(it);
    }
    // A picture over (nearly) the whole window hides what was drawn before it.
    size_t first = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // Only the part inside the window counts: at 400 × 300 a cover needs 0.95 × 120000 =
        // 114000 square pixels. The last match wins, as it hides the earlier covers too.
        if (it.picture && it.alpha >= limits.occluder_alpha &&
            intersect(it.box, window).area() >= limits.occluder_share * window.area())
            first = i;
    }
    // Starts at the cover itself, which is still checked. Without a cover first stays 0 and every
    // item is kept.
    std::vector<Item> shown(items.begin() + static_cast<long>(first), items.end());

    std::vector<std::string> out;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Item& a = shown[i];
        const std::string name = path(a.node->entity);
        if (a.button &&
            (a.box.x0 < -limits.edge_slack || a.box.y0 < -limits.edge_slack ||
             a.box.x1 > screen.x + limits.edge_slack || a.box.y1 > screen.y + limits.edge_slack))
            out.push_back("button " + name + " " + px(a.box) + " is cut by the window's edge");
        // The shorter side decides, so a long thin button is reported. With the default limit of 0
        // nothing can be.
        if (a.button &&
            std::min(a.box.x1 - a.box.x0, a.box.y1 - a.box.y0) < limits.smallest_button) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " is %.0fx%.0f, under a fingertip's %.0f px",
                          a.box.x1 - a.box.x0, a.box.y1 - a.box.y0, limits.smallest_button);
            out.push_back("button " + name + buf);
        }
        // Uses the ink and not the box: a text box may hang over the edge as long as its letters
        // don't.
        if (a.text &&
            (a.ink.x0 < -limits.edge_slack || a.ink.y0 < -limits.edge_slack ||
             a.ink.x1 > screen.x + limits.edge_slack || a.ink.y1 > screen.y + limits.edge_slack))
            out.push_back("text " + name + " " + px(a.ink) + " runs past the window's edge");
        if (a.text && (a.ink.x0 < a.box.x0 - limits.overflow_slack ||
                       a.ink.y0 < a.box.y0 - limits.overflow_slack ||
                       a.ink.x1 > a.box.x1 + limits.overflow_slack ||
                       a.ink.y1 > a.box.y1 + limits.overflow_slack))
            out.push_back("text " + name + " " + px(a.ink) + " overflows its box " + px(a.box));
        // Starting after i reports each pair once.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Item& b = shown[j];
            if (related(a, b)) continue;
            if (a.button && b.button && overlaps(a.box, b.box, limits.overlap_slack))
                out.push_back("buttons " + name + " " + px(a.box) + " and " + path(b.node->entity) +
                              " " + px(b.box) + " overlap");
            // Text is compared only with text, so a separate label lying on a button is no
            // finding.
            if (a.text && b.text && overlaps(a.ink, b.ink, limits.overlap_slack))
                out.push_back("texts " + name + " " + px(a.ink) + " and " + path(b.node->entity) +
                              " " + px(b.ink) + " overlap");
        }
        // What is drawn after a portrait and over it, short of a wash over its whole card.
        if (!is_portrait_name(a.node->entity->name())) continue;
        const float face = a.box.area();
        // The share below divides by this area.
        if (face <= 0) continue;
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Item& b = shown[j];
            if (within(b.node->entity, a.node->entity) || within(a.node->entity, b.node->entity))
                continue;
            if (!b.text && !b.picture) continue;
            // Compares the cover's whole box, not just the part over the portrait. For a portrait
            // of 100 × 100 a cover of 40000 square pixels or more is a wash.
            if (b.box.area() >= limits.wash_ratio * face) continue;
            float share = intersect(b.text ? b.ink : b.box, a.box).area() / face;
            if (share > limits.badge_share) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.0f%%", share * 100);
                out.push_back("badge " + path(b.node->entity) + " covers " + buf + " of portrait " +
                              name);
            }
        }
    }
    return out;
}

}  // namespace recess::layout_check
