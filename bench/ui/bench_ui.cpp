// UI event routing on a screen of 50 elements: five panels of ten buttons, each button with a
// picture and a label child, over a full-screen background.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace recess {
namespace {

// Measures the UI's event routing, selection moves, whole frames and draw list on a fixed 1280x720
// screen. Each benchmark builds its own Screen: a World with input and UI services, a canvas of
// buttons, and one Counter that every button's click is bound to. Some benchmarks call the UI
// service directly, while the drag goes through the queue source and a World frame. The Counter's
// total lets the tap benchmark check that its taps arrived.
class Counter : public Behaviour {
    RECESS_BEHAVIOUR(Counter, Behaviour)
  public:
    int hits = 0;
    static void describe(Schema<Counter>& s);
    void Hit() { ++hits; }
};

}  // namespace
}  // namespace recess

#include "bench/frame_step.h"
#include "engine/core/schema_codecs.h"

using recess::bench::kDt;

namespace recess {
namespace {

RECESS_DEFINE_BEHAVIOUR(Counter)
void Counter::describe(Schema<Counter>& s) {
    // The button bindings name this operation by string, so the name here and the one in on_click
    // must stay the same.
    s.op("Hit", &Counter::Hit);
}

struct Screen {
    Screen() {
        register_ui_types();
        register_type<Counter>();
        world = std::make_unique<World>(WorldOptions{.log_to_stderr = false});
        input = &world->add_service<InputService>();
        // The service takes over the source; the pointer is kept so that benchmarks can push
        // events into it.
        queue = &input->set_source(std::make_unique<QueueSource>());
        ui = &world->add_service<UiEventService>(*world);
        // Must agree with the 720 used in at(), which turns layout heights into screen points.
        ui->set_screen_size({1280, 720});
        Entity& target = world->create("Target");
        counter = &target.add<Counter>();
        world->activate_new(target);
        Entity& canvas = world->create("Canvas");
        canvas.add<UiCanvas>();
        auto& bg = world->create("Background", &canvas).add<UiRect>();
        // Anchors at opposite corners with no extra size stretch the background over the whole
        // canvas.
        bg.anchor_min = {0, 0};
        bg.anchor_max = {1, 1};
        bg.size_delta = {};
        bg.entity().add<UiPicture>();
        for (int p = 0; p < 5; ++p) {
            Entity& panel = world->create("Panel", &canvas);
            auto& pr = panel.add<UiRect>();
            pr.anchor_min = pr.anchor_max = {0, 0};
            // Panel centres lie at x = 140, 390, 640, 890 and 1140. With a width of 220 that
            // leaves 30 between neighbours.
            pr.anchored_position = {140.0f + 250 * p, 360};
            pr.size_delta = {220, 660};
            for (int b = 0; b < 10; ++b) {
                Entity& button = world->create("Button", &panel);
                auto& r = button.add<UiRect>();
                r.anchor_min = r.anchor_max = {0.5f, 1};
                // Measured down from the panel's top edge. Steps of 62 for a height of 56 leave
                // gaps of 6, and the last button's centre is 598 down, inside the 660 of the
                // panel.
                r.anchored_position = {0, -40.0f - 62 * b};
                r.size_delta = {200, 56};
                button.add<UiPicture>();
                auto& ub = button.add<UiPushButton>();
                ub.on_click.push_back({target.ref(), "Counter", "Hit"});
                Entity& label = world->create("Label", &button);
                auto& lr = label.add<UiRect>();
                // The label covers its whole button, so a tap at the button's centre also lies on
                // the label and still has to reach the button.
                lr.anchor_min = {0, 0};
                lr.anchor_max = {1, 1};
                lr.size_delta = {};
                label.add<UiLabel>().text = "Level";
                buttons.push_back(&ub);
            }
        }
        // The tree is activated once, from its root, after all the panels and buttons are in
        // place. The target is not under the canvas and needed its own call.
        world->activate_new(canvas);
    }
    // The screen point of the centre of panel p's button b.
    static Vec2 at(int p, int b) { return {140.0f + 250 * p, 720 - (690.0f - 40 - 62 * b)}; }

    // The raw pointers below refer to services and components of this World and are valid only
    // while it lives.
    std::unique_ptr<World> world;
    InputService* input;
    QueueSource* queue;
    UiEventService* ui;
    Counter* counter;
    std::vector<UiPushButton*> buttons;
};

// A tap straight into the router: hit test, delivery to the button, its binding.
void BM_TapRouted(benchmark::State& state) {
    Screen s;
    int i = 0;
    for (auto _ : state) {
        // Goes across the panels first, then down a row, reaching all 50 buttons in 50 taps. Tap
        // 27 is panel 2, button 5, at (640, 380).
        Vec2 p = Screen::at(i % 5, (i / 5) % 10);
        s.ui->pointer_down(0, p);
        s.ui->pointer_up(0, p);
        ++i;
    }
    // Equality catches both a lost tap and one counted twice.
    if (s.counter->hits != i) state.SkipWithError("taps missed their buttons");
}
BENCHMARK(BM_TapRouted);

// A whole frame with a finger dragging across the screen, through the input service.
void BM_FrameWithDrag(benchmark::State& state) {
    Screen s;
    // The finger goes down in a frame of its own before timing starts, and is never lifted, so
    // every timed frame is part of one drag.
    s.queue->push(InputEvent::touch_change(0, TouchPhase::Began, Screen::at(2, 5)));
    s.world->frame(kDt);
    float x = 0;
    for (auto _ : state) {
        // Moves 7 to the right per frame; after 1204, the first value above 1200, it jumps back to
        // 0.
        x = x > 1200 ? 0 : x + 7;
        s.queue->push(InputEvent::touch_change(0, TouchPhase::Moved, {x, 300}));
        s.world->frame(kDt);
    }
}
BENCHMARK(BM_FrameWithDrag);

// An idle frame: no input, nothing routed.
void BM_FrameIdle(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.world->frame(kDt);
}
BENCHMARK(BM_FrameIdle);

void BM_ElementAt(benchmark::State& state) {
    Screen s;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ui->element_at(Screen::at(i % 5, (i / 5) % 10)));
        ++i;
    }
}
BENCHMARK(BM_ElementAt);

void BM_MoveSelection(benchmark::State& state) {
    Screen s;
    // Gives the moves a starting point, the top button of the first panel.
    s.ui->set_selected(&s.buttons[0]->entity());
    bool down = true;
    // A move that returns false turns the direction round for the next iteration, so the selection
    // keeps travelling instead of staying stuck at an end. The failed moves are timed too.
    for (auto _ : state)
        if (!s.ui->move_selection(down ? UiDirection::Down : UiDirection::Up)) down = !down;
}
BENCHMARK(BM_MoveSelection);

void BM_DrawList(benchmark::State& state) {
    Screen s;
    // One list serves all iterations, so its storage can be reused; its size is reported after the
    // loop.
    UiDrawList list;
    for (auto _ : state) {
        build_ui_draw_list(*s.world, 1280, 720, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = double(list.size());
}
BENCHMARK(BM_DrawList);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
