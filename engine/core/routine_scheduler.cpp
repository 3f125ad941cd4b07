/*
 * Resumes coroutines up to their next wait and keeps a record of each until it ends. start() hands
 * a new record to drive(), which resumes it once and then ends it, starts the child it awaits, or
 * lets arm_wait() turn the wait into a deadline or count taken from clock_. The two resume passes
 * later drive the records that are due, while waits on another routine are released by finish().
 * An ended record only loses its handle; compact() erases it once depth_ is back to 0, because
 * outer calls may still hold its pointer or be looping over records_.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace recess {

// Destroys the remaining coroutine frames, which runs the destructors of their locals; no routine
// is resumed or told of it.
RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_)
        if (r && r->handle) r->handle.destroy();
}

// Ids start at 1, so the 0 of an empty handle matches nothing. A record without a coroutine handle
// has ended and merely awaits compact().
RoutineScheduler::Record* RoutineScheduler::find(uint64_t id) const {
    for (auto& r : records_)
        if (r && r->id == id && r->handle) return r.get();
    return nullptr;
}

RoutineHandle RoutineScheduler::start(Behaviour* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto rec = std::make_unique<Record>();
    rec->id = next_id_++;
    rec->owner = owner;
    rec->name = std::move(name);
    rec->handle = h;
    // The vector holds pointers to records, so r stays valid when routines started from inside
    // this one make records_ grow.
    Record* r = rec.get();
    records_.push_back(std::move(rec));
    // Copied before drive(), because a routine that ends without waiting may have its record
    // erased by the time drive() returns.
    uint64_t id = r->id;
    drive(r);
    return {id};
}

// Expects a suspended routine with a live handle. After finish(), destroy() or the nested drive()
// of a child, r may already have ended, so nothing below those calls touches it.
void RoutineScheduler::drive(Record* r) {
    ++depth_;
    for (;;) {
        r->running = true;
        r->handle.resume();
        r->running = false;
        auto& p = r->handle.promise();
        // An exception stops here: it is logged, and finish() lets waiting routines go on as after
        // a normal end, so a parent never sees its child's error. Checked before done(), which is
        // also true for a routine that threw.
        if (p.error) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            p.error = nullptr;
            log_.error("routine '" + r->name + "' of '" +
                       (r->owner ? r->owner->entity().name() : std::string("?")) +
                       "' failed: " + what);
            finish(r);
            break;
        }
        if (r->handle.done()) {
            finish(r);
            break;
        }
        // Set by destroy() when the routine was stopped during its own resume(), when its frame
        // could not yet be freed.
        if (r->cancelled) {
            destroy(r);
            break;
        }
        if (p.pending_child) {
            // The child runs under the same owner and name; the parent waits for its end.
            Routine::Handle child = std::exchange(p.pending_child, nullptr);
            auto rec = std::make_unique<Record>();
            rec->id = next_id_++;
            rec->owner = r->owner;
            rec->name = r->name;
            rec->handle = child;
            Record* c = rec.get();
            // Must be set before drive(c): a child that ends without waiting calls finish()
            // straight away, and that finds the parent by this id.
            p.wait.routine = c->id;
            records_.push_back(std::move(rec));
            drive(c);  // may finish at once and resume us through finish()
            break;
        }
        arm_wait(r);
        break;
    }
    if (--depth_ == 0 && dirty_) compact();
}

// Fixes the moment from which the wait counts, which is when the routine suspended. With game time
// at 12.0, seconds(0.5) gives until = 12.5.
void RoutineScheduler::arm_wait(Record* r) {
    auto& w = r->handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds:
            w.until = clock_.time + w.amount;
            break;
        case RoutineWait::Kind::RealSeconds:
            w.until = clock_.real_time + w.amount;
            break;
        case RoutineWait::Kind::NextFrame:
            w.frame = clock_.frame_count;
            break;
        case RoutineWait::Kind::PhysicsStep:
            w.frame = clock_.physics_step_count;
            break;
        case RoutineWait::Kind::Routine:
            // wait_for() passes the id in amount, and each new wait starts with routine at 0.
            if (w.routine == 0) w.routine = static_cast<uint64_t>(w.amount);
            break;
        case RoutineWait::Kind::None:
            w.frame = clock_.frame_count;
            break;  // a bare suspend
    }
}

void RoutineScheduler::finish(Record* r) {
    uint64_t id = r->id;
    destroy(r);
    // Whoever waited for this routine goes on at once.
    for (size_t i = 0; i < records_.size(); ++i) {
        Record* w = records_[i].get();
        // A running routine is skipped because its stored wait is the one it has already left. The
        // loop goes by index and rereads the size, since drive() can append records.
        if (!w || !w->handle || w->running) continue;
        auto& wait = w->handle.promise().wait;
        if (wait.kind == RoutineWait::Kind::Routine && wait.routine == id) drive(w);
    }
}

// Ends a routine without waking those that wait for it; that is the work of finish(). At depth 0
// the record itself is erased here, so callers must not use r afterwards.
void RoutineScheduler::destroy(Record* r) {
    if (r->running) {
        r->cancelled = true;  // destroyed when it next suspends
        return;
    }
    if (r->handle) {
        // The handle is cleared first, so a local's destructor that calls back into the scheduler
        // finds this routine already ended.
        auto h = std::exchange(r->handle, nullptr);
        h.destroy();  // runs the destructors of the routine's locals
    }
    dirty_ = true;
    if (depth_ == 0) compact();
}

// Call only at depth 0: it frees records and shifts the indices of those behind them.
void RoutineScheduler::compact() {
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return !r || !r->handle; });
    dirty_ = false;
}

void RoutineScheduler::stop(Behaviour* owner, const std::string& name) {
    // Held above 0 during the loop, or destroy() would compact at once and move the records under
    // the index.
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record* r = records_[i].get();
        if (r && r->handle && r->owner == owner && r->name == name) destroy(r);
    }
    if (--depth_ == 0 && dirty_) compact();
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (Record* r = find(handle.id)) destroy(r);
}

void RoutineScheduler::stop_all(Behaviour* owner) {
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record* r = records_[i].get();
        if (r && r->handle && r->owner == owner) destroy(r);
    }
    if (--depth_ == 0 && dirty_) compact();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    return find(handle.id) != nullptr;
}

bool RoutineScheduler::running(Behaviour* owner, const std::string& name) const {
    for (auto& r : records_)
        if (r && r->handle && !r->cancelled && r->owner == owner && r->name == name) return true;
    return false;
}

// Leaves out routines that were stopped while running, though their frames still exist until they
// suspend.
size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& r : records_) n += (r && r->handle && !r->cancelled) ? 1 : 0;
    return n;
}

size_t RoutineScheduler::count(Behaviour* owner) const {
    size_t n = 0;
    for (auto& r : records_) n += (r && r->handle && !r->cancelled && r->owner == owner) ? 1 : 0;
    return n;
}

template <class Pred>
void RoutineScheduler::resume_where(Pred pred) {
    // Only routines present when the pass begins; nothing is erased while depth_ > 0, and
    // a routine that waits again is behind the cursor, so it waits for the next pass.
    size_t n = records_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        Record* r = records_[i].get();
        // Checked when each record's turn comes, so a routine stopped by an earlier one in this
        // pass is not resumed.
        if (r && r->handle && !r->running && !r->cancelled && pred(r->handle.promise().wait))
            drive(r);
    }
    if (--depth_ == 0 && dirty_) compact();
}

void RoutineScheduler::resume_physics_step() {
    uint64_t step = clock_.physics_step_count;
    resume_where([step](const RoutineWait& w) {
        // Strictly less: a wait begun at step count 7 ends in the first pass that sees 8 or more,
        // never at 7.
        return w.kind == RoutineWait::Kind::PhysicsStep && w.frame < step;
    });
}

void RoutineScheduler::resume_timed() {
    const Clock& c = clock_;
    resume_where([&c](const RoutineWait& w) {
        switch (w.kind) {
            case RoutineWait::Kind::GameSeconds:
                // The first pass at or after the deadline resumes it, so a wait may run over by
                // part of a frame but never ends early.
                return c.time >= w.until;
            case RoutineWait::Kind::RealSeconds:
                return c.real_time >= w.until;
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::None:
                return c.frame_count > w.frame;
            default:
                // Physics waits belong to resume_physics_step(), and waits on a routine to
                // finish().
                return false;
        }
    });
}

std::vector<std::string> RoutineScheduler::dump() const {
    std::vector<std::string> out;
    char buf[160];
    for (auto& r : records_) {
        if (!r || !r->handle || r->cancelled) continue;
        const auto& w = r->handle.promise().wait;
        std::string what;
        switch (w.kind) {
            case RoutineWait::Kind::GameSeconds:
                // A deadline already passed but not yet served shows as 0.000 rather than a
                // negative time.
                std::snprintf(buf, sizeof buf, "%.3f s of game time (until %.3f)",
                              std::max(0.0, w.until - clock_.time), w.until);
                what = buf;
                break;
            case RoutineWait::Kind::RealSeconds:
                std::snprintf(buf, sizeof buf, "%.3f s of real time",
                              std::max(0.0, w.until - clock_.real_time));
                what = buf;
                break;
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::None:
                what = "the next frame";
                break;
            case RoutineWait::Kind::PhysicsStep:
                what = "the next physics step";
                break;
            case RoutineWait::Kind::Routine:
                what = "routine #" + std::to_string(w.routine);
                break;
        }
        std::string owner = r->owner
                                ? "'" + r->owner->entity().name() + "' " + r->owner->type_name()
                                : std::string("?");
        out.push_back("#" + std::to_string(r->id) + " " + owner + " '" + r->name + "' waits for " +
                      what);
    }
    return out;
}

}  // namespace recess
