/*
 * Finds screens, buttons and labels by their English wording and presses what it found. A screen
 * is looked up by name in the scene's UIManager and counts as up when its root object is active in
 * the hierarchy. That root is what callers hand to the label searches, whose button then goes to
 * tap_button. Nothing is remembered between calls, so a pointer is good only while its object
 * lives.
 */
#include "game/autoplay/taps.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/screens/ui_manager.h"

namespace recess {

namespace {

// The bot reads every screen in English, whatever language the player chose.
std::string english(const World& world, const UiLabel& label) {
    const UiText* t = ui_text(world);
    return t ? t->english(label) : label.text;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, so bytes above 127 must pass through unsigned
    // char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

Entity* shown_screen(World& world, const char* name) {
    UIManager* ui = world.find_first<UIManager>();
    if (!ui) return nullptr;
    const std::string_view want = name;  // measured once, not at every screen
    // An inactive entry does not end the search: a later one with the same name may still be up.
    for (const UI_Screen& s : ui->UIMenus)
        if (s.UI_Name == want)
            if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) return e;
    return nullptr;
}

void shown_screens(World& world, const char* const* names, Entity** out, size_t count) {
    // Cleared before the UIManager is looked for, so without one the caller still reads null for
    // each name.
    std::fill(out, out + count, nullptr);
    UIManager* ui = world.find_first<UIManager>();
    if (!ui) return;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view want = names[i];
        for (const UI_Screen& s : ui->UIMenus)
            if (s.UI_Name == want)
                if (Entity* e = s.UI_Gameobject.get(); e && e->active_in_hierarchy()) {
                    out[i] = e;
                    break;
                }
    }
}

bool screen_shown(World& world, const char* name) {
    return shown_screen(world, name) != nullptr;
}

Entity* button_with_label(Entity& root, const std::string& word) {
    // The match is on a part of the label, so "play" also finds "Replay".
    const std::string want = lower(word);
    for (UiPushButton* b : root.get_all_in_children<UiPushButton>()) {
        if (!b->usable()) continue;
        UiLabel* label = b->entity().get_in_children<UiLabel>();
        if (label && lower(english(b->world(), *label)).find(want) != std::string::npos)
            return &b->entity();
    }
    return nullptr;
}

Entity* card_button(Entity& root, const std::string& text, const std::string& word) {
    for (UiLabel* l : root.get_all_in_children<UiLabel>()) {
        if (!l->entity().active_in_hierarchy() || english(l->world(), *l) != text) continue;
        // The climb stops below `root`, otherwise a button of a neighbouring card could be
        // returned.
        for (Entity* up = l->entity().parent(); up && up != &root; up = up->parent())
            if (Entity* b = button_with_label(*up, word)) return b;
    }
    return nullptr;
}

void tap_button(World& world, Entity& button) {
    UiPushButton* b = button.get<UiPushButton>();
    if (!b) return;
    const int before = b->press_count();
    if (UiEventService* events = ui_events(world)) {
        UiPlacement place;
        if (ui_placement(button, events->screen_size(), place)) {
            const Vec2 at = place.to_screen(place.local.center());
            events->pointer_down(0, at);
            events->pointer_up(0, at);
        }
    }
    // An unchanged count means the pointer events did not reach this button, or it had no
    // placement to tap.
    if (b->press_count() == before) b->Press();
}

std::string label_starting(Entity& root, const std::string& prefix) {
    for (UiLabel* l : root.get_all_in_children<UiLabel>())
        if (l->entity().active_in_hierarchy())
            if (std::string text = english(l->world(), *l); text.rfind(prefix, 0) == 0) return text;
    return {};
}

}  // namespace recess
