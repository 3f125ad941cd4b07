#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "engine/app/options.h"
#include "engine/store/progress_store.h"

namespace recess {
namespace {

struct RunResult {
    int code;
    std::string out;
};

RunResult run(const std::string& args) {
    std::string cmd = std::string("'") + RECESS_BIN + "' " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct UsageCase {
    std::vector<std::string> args;
    const char* reason;
};

TEST(App, UsageErrorsGiveAOneLineReason) {
    const UsageCase cases[] = {
        {{"--frames", "x"}, "--frames needs a whole number"},
        {{"--seconds", "2", "--frames", "3"}, "not both"},
        {{"--dt", "0"}, "--dt must be more than 0"},
        {{"--scene"}, "--scene needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--at", "2"}, "--at needs --screenshot"},
        {{"--size", "12"}, "--size needs WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(parse_options(c.args, o, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    AppOptions o;
    std::string error;
    ASSERT_TRUE(
        parse_options({"--headless", "--seconds", "1.5", "--seed", "7", "--dt", "0.02"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 1.5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
}

TEST(App, ExitCodes) {
    EXPECT_EQ(run("--help").code, 0);
    EXPECT_EQ(run("--version").code, 0);
    RunResult bad = run("--frames nope");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
    EXPECT_EQ(run(std::string("--headless --store :memory: --content '") + TEST_CONTENT_DIR +
                  "' --scene nowhere --frames 1")
                  .code,
              1);
}

TEST(App, DumpStoreListsEveryKeySortedAtExit) {
    auto path = std::filesystem::temp_directory_path() / "recess_app_dump.db";
    std::filesystem::remove(path);
    {
        auto store = ProgressStore::open(path.string());
        store->set("cash", 5738);
        store->set("Best", -20);
        store->set("Num", 2);
    }
    RunResult r = run(std::string("--headless --content '") + TEST_CONTENT_DIR +
                      "' --scene empty --frames 3 --store '" + path.string() + "' --dump-store");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Best = -20\nNum = 2\ncash = 5738\n"), std::string::npos) << r.out;
    std::filesystem::remove(path);
}

TEST(App, CheckReportsEachProblemAndFails) {
    auto dir = std::filesystem::temp_directory_path() / "recess_app_check";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    FILE* f = std::fopen((dir / "scenes" / "a.json").c_str(), "w");
    std::fputs(
        R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}, {"name": "B", "layer": "Lava"}]})",
        f);
    std::fclose(f);
    RunResult r = run("--check '" + dir.string() + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("unknown component 'NoSuchThing'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("object 'B': field 'layer'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 problems"), std::string::npos) << r.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace recess
