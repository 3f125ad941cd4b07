// Cost of one busy frame: 200 shapes, 10 figures and a 50-item screen.
// Needs an offscreen EGL surface (SDL_VIDEODRIVER=offscreen is set here).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/gl_api.h"
#include "engine/render/render.h"

namespace recess {
namespace {

// Times the renderer on one fixed busy frame, and the gathering of a frame from a World. A single
// Setup holds the offscreen context, the renderer and a hand-filled RenderFrame; setup() builds it
// on first use and three of the benchmarks share it. When the context or the renderer cannot be
// made, `renderer` stays null and those benchmarks skip with the text in `why`. frame_from_world
// stands apart: it fills a World of its own and uses neither context nor renderer.
struct Setup {
    // Declared before the renderer, so it is destroyed after it: the renderer is created from this
    // context and must not outlive it.
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;
    std::vector<uint8_t> icon;
    RenderFrame frame;
    std::string why;

    // On either early return the frame stays empty, so callers must test `renderer` before they
    // use anything else here.
    Setup() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GraphicsOptions o;
        o.offscreen = true;
        context = GraphicsContext::open(o, &why);
        if (!context) return;
        renderer = Renderer::create(*context, &why);
        if (!renderer) return;
        // 64 x 64 pixels of four bytes, filled once and never resized, so the pointer handed out
        // in each PictureView stays valid.
        icon.assign(64 * 64 * 4, 200);
        // The lambda keeps `this`, so a Setup must not be moved or copied once built. Every
        // picture name gets the same icon.
        renderer->set_picture_provider([this](const std::string&) {
            return PictureView{64, 64, icon.data(), icon.size()};
        });

        frame.sky.kind = SkyKind::Dome;
        frame.camera.position = {0, 3, -12};
        frame.camera.rotation = Quat::euler({10, 0, 0});
        frame.camera.far_clip = 150;
        // A grid of 20 columns and 10 rows; the integer division picks the row. Shape 47 stands in
        // column 7, row 2, at x = -4.5 and z = 4.
        for (int i = 0; i < 200; ++i) {
            ShapeItem s;
            s.kind = static_cast<Primitive>(i % 4);
            s.position = {static_cast<float>(i % 20) * 1.5f - 15, 0.5f,
                          static_cast<float>(i / 20) * 2.0f};
            s.rotation = Quat::euler({0, static_cast<float>(i * 17), 0});
            // Red rises a little with each shape, so no two colours are equal. Every tenth shape
            // has alpha 0.5, which makes 20 of the 200 see-through.
            s.material.color = {0.3f + 0.003f * static_cast<float>(i), 0.5f, 0.7f,
                                i % 10 == 0 ? 0.5f : 1.0f};
            frame.shapes.push_back(s);
        }
        // Ten figures in a row 1.6 apart, turned alternately to -90 and 90 degrees, each with one
        // upper arm rotated and a shadow entry at its own position.
        for (int i = 0; i < 10; ++i) {
            FigureItem f;
            f.position = {static_cast<float>(i) * 1.6f - 8, 0, -2};
            f.rotation = Quat::euler({0, i % 2 ? 90.0f : -90.0f, 0});
            f.pose.rotation[static_cast<size_t>(Bone::UpperArmR)] = Quat::euler({-70, 0, 0});
            frame.figures.push_back(f);
            frame.shadows.push_back({f.position, {}, 0.45f, 0.5f});
        }
        for (int i = 0; i < 50; ++i) {
            UiDrawItem it;
            // Cycles through five kinds, ten items of each. Picture, text and colour are filled in
            // whatever the kind, so the loop needs no cases.
            it.kind = static_cast<UiDrawItem::Kind>(i % 5);
            // Ten columns and five rows: item 49 lands at x = 1100, y = 540.
            it.x = static_cast<float>(i % 10) * 120 + 20;
            it.y = static_cast<float>(i / 10) * 130 + 20;
            it.w = 110;
            it.h = 60;
            it.picture = "icon";
            it.text = "Coins 5738";
            it.color = {1, 1, 1, 0.9f};
            frame.ui.push_back(it);
        }
    }
};

Setup& setup() {
    // Built during the first call, which each benchmark makes before its timed loop, so opening
    // the context is not measured.
    static Setup s;
    return s;
}

void BM_SubmitFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.renderer) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    for (auto _ : state) {
        s.renderer->render(s.frame, s.context->width(), s.context->height());
        state.PauseTiming();
        // Waiting with the clock stopped also keeps one iteration's unfinished drawing from
        // running into the next one's timing.
        s.context->gl().Finish();  // the software rasteriser's work is not the submit's
        state.ResumeTiming();
    }
    state.counters["draws"] = s.renderer->stats().draw_calls;
    state.counters["instances"] = s.renderer->stats().instances;
}
BENCHMARK(BM_SubmitFrame)->Unit(benchmark::kMicrosecond);

// Our own CPU work of a frame: culling, sorting, figure parts, text layout, vertex lists.
void BM_BuildFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.renderer) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    for (auto _ : state) s.renderer->build(s.frame, s.context->width(), s.context->height());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// Gathering the frame from a World's components: 200 shapes and 10 figures; with a camera's
// clear view, the sight lines to the 10 figures are tested against the 200 shapes too.
void frame_from_world(benchmark::State& state, bool clear_view) {
    register_render_types();
    World world(WorldOptions{.log_to_stderr = false});
    for (int i = 0; i < 200; ++i) {
        Entity& e = world.create("Shape");
        e.set_position({static_cast<float>(i % 20), 0.5f, static_cast<float>(i / 20)});
        e.add<ShapeRenderer>().properties.set("_Glossiness", 0.3f);
        // Called after the components are added, so the entity is complete when it becomes active.
        world.activate_new(e);
    }
    for (int i = 0; i < 10; ++i) {
        Entity& e = world.create("Figure");
        e.add<FigureRenderer>();
        world.activate_new(e);
    }
    if (clear_view) {
        Entity& e = world.create("Camera");
        e.set_position({10, 2, 20});
        e.add<Camera>();
        e.add<ClearView>();
        world.activate_new(e);
    }
    // Kept outside the loop and passed in again each time, so storage it already holds can be
    // reused rather than allocated per frame.
    RenderFrame frame;
    for (auto _ : state) {
        build_render_frame(world, 1280, 720, frame);
        benchmark::DoNotOptimize(frame.shapes.data());
    }
}

void BM_FrameFromWorld(benchmark::State& state) {
    frame_from_world(state, false);
}
void BM_FrameFromWorldWithClearView(benchmark::State& state) {
    frame_from_world(state, true);
}
BENCHMARK(BM_FrameFromWorldWithClearView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFromWorld)->Unit(benchmark::kMicrosecond);

// The whole frame until the picture is finished, on whatever GL this machine has.
void BM_FrameFinished(benchmark::State& state) {
    Setup& s = setup();
    if (!s.renderer) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    for (auto _ : state) {
        s.renderer->render(s.frame, s.context->width(), s.context->height());
        // Inside the timed part here, unlike in BM_SubmitFrame, because the finished picture is
        // what is measured.
        s.context->gl().Finish();
    }
}
// Real time, since waiting in Finish may cost this thread little CPU time while the drawing is
// done elsewhere.
BENCHMARK(BM_FrameFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
