/*
 * Keeps the player's touch-control arrangement in the progress store and applies it to sets of
 * controls in the scene. An applier records what the content gave each control before changing
 * anything, then computes every placement from that record. The editor changes its own copy of the
 * layout, and each edit saves it and then raises a world-wide version number. Appliers compare
 * that number in their late update and load the store again when it differs. A small opener puts
 * the editor screen on the canvas of its button.
 */
#include "game/input/touch_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/schema.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event_service.h"
#include "engine/ui/ui_text.h"
#include "game/input/touch_joystick.h"

namespace recess {

namespace {

// Store keys: "TouchLayout.<control>.X" (UI units), ".Y", ".Size" and ".Alpha" (percent; 0, as
// an absent key reads, is the default), and "TouchLayout.LeftHanded" (1 for mirrored).
std::string key(const char* control, const char* what) {
    // The control's name is part of the key, so renaming an entry of kControls cuts it off from
    // values already saved under the old name.
    return std::string("TouchLayout.") + control + "." + what;
}
constexpr const char* kLeftHanded = "TouchLayout.LeftHanded";

// Only an exact 0 means the default; anything else is clamped. With limits 50 and 200, a stored 5
// reads as 50, 900 as 200, and 0 as 100.
int stored_percent(const ProgressStore& store, const std::string& k, int lo, int hi) {
    const int v = store.get(k);
    return v == 0 ? 100 : std::clamp(v, lo, hi);
}

// No special case for 0 here: an absent key reads 0, which already is the default offset.
float stored_offset(const ProgressStore& store, const std::string& k) {
    return std::clamp(static_cast<float>(store.get(k)), -TouchLayout::kMaxOffset,
                      TouchLayout::kMaxOffset);
}

}  // namespace

// The match is exact, case included. The index returned is also the control's place in `controls`.
int TouchLayout::index_of(const std::string& name) {
    for (size_t i = 0; i < kControls.size(); ++i)
        if (name == kControls[i]) return static_cast<int>(i);
    return -1;
}

TouchLayout TouchLayout::load(const ProgressStore& store) {
    TouchLayout t;
    for (size_t i = 0; i < kControls.size(); ++i) {
        TouchControlLayout& c = t.controls[i];
        c.offset = {stored_offset(store, key(kControls[i], "X")),
                    stored_offset(store, key(kControls[i], "Y"))};
        c.size = stored_percent(store, key(kControls[i], "Size"), kMinSize, kMaxSize);
        c.alpha = stored_percent(store, key(kControls[i], "Alpha"), kMinAlpha, kMaxAlpha);
    }
    // Any value other than 1 reads as right-handed.
    t.left_handed = store.get(kLeftHanded) == 1;
    return t;
}

// Offsets are rounded to whole units because the store takes integers: 12.4 is kept as 12.
// Clamping keeps size and alpha at or above their minimums, so a 0, which would load as 100, is
// never written.
void TouchLayout::save(ProgressStore& store) const {
    for (size_t i = 0; i < kControls.size(); ++i) {
        const TouchControlLayout& c = controls[i];
        store.set(key(kControls[i], "X"), static_cast<int>(std::lround(c.offset.x)));
        store.set(key(kControls[i], "Y"), static_cast<int>(std::lround(c.offset.y)));
        store.set(key(kControls[i], "Size"), std::clamp(c.size, kMinSize, kMaxSize));
        store.set(key(kControls[i], "Alpha"), std::clamp(c.alpha, kMinAlpha, kMaxAlpha));
    }
    store.set(kLeftHanded, left_handed ? 1 : 0);
}

// Writes the default values over the keys instead of removing them. The version is not raised
// here, so running appliers keep their placement until something else raises it.
void TouchLayout::clear(ProgressStore& store) {
    TouchLayout{}.save(store);
}

// --- UITouchLayout -------------------------------------------------------------------------

RECESS_DEFINE_BEHAVIOUR(UITouchLayout)

void UITouchLayout::describe(Schema<UITouchLayout>&) {}

// Must run before the first change to the controls, since whatever it reads becomes the 100
// percent that later layouts scale from. Only direct children with a listed name and a rectangle
// are taken.
void UITouchLayout::capture() {
    captured_ = true;
    defaults_.clear();
    for (Entity* child : entity().children()) {
        UiRect* rect = child->get<UiRect>();
        if (TouchLayout::index_of(child->name()) < 0 || !rect) continue;
        Default d;
        d.control = child->id();
        d.anchor_min = rect->anchor_min;
        d.anchor_max = rect->anchor_max;
        d.pivot = rect->pivot;
        d.position = rect->anchored_position;
        d.size = rect->size_delta;
        if (UIJoystick* stick = child->get<UIJoystick>()) d.radius = stick->radius;
        std::vector<Entity*> parts{child};
        // Walks the whole subtree breadth first. The list grows inside the loop, so it is indexed
        // rather than iterated, which appending could invalidate.
        for (size_t i = 0; i < parts.size(); ++i) {
            Entity* e = parts[i];
            Part part{e->id()};
            // Equal anchors mean size_delta is the full size, so apply has to scale it. A
            // stretched rectangle follows its parent without help. The control itself is left out
            // because apply places it separately, with offset and mirroring.
            if (UiRect* r = e->get<UiRect>(); r && e != child && r->anchor_min == r->anchor_max) {
                part.fixed = true;
                part.position = r->anchored_position;
                part.size = r->size_delta;
            }
            for (UiGraphic* g : e->get_all<UiGraphic>()) part.alphas.push_back(g->color.a);
            for (UiLabel* l : e->get_all<UiLabel>()) part.font_sizes.push_back(l->font_size);
            d.parts.push_back(std::move(part));
            for (Entity* c : e->children()) parts.push_back(c);
        }
        defaults_.push_back(std::move(d));
    }
}

void UITouchLayout::start() {
    if (!captured_) capture();
    // Applies the stored layout at once: seen_version_ begins at -1 and the version at 0, so the
    // first comparison differs.
    late_update();
}

void UITouchLayout::late_update() {
    const int version = world().global<TouchLayoutVersion>().value;
    if (version == seen_version_) return;
    seen_version_ = version;
    apply(TouchLayout::load(world().store()));
}

// Works from the captured defaults, never from current values, so repeated calls do not compound:
// a width of 80 at 150 percent is 120 every time. It may be called before start, hence the capture
// here.
void UITouchLayout::apply(const TouchLayout& layout) {
    if (!captured_) capture();
    for (const Default& d : defaults_) {
        Entity* control = world().get(d.control);
        UiRect* rect = control ? control->get<UiRect>() : nullptr;
        if (!rect) continue;
        // Capture kept only listed names, so this finds an index as long as the control keeps its
        // name.
        const int index = TouchLayout::index_of(control->name());
        const TouchControlLayout& c = layout.controls[static_cast<size_t>(index)];
        const float scale = static_cast<float>(c.size) / 100.0f;
        Vec2 position = d.position + c.offset;
        rect->anchor_min = d.anchor_min;
        rect->anchor_max = d.anchor_max;
        rect->pivot = d.pivot;
        // Minimum and maximum swap roles to stay in order: anchors 0.1 to 0.3 become 0.7 to 0.9.
        // The offset was added before the flip, so it stays stored in right-handed terms.
        if (layout.left_handed) {
            // The same place seen in a mirror: the left edge becomes the right one.
            rect->anchor_min.x = 1 - d.anchor_max.x;
            rect->anchor_max.x = 1 - d.anchor_min.x;
            rect->pivot.x = 1 - d.pivot.x;
            position.x = -position.x;
        }
        rect->anchored_position = position;
        rect->size_delta = d.size * scale;
        // The travel scales with the ring, so the knob's limit keeps its proportion to the control
        // at any size.
        if (UIJoystick* stick = control->get<UIJoystick>()) stick->radius = d.radius * scale;
        // The joystick's knob and the buttons' labels grow with them; everything fades alike.
        const float alpha = static_cast<float>(c.alpha) / 100.0f;
        for (const Part& part : d.parts) {
            Entity* e = world().get(part.entity);
            if (!e) continue;
            if (UiRect* r = e->get<UiRect>(); r && part.fixed) {
                r->anchored_position = part.position * scale;
                r->size_delta = part.size * scale;
            }
            auto graphics = e->get_all<UiGraphic>();
            // Values are matched by order, so the second bound leaves graphics added since the
            // capture untouched.
            for (size_t i = 0; i < graphics.size() && i < part.alphas.size(); ++i)
                graphics[i]->color.a = part.alphas[i] * alpha;
            auto labels = e->get_all<UiLabel>();
            for (size_t i = 0; i < labels.size() && i < part.font_sizes.size(); ++i)
                labels[i]->font_size = part.font_sizes[i] * scale;
        }
    }
}

// --- UITouchLayoutEditor -------------------------------------------------------------------

RECESS_DEFINE_BEHAVIOUR(UITouchLayoutEditor)

void UITouchLayoutEditor::describe(Schema<UITouchLayoutEditor>& s) {
    // LanguageChanged goes straight to show: the status text is rebuilt without saving anything.
    s.field("previews", &UITouchLayoutEditor::previews)
        .field("status", &UITouchLayoutEditor::status)
        .op("Bigger", &UITouchLayoutEditor::Bigger)
        .op("Smaller", &UITouchLayoutEditor::Smaller)
        .op("Bolder", &UITouchLayoutEditor::Bolder)
        .op("Fainter", &UITouchLayoutEditor::Fainter)
        .op("Mirror", &UITouchLayoutEditor::Mirror)
        .op("Reset", &UITouchLayoutEditor::Reset)
        .op("Done", &UITouchLayoutEditor::Done)
        .op("LanguageChanged", &UITouchLayoutEditor::show);
}

void UITouchLayoutEditor::start() {
    layout_ = TouchLayout::load(world().store());
    if (UITouchLayout* p = previews.get()) p->apply(layout_);
    show();
}

// Every change is kept at once (the store writes it behind), and every set of controls follows.
void UITouchLayoutEditor::changed() {
    // Save before raising the version, because appliers answer a new version by reading the store.
    layout_.save(world().store());
    ++world().global<TouchLayoutVersion>().value;
    if (UITouchLayout* p = previews.get()) p->apply(layout_);
    show();
}

void UITouchLayoutEditor::show() {
    UiLabel* l = status.get();
    if (!l) return;
    const TouchControlLayout& c = layout_.controls[static_cast<size_t>(selected_)];
    // The control's name as its preview shows it ("Punch" reads "punch").
    std::string name = TouchLayout::kControls[static_cast<size_t>(selected_)];
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    l->text = tr(world(), layout_.left_handed ? "touch_status_left_handed" : "touch_status",
                 {{"control", tr(world(), name)},
                  {"size", std::to_string(c.size)},
                  {"opacity", std::to_string(c.alpha)}});
}

void UITouchLayoutEditor::Bigger() {
    int& size = layout_.controls[static_cast<size_t>(selected_)].size;
    // The limit also catches uneven loaded sizes: 195 goes to 200, not 205.
    size = std::min(TouchLayout::kMaxSize, size + 10);
    changed();
}

void UITouchLayoutEditor::Smaller() {
    int& size = layout_.controls[static_cast<size_t>(selected_)].size;
    size = std::max(TouchLayout::kMinSize, size - 10);
    changed();
}

void UITouchLayoutEditor::Bolder() {
    int& alpha = layout_.controls[static_cast<size_t>(selected_)].alpha;
    alpha = std::min(TouchLayout::kMaxAlpha, alpha + 10);
    changed();
}

void UITouchLayoutEditor::Fainter() {
    int& alpha = layout_.controls[static_cast<size_t>(selected_)].alpha;
    alpha = std::max(TouchLayout::kMinAlpha, alpha - 10);
    changed();
}

// Only the flag changes. Offsets stay as they are, so mirroring twice restores the same
// arrangement.
void UITouchLayoutEditor::Mirror() {
    layout_.left_handed = !layout_.left_handed;
    changed();
}

// Clears the mirroring too, but keeps the selected control.
void UITouchLayoutEditor::Reset() {
    layout_ = TouchLayout{};
    changed();
}

void UITouchLayoutEditor::Done() {
    // Nothing is saved here, as changed() has already stored each edit.
    world().remove(entity());
}

int UITouchLayoutEditor::control_at(Vec2 screen) const {
    UITouchLayout* p = previews.get();
    auto* events = world().service<UiEventService>();
    if (!p || !events) return -1;
    // The top-most first: later children are drawn over earlier ones.
    auto children = p->entity().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const int index = TouchLayout::index_of((*it)->name());
        UiPlacement place;
        if (index >= 0 && ui_placement(**it, events->screen_size(), place) &&
            place.local.contains(place.to_local(screen)))
            return index;
    }
    return -1;
}

