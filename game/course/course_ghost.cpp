/*
 * Records the player's run against the race clock, keeps the fastest finish and plays it back on a
 * second object. Starting loads the kept run into best_; then each late update of a running race
 * adds a sample to now_, hands now_ to keep() on a faster finish, and lets show() place the ghost
 * from best_. GhostRun turns a run into text and back, so text() and parse() must change together,
 * along with the header line both use.
 */
#include "game/course/course_ghost.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/core/schema_codecs.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "game/body/unit_model.h"
#include "game/course/course_hud.h"
#include "game/course/timer.h"
#include "game/player/player_combat.h"

namespace recess {

namespace {
constexpr const char* kHeader = "recess course ghost 1";
constexpr float kRaceLength = 120;

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);  // enough digits to read back the same float
    return buf;
}
}  // namespace

std::string GhostRun::text() const {
    std::string out = std::string(kHeader) + "\nseconds " + number(seconds) + "\nsamples " +
                      std::to_string(samples.size()) + "\n";
    for (const Sample& s : samples)
        out +=
            number(s.t) + " " + number(s.at.x) + " " + number(s.at.y) + " " + number(s.at.z) + "\n";
    return out + "end\n";
}

// `out` is written only after the closing 'end' has been read, so a failed parse leaves the
// caller's run as it was. The header must match its whole line; after it, values are read word by
// word and any white space parts them.
bool GhostRun::parse(const std::string& text, GhostRun& out, std::string& why) {
    std::istringstream in(text);
    std::string line, word;
    if (!std::getline(in, line) || line != kHeader) {
        why = "not a course ghost of this version";
        return false;
    }
    size_t n = 0;
    GhostRun run;
    // Written as !(x > 0) so that a NaN fails as well. The cap on n is checked before the resize,
    // so a damaged count cannot ask for huge memory; a 120 s race at 60 frames a second needs
    // about 7200 samples.
    if (!(in >> word >> run.seconds) || word != "seconds" || !(run.seconds > 0) ||
        !(in >> word >> n) || word != "samples" || n == 0 || n > 1'000'000) {
        why = "bad 'seconds' or 'samples' line";
        return false;
    }
    run.samples.resize(n);
    float last = -1;
    for (size_t i = 0; i < n; ++i) {
        Sample& s = run.samples[i];
        // Times may repeat but not run backwards, which the forward-only search in show() relies
        // on.
        if (!(in >> s.t >> s.at.x >> s.at.y >> s.at.z) || !(s.t >= last) || s.t > kRaceLength) {
            why = "sample " + std::to_string(i + 1) + " of " + std::to_string(n) + " is bad";
            return false;
        }
        last = s.t;
    }
    if (!(in >> word) || word != "end") {
        why = "cut short: no 'end' line";
        return false;
    }
    out = std::move(run);
    return true;
}

RECESS_DEFINE_BEHAVIOUR(CourseGhost)

void CourseGhost::describe(Schema<CourseGhost>& s) {
    s.field("ghost", &CourseGhost::ghost).field("fileName", &CourseGhost::fileName);
}

std::string CourseGhost::path() const {
    const std::string& store = world().store().path();
    if (store.empty() || store == ":memory:") return {};
    // A store at "save/progress.db" gives "save/" plus fileName; a store path without a slash
    // gives the bare fileName, in the working directory.
    const size_t slash = store.find_last_of('/');
    return (slash == std::string::npos ? std::string() : store.substr(0, slash + 1)) + fileName;
}

void CourseGhost::start() {
    if (Entity* g = ghost.get()) g->set_active(false);
    load();
}

void CourseGhost::load() {
    const std::string p = path();
    if (p.empty()) {
        const CourseGhostMemory& m = world().global<CourseGhostMemory>();
        has_best_ = m.has;
        if (m.has) best_ = m.run;
        return;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) return;  // no best run yet
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    has_best_ = GhostRun::parse(text.str(), best_, why);
    if (!has_best_) log().info("course: the ghost file '" + p + "' is ignored: " + why);
}

// The run in memory is replaced first, so a failed write still leaves the new best in use for this
// behaviour.
void CourseGhost::keep(const GhostRun& run) {
    best_ = run;
    has_best_ = true;
    const std::string p = path();
    if (p.empty()) {
        world().global<CourseGhostMemory>() = {true, run};
        return;
    }
    // Written whole beside the old one and then put in its place: never half a ghost.
    const std::string fresh = p + ".new";
    {
        // The inner block ends the stream's life, so the file is closed before the rename.
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << run.text();
        if (!out) {
            log().error("course: the ghost could not be written to '" + fresh + "'");
            return;
        }
    }
    if (std::rename(fresh.c_str(), p.c_str()) != 0)
        log().error("course: the ghost could not be put in place at '" + p + "'");
}

void CourseGhost::late_update() {
    const CourseHud* hud = world().find_first<CourseHud>();
    const Entity* c = hud ? hud->clock.get() : nullptr;
    const Timer* timer = c ? c->get<Timer>() : nullptr;
    if (!hud || !hud->started || !timer || !c->active_in_hierarchy()) return;
    // StartTime holds the seconds left, so 95.5 on the clock is 24.5 s into the race.
    const float t = kRaceLength - timer->StartTime;
    if (!racing_) {
        racing_ = true;
        now_ = {};
        next_ = 0;
    }
    const PlayerCourseFlags& f = PlayerCombat::flags(world());
    Entity* fighter = world().find_with_tag(tags::Player);
    if (fighter && !f.fin && !f.dead && t <= kRaceLength)
        now_.samples.push_back({t, fighter->position()});
    // kept_ is not reset here, so a finish is judged once, however many frames the flag stays up.
    // An equal time does not replace the older run.
    if (f.fin && !kept_) {
        kept_ = true;
        now_.seconds = t;
        if (!has_best_ || t < best_.seconds) {
            keep(now_);
            log().info("course: a best run of " + number(t) + " s is kept as the ghost");
        }
    }
    show(t);
}

void CourseGhost::show(float t) {
    Entity* g = ghost.get();
    if (!g) return;
    // Only the display depends on the key; samples are taken before this call. While hidden, next_
    // stands still, and the loop below catches up in one go when the ghost returns.
    const bool on = has_best_ && !best_.samples.empty() && world().store().get(kOffKey) != 1;
    if (!on) {
        if (g->active_self()) g->set_active(false);
        showing_ = false;
        return;
    }
    // The last sample at or before the race's time: the best run where it was then.
    while (next_ + 1 < best_.samples.size() && best_.samples[next_ + 1].t <= t) ++next_;
    // With samples at 0, 0.5 and 1.0 s, a race time of 0.7 picks the one at 0.5. Past the last
    // sample the ghost stays there, and since its place no longer changes, it stops walking.
    const Vec3 was = g->position(), at = best_.samples[next_].at;
    if (!g->active_self()) g->set_active(true);
    showing_ = true;
    g->set_position(at);
    if (auto* a = g->get_in_children<Animator>()) a->set_bool("IsWalking", !(was == at));
}

}  // namespace recess
