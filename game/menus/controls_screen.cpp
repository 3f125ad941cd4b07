/*
 * Lets the player rebind one action at a time. A row turns its action name into an index and
 * passes it to the screen, which keeps it in listening_ (-1 for none); on a later frame the screen
 * reads the pressed key, changes a copy of the bindings and makes that copy live. The screen
 * rewrites its own labels when something changes, while the rows fetch their text every frame.
 * Apart from this, a small component lets a rebound pause key press the pause button.
 */
#include "game/menus/controls_screen.h"

#include <algorithm>
#include <cctype>

#include "engine/core/schema.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_push_button.h"
#include "engine/ui/ui_text.h"
#include "game/input/bindings.h"

namespace recess {

namespace {

// The first key of the page's kind that went down this frame.
Key pressed(const Input& in, bool pad) {
    // When two keys go down in one frame the lower-numbered one wins. Start is passed over on the
    // pad page even where bindable_pad accepts it.
    for (int i = 1; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        if (!in.key_down(k)) continue;
        if (pad ? Bindings::bindable_pad(k) && k != Key::PadStart : Bindings::bindable_key(k))
            return k;
    }
    return Key::None;
}

}  // namespace

RECESS_DEFINE_BEHAVIOUR(UIControlsScreen)
RECESS_DEFINE_BEHAVIOUR(UIBindingRow)
RECESS_DEFINE_BEHAVIOUR(UIPauseKey)

void UIControlsScreen::describe(Schema<UIControlsScreen>& s) {
    s.field("title", &UIControlsScreen::title)
        .field("hint", &UIControlsScreen::hint)
        .field("hold", &UIControlsScreen::hold)
        .op("ToggleHold", &UIControlsScreen::ToggleHold)
        .op("Keys", &UIControlsScreen::Keys)
        .op("Pad", &UIControlsScreen::Pad)
        .op("Reset", &UIControlsScreen::Reset)
        .op("Done", &UIControlsScreen::Done)
        .op("LanguageChanged", &UIControlsScreen::show);
}

void UIControlsScreen::start() {
    show();
}

// A row pressed on frame 200 can take a key from frame 201 on. If one is taken on 201, listen and
// Done do nothing for the rest of 201, so the key just bound cannot also work a button.
bool UIControlsScreen::busy_this_frame() const {
    const uint64_t now = world().frame_count();
    return now == listen_frame_ || now == bound_frame_;
}

void UIControlsScreen::update() {
    capture();
}

bool UIControlsScreen::capture() {
    if (listening_ < 0 || busy_this_frame()) return false;
    const Key k = pressed(Input(world()), pad_);
    if (k == Key::None) return false;
    // A refused key leaves the live bindings alone, since only this copy was touched, but it still
    // ends the wait.
    Bindings b = bindings_in_play(world());
    if (pad_ ? b.bind_pad(listening_, k) : b.bind_key(listening_, k)) set_live_bindings(world(), b);
    listening_ = -1;
    bound_frame_ = world().frame_count();
    show();
    return true;
}

void UIControlsScreen::listen(int action) {
    if (action < 0 || busy_this_frame() || listening_ == action) return;
    listening_ = action;
    listen_frame_ = world().frame_count();
    show();
}

void UIControlsScreen::Keys() {
    pad_ = false;
    // Without this a row armed on the pad page would take a key on this one.
    listening_ = -1;
    show();
}

void UIControlsScreen::Pad() {
    pad_ = true;
    listening_ = -1;
    show();
}

void UIControlsScreen::Reset() {
    listening_ = -1;
    set_live_bindings(world(), std::nullopt);
    show();
}

void UIControlsScreen::ToggleHold() {
    listening_ = -1;
    set_hold_to_repeat(world(), !hold_to_repeat(world()));
    show();
}

// Works whether it runs before or after update in a frame: before, capture binds the key here;
// after, the frame stamp shows it was already bound. Either way the screen stays open.
void UIControlsScreen::Done() {
    // The pad's B leaves this screen, but while the pad page waits it is a button to bind.
    if (capture() || busy_this_frame()) return;
    if (listening_ >= 0) {
        listening_ = -1;
        show();
        return;
    }
    world().remove(entity());
}

std::string UIControlsScreen::binding_text(int action) const {
    // Must come before the next test: listening_ is also -1 when no row waits, so an unknown
    // action would otherwise ask for a key.
    if (action < 0) return "";
    if (action == listening_) return tr(world(), pad_ ? "press_a_button" : "press_a_key");
    const Bindings b = bindings_in_play(const_cast<World&>(world()));
    const auto i = static_cast<size_t>(action);
    if (pad_) return binding_label(b.pad[i]);
    std::string text = binding_label(b.keys[i]);
    if (b.alt[i] != Key::None) text += "  /  " + binding_label(b.alt[i]);
    return text;
}

// The table is indexed by listening_, so it must keep the order of Bindings::kActions: index 4
// gives "punch". A missing entry would compile and leave a null pointer.
void UIControlsScreen::show() {
    // The actions' names as their rows show them.
    static constexpr std::array<const char*, Bindings::kActions.size()> kActionTexts = {
        "move_up", "move_down", "move_left", "move_right", "punch",
        "kick",    "jump",      "defend",    "run",        "pause"};
    if (UiLabel* h = hold.get())
        h->text = tr(world(), hold_to_repeat(world()) ? "hold_to_repeat_on" : "hold_to_repeat_off");
    if (UiLabel* t = title.get()) t->text = tr(world(), pad_ ? "controls_pad" : "controls_keys");
    if (UiLabel* h = hint.get()) {
        if (listening_ >= 0)
            h->text = tr(world(), pad_ ? "press_a_pad_button_for" : "press_a_key_for",
                         {{"action", tr(world(), kActionTexts[static_cast<size_t>(listening_)])}});
        else
            h->text = tr(world(), pad_ ? "pick_an_action_button" : "pick_an_action_key");
    }
}

void UIBindingRow::describe(Schema<UIBindingRow>& s) {
    s.field("action", &UIBindingRow::action)
        .field("label", &UIBindingRow::label)
        .op("Listen", &UIBindingRow::Listen);
}

void UIBindingRow::Listen() {
    if (auto* screen = entity().get_in_parent<UIControlsScreen>())
        screen->listen(Bindings::index_of(action));
}

void UIBindingRow::late_update() {
    UiLabel* l = label.get();
    auto* screen = entity().get_in_parent<UIControlsScreen>();
    if (l && screen) l->text = screen->binding_text(Bindings::index_of(action));
}

void UIPauseKey::describe(Schema<UIPauseKey>& s) {
    s.field("pause", &UIPauseKey::pause);
}

void UIPauseKey::update() {
    const LiveBindings& live = live_bindings(world());
    if (!live.bindings) return;  // Escape and Start, which the screen's back already hears
    const auto i = static_cast<size_t>(Bindings::kPause);
    const Input in(world());
    const Key key = live.bindings->keys[i], button = live.bindings->pad[i];
    // Escape and Start are left out because the screen's back hears them already; counting them
    // here would answer one press twice.
    const bool asked = (key != Key::Escape && key != Key::None && in.key_down(key)) ||
                       (button != Key::PadStart && button != Key::None && in.key_down(button));
    Entity* target = pause.get();
    if (!asked || !target || !target->active_in_hierarchy()) return;
    // While a modal is open, only a pause button inside it can be pressed this way.
    if (Entity* modal = ui_modal(world()); modal && !target->is_descendant_of(*modal)) return;
    if (auto* b = target->get<UiPushButton>()) b->Press();
}

void register_controls_screen_types() {
    register_type<UIControlsScreen>();
    register_type<UIBindingRow>();
    register_type<UIPauseKey>();
}

}  // namespace recess