void UITouchLayoutEditor::on_pointer_down(const UiPointerEvent& e) {
    // A press beside the controls stops dragging but keeps the selection, so the size and opacity
    // buttons still act on the last control.
    dragging_ = control_at(e.position);
    if (dragging_ < 0) return;
    selected_ = dragging_;
    show();
}

void UITouchLayoutEditor::on_drag(const UiPointerEvent& e) {
    UITouchLayout* p = previews.get();
    auto* events = world().service<UiEventService>();
    if (dragging_ < 0 || !p || !events) return;
    // The scale comes from the previews' parent; a zero scale is turned away because the drag is
    // divided by it.
    UiPlacement place;
    if (!ui_placement(p->entity(), events->screen_size(), place) || place.pixels.x == 0 ||
        place.pixels.y == 0)
        return;
    TouchControlLayout& c = layout_.controls[static_cast<size_t>(dragging_)];
    // Screen pixels to UI units, y up; a mirrored set moves the other way in its own terms.
    const float dx = e.delta.x / place.pixels.x * (layout_.left_handed ? -1.0f : 1.0f);
    // At 2 pixels per unit, a drag of 30 right and 10 down gives dx 15 and dy -5. Mirrored, dx is
    // -15, which apply flips back to a move right.
    const float dy = -e.delta.y / place.pixels.y;
    // The working copy keeps fractions that the store rounds off, so slow drags of under half a
    // unit per event still add up.
    c.offset.x = std::clamp(c.offset.x + dx, -TouchLayout::kMaxOffset, TouchLayout::kMaxOffset);
    c.offset.y = std::clamp(c.offset.y + dy, -TouchLayout::kMaxOffset, TouchLayout::kMaxOffset);
    changed();
}

// --- UITouchLayoutOpener -------------------------------------------------------------------

RECESS_DEFINE_BEHAVIOUR(UITouchLayoutOpener)

void UITouchLayoutOpener::describe(Schema<UITouchLayoutOpener>& s) {
    s.field("editor", &UITouchLayoutOpener::editor).op("Open", &UITouchLayoutOpener::Open);
}

void UITouchLayoutOpener::Open() {
    // Over everything on the canvas this button is on.
    UiCanvas* canvas = entity().get_in_parent<UiCanvas>();
    if (!canvas) {
        log().error("touch layout: the button '" + entity().name() + "' is not on a canvas");
        return;
    }
    if (canvas->entity().find_child(editor)) return;  // already open
    // The screen joins as the canvas's last child, which draws it over the earlier ones.
    if (Entity* screen = world().spawn(editor)) screen->set_parent(&canvas->entity(), false);
}

void register_touch_layout_types() {
    register_type<UITouchLayout>();
    register_type<UITouchLayoutEditor>();
    register_type<UITouchLayoutOpener>();
}

}  // namespace recess
