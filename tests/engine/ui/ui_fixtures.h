#pragma once
// Small components and a scene builder for the UI's tests.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/frame_step.h"

namespace recess::test {

// Writes every notice it gets into a shared journal: "name.down", "name.drag", ...
class Probe : public Behaviour, public UiPointerHandler, public UiSelectHandler {
    RECESS_BEHAVIOUR(Probe, Behaviour)
  public:
    std::string label = "probe";
    std::vector<std::string>* journal = nullptr;
    std::vector<UiPointerEvent> events;
    static void describe(Schema<Probe>& s);

    void note(const std::string& what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void on_pointer_down(const UiPointerEvent& e) override { events.push_back(e), note("down"); }
    void on_drag(const UiPointerEvent& e) override { events.push_back(e), note("drag"); }
    void on_pointer_up(const UiPointerEvent& e) override {
        events.push_back(e), note(e.inside ? "up" : "up-outside");
    }
    void on_select() override { note("select"); }
    void on_deselect() override { note("deselect"); }
    void on_submit() override { note("submit"); }
};

// What buttons call: operations with no, an int or a string argument.
class MenuTarget : public Behaviour {
    RECESS_BEHAVIOUR(MenuTarget, Behaviour)
  public:
    std::vector<std::string> calls;
    static void describe(Schema<MenuTarget>& s);
    void Play() { calls.push_back("Play"); }
    void ChangeYes(int x) { calls.push_back("ChangeYes " + std::to_string(x)); }
    void ShowMenu(std::string name) { calls.push_back("ShowMenu " + name); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(std::lround(v * 100))); }
};

void register_ui_test_types();

// A World with input and UI services on a 1280 × 720 screen, and a canvas at scale 1.
struct UiScene {
    UiScene();
    // An object with a rectangle under `parent` (the canvas when null), live at once.
    Entity& rect(const std::string& name, Vec2 anchor_min, Vec2 anchor_max, Vec2 position,
                 Vec2 size, Entity* parent = nullptr);
    // A rectangle of `size` with its centre at `centre` in canvas units (y up).
    Entity& box(const std::string& name, Vec2 centre, Vec2 size, Entity* parent = nullptr);
    Probe& probe(Entity& e, const std::string& label);
    void frame() { world->frame(kDt); }
    // Screen pixels (y down) of a canvas point (y up) at scale 1.
    static Vec2 screen(Vec2 canvas) { return {canvas.x, 720 - canvas.y}; }

    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> cap;
    InputService* input = nullptr;
    QueueSource* queue = nullptr;
    UiEventService* ui = nullptr;
    Entity* canvas = nullptr;
    std::vector<std::string> journal;
};

}  // namespace recess::test
