#pragma once
// The player's arrangement of the on-screen controls: where the joystick and each action button
// sit, how big and how opaque they are, and whether the whole set is mirrored for the left hand.
// Kept in the progress store; `UITouchLayout` applies it to a set of controls (the HUD's and the
// editor's previews), `UITouchLayoutEditor` changes it.
#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/ui_handlers.h"

namespace recess {

template <class T>
class Schema;
class ProgressStore;
class UiLabel;
class World;

struct TouchControlLayout {
    Vec2 offset{};    // UI units from the control's place in the content, right-handed
    int size = 100;   // percent of the content's size
    int alpha = 100;  // percent of the content's opacity
};

struct TouchLayout {
    // The controls that can be arranged, by their object names.
    static constexpr std::array<const char*, 5> kControls = {"Joystick", "Punch", "Kick", "Jump",
                                                             "Defend"};
    static constexpr int kMinSize = 50, kMaxSize = 200;
    static constexpr int kMinAlpha = 20, kMaxAlpha = 100;
    static constexpr float kMaxOffset = 2000;

    std::array<TouchControlLayout, kControls.size()> controls{};
    bool left_handed = false;

    static int index_of(const std::string& name);  // -1 when not arrangeable
    // Store values out of range (an edited save) come back clamped.
    static TouchLayout load(const ProgressStore& store);
    void save(ProgressStore& store) const;
    static void clear(ProgressStore& store);  // back to the content's arrangement
};

// Bumped each time the layout is saved, so every applier re-reads it on its next frame.
struct TouchLayoutVersion {
    int value = 0;
};

// On the parent of a set of controls: places its children named like the controls by the
// stored layout, keeping what the content gave them as the default.
class UITouchLayout : public Behaviour {
    RECESS_BEHAVIOUR(UITouchLayout, Behaviour)
  public:
    static void describe(Schema<UITouchLayout>& s);
    void start() override;
    void late_update() override;

    // Places the controls by `layout` now (the editor shows changes before they are saved).
    void apply(const TouchLayout& layout);

  private:
    // What the content gave a control and each object under it.
    struct Part {
        EntityId entity;
        bool fixed = false;  // a rectangle of its own size (not stretched over its parent)
        Vec2 position{}, size{};
        std::vector<float> alphas;      // of its graphics, in order
        std::vector<float> font_sizes;  // of its labels, in order
    };
    struct Default {
        EntityId control;
        Vec2 anchor_min, anchor_max, pivot, position, size;
        float radius = 0;         // the joystick's travel
        std::vector<Part> parts;  // the control first
    };
    void capture();
    std::vector<Default> defaults_;
    bool captured_ = false;
    int seen_version_ = -1;
};

// The layout screen: drag a control to move it, buttons to resize it, change its opacity,
// mirror the set, reset to the default, and close.
class UITouchLayoutEditor : public Behaviour, public UiPointerHandler {
    RECESS_BEHAVIOUR(UITouchLayoutEditor, Behaviour)
  public:
    ComponentRef<UITouchLayout> previews;  // the controls shown for arranging
    ComponentRef<UiLabel> status;          // what is selected, its size and opacity

    static void describe(Schema<UITouchLayoutEditor>& s);
    void start() override;

    // Button operations.
    void Bigger();
    void Smaller();
    void Bolder();
    void Fainter();
    void Mirror();
    void Reset();
    void Done();

    // Drags on the previews reach the editor (the previews take no touches of their own).
    void on_pointer_down(const UiPointerEvent& e) override;
    void on_drag(const UiPointerEvent& e) override;

    int selected() const { return selected_; }
    const TouchLayout& layout() const { return layout_; }

  private:
    void changed();
    void show();
    int control_at(Vec2 screen) const;

    TouchLayout layout_;
    int selected_ = 0;
    int dragging_ = -1;
};

// On the settings screen's button: opens the layout screen over everything.
class UITouchLayoutOpener : public Behaviour {
    RECESS_BEHAVIOUR(UITouchLayoutOpener, Behaviour)
  public:
    std::string editor = "TouchLayoutEditor";  // the screen's template

    static void describe(Schema<UITouchLayoutOpener>& s);
    void Open();
};

void register_touch_layout_types();

}  // namespace recess
