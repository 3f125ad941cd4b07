// Recorded runs kept beside this file are played again the way `recess --replay` plays them, and
// what they give must be what they gave when they were recorded, bit for bit: the progress store
// at the end, every log line, and where every object stood on every frame. A change that is meant
// to move code and not behaviour shows here as the first digest that moved.
// RECESS_WRITE_REPLAY_DIGESTS=1 writes the stored digests anew from the current build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/app/drivers.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/game.h"
#include "tests/game/loop/fold.h"

namespace recess {
namespace {

const std::string kDir = std::string(POSE_TRACE_DIR) + "/replays";
const std::string kDigests = kDir + "/digests.txt";

using test::Fnv;

std::string hex(uint64_t v) {
    std::ostringstream o;
    o << std::hex << v;
    return o.str();
}

// One line: frames played, then the store's, the log's and the places' digests.
std::string replay_digest(const std::string& recording) {
    RunSetup setup;
    setup.game = game_hooks();
    setup.options.headless = true;
    setup.options.replay_file = kDir + "/" + recording;
    setup.world.log_to_stderr = false;
    setup.world.store_path = ":memory:";
    if (!load_replay(setup)) return "unreadable recording";
    register_engine_types();
    if (setup.game.register_types) setup.game.register_types();
    World world(setup.world);
    Fnv log, places, store;
    world.log().add_sink([&](LogLevel level, std::string_view line) {
        log.byte(level == LogLevel::Error ? 1 : 0);
        log.s(line);
    });
    if (!prepare_world(world, setup, false)) return "the replay did not start";
    long frames = 0;
    for (const auto& f : setup.replay->frames) {
        world.frame(f.dt);
        ++frames;
        world.each_entity([&](Entity& e) {
            if (!e.live()) return;
            places.s(e.name());
            places.byte(e.active_in_hierarchy() ? 1 : 0);
            const Vec3 at = e.position();
            places.f(at.x);
            places.f(at.y);
            places.f(at.z);
        });
        places.byte(0xff);
        if (world.quit_requested()) break;
    }
    for (auto& [k, v] : world.store().entries()) {
        store.s(k);
        store.u32(static_cast<uint32_t>(v));
    }
    return "frames " + std::to_string(frames) + " store " + hex(store.h) + " log " + hex(log.h) +
           " places " + hex(places.h);
}

std::map<std::string, std::string> stored_digests() {
    std::map<std::string, std::string> out;
    std::ifstream in(kDigests);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return out;
}

class ReplayIdentity : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayIdentity, PlaysAgainAsRecorded) {
    const std::string name = GetParam();
    const std::string got = replay_digest(name);
    if (std::getenv("RECESS_WRITE_REPLAY_DIGESTS")) {
        auto all = stored_digests();
        all[name] = got;
        std::ofstream out(kDigests);
        for (auto& [k, v] : all) out << k << ": " << v << "\n";
        GTEST_SKIP() << "wrote " << name << ": " << got;
    }
    const auto all = stored_digests();
    ASSERT_TRUE(all.count(name)) << "no stored digest for " << name << " in " << kDigests;
    EXPECT_EQ(got, all.at(name));
}

// The street's first level and the course, each played by the bot from the scene, and the bot
// from the first screen through five levels won, with the menus, coins and shop between them.
INSTANTIATE_TEST_SUITE_P(Runs, ReplayIdentity,
                         ::testing::Values("level1.rec", "course1.rec", "five_levels.rec"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace recess
