// The bot fights the first street for forty seconds; every animator's state, time and pose are
// folded frame by frame into a trace and compared against the one stored beside this file, so a
// change to how animation is run shows up as the first stretch of frames that moved.
// RECESS_WRITE_POSE_TRACE=1 writes the stored trace anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/app/app.h"
#include "engine/core/world.h"
#include "game/autoplay/autoplay.h"
#include "game/game.h"
#include "tests/frame_step.h"
#include "tests/game/loop/fold.h"

namespace recess {
namespace {

using test::kDt;
constexpr int kFrames = 40 * 60;
constexpr int kStretch = 120;  // frames folded into one line of the trace

using test::Fnv;

// One line per stretch: its last frame, how many animators were sampled, and the fold.
std::vector<std::string> record_trace() {
    auto world = make_game_world(WorldOptions{.seed = 1, .log_to_stderr = false});
    EXPECT_TRUE(world->load_scene_now("LEVEL 1"));
    start_autoplay(*world);
    std::vector<std::string> lines;
    Fnv fold;
    long sampled = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        world->frame(kDt);
        world->each_entity([&](Entity& e) {
            if (!e.live()) return;
            const Animator* a = e.get<Animator>();
            if (!a || !a->enabled()) return;
            ++sampled;
            fold.s(e.name());
            fold.s(a->current_state());
            fold.d(a->state_seconds());
            fold.byte(a->is_in_transition() ? 1 : 0);
            if (const FigurePose* p = a->pose()) {
                for (const Quat& q : p->rotation) {
                    fold.f(q.x);
                    fold.f(q.y);
                    fold.f(q.z);
                    fold.f(q.w);
                }
                fold.f(p->hips_offset.x);
                fold.f(p->hips_offset.y);
                fold.f(p->hips_offset.z);
            }
            const Vec3 at = e.position();
            fold.f(at.x);
            fold.f(at.y);
            fold.f(at.z);
        });
        if (frame % kStretch == 0) {
            std::ostringstream line;
            line << frame << ' ' << sampled << ' ' << std::hex << fold.h;
            lines.push_back(line.str());
        }
    }
    return lines;
}

TEST(PoseTrace, AFightPosesAsRecorded) {
    const std::string path = std::string(POSE_TRACE_DIR) + "/pose_trace.txt";
    const auto trace = record_trace();
    ASSERT_EQ(trace.size(), static_cast<size_t>(kFrames / kStretch));
    if (const char* w = std::getenv("RECESS_WRITE_POSE_TRACE"); w && *w == '1') {
        std::ofstream out(path);
        for (const auto& line : trace) out << line << '\n';
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no stored trace at " << path;
    std::vector<std::string> stored;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) stored.push_back(line);
    ASSERT_EQ(stored.size(), trace.size());
    // The first stretch that differs is the one worth reading; the rest follow from it.
    for (size_t i = 0; i < trace.size(); ++i)
        ASSERT_EQ(trace[i], stored[i])
            << "frames " << i * kStretch + 1 << ".." << (i + 1) * kStretch;
    // Something was fought: the trace is not one of an empty street.
    EXPECT_GT(std::stol(trace.back().substr(trace.back().find(' ') + 1)), 3L * kFrames);
}

}  // namespace
}  // namespace recess
