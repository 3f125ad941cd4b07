/*
 * Runs the built program through a shell and checks its exit code and printed text; some checks
 * call the option parser or the progress store directly in the test process. Commands go through
 * run or run_env, which return the merged output and the exit code in a RunResult. Where files are
 * needed, they sit under scratch paths that are passed to the program in single quotes and removed
 * at the end. Several tests depend on the order of their runs, because a later run reads the store
 * or recording that an earlier one left. Exit code 0 means success, 1 a run that failed and 2 a
 * refused command line.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/app/options.h"
#include "engine/store/progress_store.h"
#include "tests/scratch_path.h"

namespace recess {
namespace {

// The code is -1 when the pipe could not be opened or the shell did not exit normally; out then
// holds whatever was read up to that point.
struct RunResult {
    int code;
    std::string out;
};

RunResult run_env(const std::string& env, const std::string& args) {
    // env stands in front of the quoted program path, so it can be plain assignments
    // (LD_DEBUG=libs) or a command that starts the program (env -u DISPLAY, timeout). args is
    // pasted in unquoted, so callers quote their own paths. popen reads standard output alone;
    // 2>&1 brings the error lines into the same text.
    std::string cmd = env + " '" + RECESS_BIN + "' " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // fgets takes at most 511 characters at a time. A longer line arrives in pieces that join up
    // again in out, so the buffer size does not limit what a test can search for. The loop reads
    // to the end before pclose, so the program is not stopped by a full or closed pipe.
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    // pclose waits for the command and returns a wait status, not the exit code: on Linux an exit
    // with 2 comes back as 512, and WEXITSTATUS turns it into 2 again.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

RunResult run(const std::string& args) {
    return run_env("", args);
}

// args is what parse_options receives, without a program name in front. reason is a piece of the
// expected error text, so the wording around it may change freely.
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
        {{"--skill", "pro"}, "--skill needs novice, casual, expert or all"},
    };
    for (const auto& c : cases) {
        // Options and error text are made new for each case, so a flag or message left by one
        // refused line cannot help the next one pass.
        AppOptions o;
        std::string error;
        EXPECT_FALSE(parse_options(c.args, o, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    AppOptions o;
    std::string error;
    // ASSERT rather than EXPECT: o.seconds is dereferenced below, which is valid only once the
    // parser has accepted the line and filled it in.
    ASSERT_TRUE(
        parse_options({"--headless", "--seconds", "1.5", "--seed", "7", "--dt", "0.02"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 1.5);
    EXPECT_EQ(o.seed, 7u);
    // 0.02 has no exact binary form, so the comparison is made in float with a small tolerance.
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
}

TEST(App, ExitCodes) {
    EXPECT_EQ(run("--help").code, 0);
    EXPECT_EQ(run("--version").code, 0);
    RunResult bad = run("--frames nope");
    EXPECT_EQ(bad.code, 2);
    // One newline in the merged output means that the reason is the whole output: no usage text
    // follows it.
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
    // An unknown scene is well-formed on the command line and is found out when the run starts, so
    // it gives 1 where the bad number above gives 2.
    EXPECT_EQ(run(std::string("--headless --store :memory: --content '") + TEST_CONTENT_DIR +
                  "' --scene nowhere --frames 1")
                  .code,
              1);
}

// One row of a table of failing commands. The expected exit code is not part of the row: the loop
// that walks the table sets it, so rows for 1 and rows for 2 stay in separate tables.
struct FailedRun {
    const char* name;
    std::string command;  // after the environment: the program's arguments
    const char* line;     // the one line that says why
};

TEST(App, FailuresExitOneWithALine) {
    // Starts with a space so that it can be added straight after the last argument of a case.
    const std::string content =
        std::string(" --store :memory: --content '") + TEST_CONTENT_DIR + "'";
    // In the last case the run is 0.5 s long and the screenshot is due at 3 s, so its moment does
    // not come. The run must report that as a failure instead of ending quietly with 0.
    const FailedRun cases[] = {
        {"missing input",
         "--headless --scene empty --frames 2 --input /nonexistent/in.json" + content,
         "input script '/nonexistent/in.json' cannot be read"},
        {"missing replay", "--headless --replay /nonexistent/rec.json" + content, "rec.json"},
        {"screenshot after the end",
         "--headless --scene empty --seconds 0.5 --screenshot /tmp/recess_never.png --at 3" +
             content,
         "screenshot '/tmp/recess_never.png' not written: the run ended at 0.50 s, before --at "
         "3.00 s"},
    };
    for (const FailedRun& c : cases) {
        RunResult r = run(c.command);
        EXPECT_EQ(r.code, 1) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << ": " << r.out;
    }
    // The message alone does not prove that nothing was written. The path is fixed and not cleared
    // beforehand, so a file already there would fail this check too.
    EXPECT_FALSE(std::filesystem::exists("/tmp/recess_never.png"));
}

TEST(App, ADisplayThatCannotBeOpenedIsNoWindow) {
    // No server answers on :97; SDL would settle on a driver that shows nothing.
    RunResult r =
        run_env("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97",
                std::string("--frames 2 --store :memory: --content '") + TEST_CONTENT_DIR + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    // The display's name is part of the expected line, which shows that the program looked at the
    // DISPLAY given here.
    EXPECT_NE(r.out.find("recess: no window (the display ':97' cannot be opened"),
              std::string::npos)
        << r.out;
}

// SDL and the fifty libraries behind it are opened by the first call into SDL: a headless run
// never makes one, a run that looks for a window does. The loader's own trace says which.
TEST(App, OnlyARunThatLooksForAWindowLoadsSdl) {
    // Shared by both runs, so that --headless and the display settings are what differs between
    // them.
    const std::string args = std::string("--scene empty --frames 2 --store :memory: --content '") +
                             TEST_CONTENT_DIR + "'";
    // LD_DEBUG=libs makes the dynamic loader print its library searches to standard error, which
    // run_env merges into out.
    RunResult headless = run_env("LD_DEBUG=libs", "--headless " + args);
    EXPECT_EQ(headless.code, 0) << headless.out;
    // Without this line an empty trace would pass the next check: finding libsqlite3 proves that
    // the loader did report, so the absence of libSDL2 means something.
    EXPECT_NE(headless.out.find("libsqlite3"), std::string::npos) << "no trace: " << headless.out;
    EXPECT_EQ(headless.out.find("libSDL2"), std::string::npos) << headless.out;
    RunResult window =
        run_env("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 LD_DEBUG=libs", args);
    // The run still fails for want of a display, but the trace must show that SDL was loaded on
    // the way there.
    EXPECT_EQ(window.code, 1) << window.out;
    EXPECT_NE(window.out.find("libSDL2"), std::string::npos) << window.out;
    EXPECT_NE(window.out.find("recess: no window (the display ':97' cannot be opened"),
              std::string::npos)
        << window.out;
}

TEST(App, DumpStoreListsEveryKeySortedAtExit) {
    auto path = test::scratch_path("recess_app_dump.db");
    // A file left by an interrupted run could hold further keys, which would break up the three
    // adjacent lines expected below.
    std::filesystem::remove(path);
    {
        // The inner block lets this handle go before the program opens the same file. The keys are
        // set in an order that is not the sorted one, so a listing in order of insertion would
        // fail.
        auto store = ProgressStore::open(path.string());
        store->set("cash", 5738);
        store->set("Best", -20);
        store->set("Num", 2);
    }
    RunResult r = run(std::string("--headless --content '") + TEST_CONTENT_DIR +
                      "' --scene empty --frames 3 --store '" + path.string() + "' --dump-store");
    EXPECT_EQ(r.code, 0) << r.out;
    // Sorting is by byte value: 'B' (66) and 'N' (78) come before 'c' (99), so capitals precede
    // small letters. Searching for the three lines as one string checks their order and that
    // nothing stands between them.
    EXPECT_NE(r.out.find("Best = -20\nNum = 2\ncash = 5738\n"), std::string::npos) << r.out;
    std::filesystem::remove(path);
}

TEST(App, CheckReportsEachProblemAndFails) {
    auto dir = test::scratch_path("recess_app_check");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // One scene with two faults in different objects: the check has to carry on after the first.
    // The scene is not called boot, so the missing boot scene is the third problem.
    FILE* f = std::fopen((dir / "scenes" / "a.json").c_str(), "w");
    std::fputs(
        R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}, {"name": "B", "layer": "Lava"}]})",
        f);
    std::fclose(f);
    RunResult r = run("--check '" + dir.string() + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("unknown component 'NoSuchThing'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("object 'B': field 'layer'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the boot scene 'boot' is missing"), std::string::npos) << r.out;
    // The total guards against a problem being counted twice or left out: unknown component,
    // unknown layer, missing boot scene.
    EXPECT_NE(r.out.find("3 problems"), std::string::npos) << r.out;
    std::filesystem::remove_all(dir);
}

// Read in binary so that offsets into the text are the offsets in the file; the damaged recordings
// below are cut at such offsets.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before the next command starts.
void write_text(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Every output asked for and not written, every input that cannot be read and every flag out
// of range or without effect: the exit code and the one line that says why.
TEST(App, ExitCodesTellTheTruth) {
    auto dir = test::scratch_path("recess_app_exit_codes");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "empty");
    // A valid SQLite database with a table of another program. It opens without error, so it has
    // to be refused for what it holds.
    const std::string foreign = (dir / "other.db").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE users (name TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string test_content = std::string(" --content '") + TEST_CONTENT_DIR + "'";
    // Leaves the store out, so that a case can add either the in-memory one or a path of its own.
    const std::string run_of = "--headless --scene empty --frames 2" + test_content;
    const std::string mem = " --store :memory:";
    // The outputs go under /proc because the kernel lets nobody create a file there, not even
    // root; an ordinary folder with its write permission removed would not stop root.
    const FailedRun cases[] = {
        {"record where no file can be made", run_of + mem + " --record /proc/recess.rec",
         "input recording '/proc/recess.rec' cannot be written"},
        {"store where no file can be made", run_of + " --store /proc/recess.db",
         "progress store /proc/recess.db: the run's progress was not saved"},
        {"store of another program", run_of + " --store '" + foreign + "'",
         "not ours, it holds tables of another program (\"users\")"},
        {"log where no file can be made", run_of + mem + " --log /proc/recess.log",
         "cannot open the log file '/proc/recess.log'"},
        {"screenshot where no file can be made",
         run_of + mem + " --screenshot /proc/recess.png --at 0", "'/proc/recess.png'"},
        {"input that is a folder", run_of + mem + " --input '" + dir.string() + "'",
         "cannot be read: it is a folder"},
        {"replay that is a folder", "--headless" + mem + " --replay '" + dir.string() + "'",
         "cannot be read: it is a folder"},
        {"balance on content that does not load",
         "--balance 1 --content '" + (dir / "empty").string() + "'", "no scene named 'LEVEL 1'"},
    };
    for (const FailedRun& c : cases) {
        RunResult r = run(c.command);
        EXPECT_EQ(r.code, 1) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << ": " << r.out;
    }
    // These are refused as command lines, before a game runs, hence exit code 2 in the loop below.
    const FailedRun usage[] = {
        {"seconds out of range", run_of + mem + " --seconds 1e300",
         "--seconds must be at most 1000000 seconds"},
        {"json without the report", run_of + mem + " --json", "--json only changes --balance"},
        {"watch with the check", "--watch --check '" + dir.string() + "'",
         "--watch reloads a running game; it does nothing with --check or --balance"},
        {"balance seeds past the end", "--balance 1 --seed 2147483644",
         "--seed with --balance must be at most 2147483643"},
    };
    for (const FailedRun& c : usage) {
        RunResult r = run(c.command);
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << ": " << r.out;
    }
    // The last seconds allowed, and the last seed: usage accepted.
    AppOptions o;
    std::string error;
    EXPECT_TRUE(parse_options({"--seconds", "1000000"}, o, error)) << error;
    // The report plays five seeds in a row. From 2147483643 the last is 2147483647, the largest
    // signed 32-bit value; one seed later, as in the table above, the fifth would not fit.
    EXPECT_TRUE(parse_options({"--balance", "1", "--seed", "2147483643"}, o, error)) << error;
    // Refusing the other program's database must leave its file in place.
    EXPECT_TRUE(std::filesystem::exists(foreign));
    std::filesystem::remove_all(dir);
}

// The report's five seeds start at --seed.
TEST(App, BalanceSeedsStartAtTheSeedGiven) {
    RunResult r = run("--balance 1 --seed 5 --json");
    EXPECT_EQ(r.code, 0) << r.out;
    // The comma belongs to the search: without it "seed": 5 would also match 50 or 512.
    for (const char* seed :
         {"\"seed\": 5,", "\"seed\": 6,", "\"seed\": 7,", "\"seed\": 8,", "\"seed\": 9,"})
        EXPECT_NE(r.out.find(seed), std::string::npos) << seed << ": " << r.out;
    EXPECT_EQ(r.out.find("\"seed\": 1,"), std::string::npos) << r.out;
}

// An input script is read once: a line it skips is said once.
TEST(App, AScriptLineSkippedIsSaidOnce) {
    auto path = test::scratch_path("recess_app_script_once.json");
    // The line is valid JSON, but its key name is not a known one, so it is skipped with a message
    // and the run still ends with 0.
    write_text(path, "{\"frame\": 1, \"key\": \"Nope\", \"down\": true}\n");
    RunResult r = run("--headless --scene empty --frames 3 --store :memory: --content '" +
                      std::string(TEST_CONTENT_DIR) + "' --input '" + path.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t first = r.out.find("line skipped");
    EXPECT_NE(first, std::string::npos) << r.out;
    // The second search begins one character after the first hit, so it finds a repeat and not the
    // same message again.
    EXPECT_EQ(r.out.find("line skipped", first + 1), std::string::npos) << r.out;
    std::filesystem::remove(path);
}

// No display: one line says so, the bot plays at the clock's pace printing only its progress,
// and Ctrl-C ends the run with the store saved.
TEST(App, WithoutADisplayTheBotPlaysUntilCtrlC) {
    auto dir = test::scratch_path("recess_app_or_bot");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "progress.db").string();
    // timeout sends SIGINT, the signal of Ctrl-C, after 8 seconds. Without --preserve-status it
    // would return its own code 124, and the program's exit code would be lost.
    RunResult r = run_env(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout --preserve-status -s INT 8",
        "--or-bot --store '" + store + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    // Found at position 0: this must be the very first thing printed.
    EXPECT_EQ(r.out.find("recess: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"), 0u)
        << r.out;
    EXPECT_NE(r.out.find("the bot plays the game here"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("recess: stopped after"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the progress is saved"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("wave 1 of 3 started"), std::string::npos) << "only progress lines";
    // Opened again after the program has ended, so the value comes from the file on disk and not
    // from the run's memory.
    auto saved = ProgressStore::open(store);
    EXPECT_EQ(saved->get("Num"), 1) << "the level label's first write was kept";
    std::filesystem::remove_all(dir);
}

// The game's own first level with the bot playing: what it meets depends on the seed.
TEST(App, AReplayRunsWithTheRecordedSeed) {
    auto dir = test::scratch_path("recess_app_replay_seed");
    std::filesystem::create_directories(dir);
    const std::string rec = (dir / "seven.rec").string();
    // --dump-store puts the final stored values into the output, so comparing outputs compares the
    // progress as well as the messages.
    const std::string play = "--headless --store :memory: --dump-store ";
    RunResult recorded = run(play + "--autoplay --seconds 30 --seed 7 --record '" + rec + "'");
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    // A control run with another seed. If it printed the same, the equality at the end would hold
    // even for a replay that ignored the recorded seed.
    RunResult other = run(play + "--autoplay --seconds 30 --seed 1");
    ASSERT_NE(other.out, recorded.out) << "the seed must show in the run for this test to mean "
                                          "anything";
    // No --autoplay, --seconds or --seed here: the bot's input, the length and the seed have to
    // come from the recording.
    RunResult replayed = run(play + "--replay '" + rec + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out, recorded.out);
    std::filesystem::remove_all(dir);
}

// A replay starts from the progress its run started from, whatever store it is given: a run
// recorded after some progress replays the same on a store that has other progress, and the
// player's own store is never touched by a replay.
TEST(App, AReplayStartsFromTheRecordedProgress) {
    auto dir = test::scratch_path("recess_app_replay_store");
    std::filesystem::create_directories(dir);
    const std::string rec = (dir / "later.rec").string();
    const std::string recorded_store = (dir / "recorded.db").string();
    const std::string other_store = (dir / "other.db").string();
    const std::string play = "--headless --autoplay --dump-store ";
    // Some progress before the recorded run, and other progress in the store it replays on.
    ASSERT_EQ(run(play + "--seconds 40 --seed 7 --store '" + recorded_store + "'").code, 0);
    ASSERT_EQ(run(play + "--seconds 15 --seed 2 --store '" + other_store + "'").code, 0);
    RunResult recorded =
        run(play + "--seconds 20 --seed 3 --store '" + recorded_store + "' --record '" + rec + "'");
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    // The same seed and length on an empty store. A different output proves that the starting
    // progress shows, so the replay cannot match by chance of the seed alone.
    RunResult fresh = run(play + "--seconds 20 --seed 3 --store :memory:");
    ASSERT_NE(fresh.out, recorded.out) << "the progress must show in the run for this test to "
                                          "mean anything";
    // The store given here holds the progress of seed 2. If the replay started from it instead of
    // the recorded progress, the output would be expected to differ.
    RunResult replayed =
        run("--headless --dump-store --store '" + other_store + "' --replay '" + rec + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out, recorded.out);
    // With no --store the replay plays in memory: a store of the user's data folder stays as
    // it was (here: never made).
    RunResult in_memory = run_env("XDG_DATA_HOME='" + (dir / "data").string() + "'",
                                  "--headless --dump-store --replay '" + rec + "'");
    EXPECT_EQ(in_memory.out, recorded.out);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "recess" / "progress.db"));
    std::filesystem::remove_all(dir);
}

// damage receives the intact text and returns the broken one, so a case describes just its change.
// code differs by case: a cut-off last line is dropped and the replay goes on (0), a gap or wrong
// order stops it (1).
struct DamagedReplay {
    const char* what;
    std::function<std::string(const std::string&)> damage;  // the recording's text, damaged
    int code;
    const char* line;
};

TEST(App, ADamagedReplayIsSaidOnce) {
    auto dir = test::scratch_path("recess_app_replay_damage");
    std::filesystem::create_directories(dir);
    const std::string rec = (dir / "run.rec").string();
    const std::string content =
        std::string(" --store :memory: --content '") + TEST_CONTENT_DIR + "'";
    ASSERT_EQ(run("--headless --scene empty --frames 5 --record '" + rec + "'" + content).code, 0);
    const std::string text = read_text(rec);
    auto line_start = [&](int n) {  // where line n (from 1) begins
        size_t at = 0;
        for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
        return at;
    };
    const DamagedReplay cases[] = {
        {"cut off in its last line",
         [&](const std::string& t) { return t.substr(0, t.size() - 8); }, 0,
         "the last line is incomplete and was dropped"},
        {"a frame line deleted",
         [&](const std::string& t) { return t.substr(0, line_start(3)) + t.substr(line_start(4)); },
         1, "run.rec:3: frame 3 where frame 2 was due: a frame line is missing"},
        {"two frame lines swapped",
         [&](const std::string& t) {
             return t.substr(0, line_start(3)) +
                    t.substr(line_start(4), line_start(5) - line_start(4)) +
                    t.substr(line_start(3), line_start(4) - line_start(3)) +
                    t.substr(line_start(5));
         },
         1, "run.rec:3: frame 3 where frame 2 was due"},
    };
    for (const DamagedReplay& c : cases) {
        // Each case starts from the text read at the beginning and overwrites the whole file, so
        // damage does not add up from case to case.
        write_text(rec, c.damage(text));
        RunResult r = run("--headless --replay '" + rec + "'" + content);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out;
        size_t first = r.out.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.what << ": " << r.out;
        // A reader that went over the file twice could print the message twice; this search from
        // just after the first hit rules that out.
        EXPECT_EQ(r.out.find(c.line, first + 1), std::string::npos) << c.what << ": " << r.out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace recess
