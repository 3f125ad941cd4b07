/*
 * Runs coroutines up to their waits and wakes them again from the clock. Starting a routine adds a
 * record and resumes it; at each suspend its request is copied into the record, and the resume
 * passes compare that with the current time or count. A routine that ends resumes its waiters
 * before control returns. An ended record only loses its handle: compact() drops it once depth_ is
 * back to 0, so indices held further up the call stack stay good. records_ and names_ must change
 * together.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace recess {

// The scheduler took these handles over from their Routine objects, so nothing else frees the
// suspended frames.
RoutineScheduler::~RoutineScheduler() {
    for (Record& r : records_)
        if (r.handle) r.handle.destroy();
}

// Ids start at 1, so the id 0 of an empty RoutineHandle is never found. A routine cancelled while
// it runs is still found until its frame is destroyed.
size_t RoutineScheduler::find(uint64_t id) const {
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].id == id && records_[i].handle) return i;
    return kNone;
}

// Takes ownership of the handle. Growing the vectors may move every record, so a Record& held
// across this call is no longer valid.
size_t RoutineScheduler::add(Behaviour* owner, std::string name, Routine::Handle handle) {
    Record r;
    r.handle = handle;
    r.owner = owner;
    r.id = next_id_++;
    records_.push_back(r);
    names_.push_back(std::move(name));
    return records_.size() - 1;
}

RoutineHandle RoutineScheduler::start(Behaviour* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    const size_t i = add(owner, std::move(name), h);
    // Read before drive(), which may finish the routine and compact it away, leaving i past the
    // end or on another record.
    const uint64_t id = records_[i].id;
    drive(i);
    return {id};
}

// Resumes one routine and reads where it stopped. Records are found by index, never kept by
// address: a routine that starts another while it runs may move them all.
[[gnu::always_inline]] inline void RoutineScheduler::step(size_t i) {
    // Not const: the browser build's standard library resumes only a handle that is not.
    Routine::Handle h = records_[i].handle;
    // Goes round again only when the routine asked to wait for one that is already gone; it is
    // then resumed here without waiting for the next pass.
    for (;;) {
        records_[i].running = true;
        h.resume();
        // Looked up again because the resumed code may have started routines and moved records_.
        // The promise lives in the coroutine's own frame and does not move.
        Record& r = records_[i];
        r.running = false;
        auto& p = h.promise();
        // The promise keeps its last wait request after the routine ends, so done() must be ruled
        // out before that request is armed.
        if (!p.error && !p.pending_child && !r.cancelled && !h.done()) [[likely]] {
            arm_wait(r, p.wait);
            if (!awaited_gone(r)) [[likely]]
                return;
        } else {
            settle(i);
            return;
        }
    }
}

// A wait for a routine that has already ended (or was stopped) is over at once.
bool RoutineScheduler::awaited_gone(const Record& r) const {
    // A wait on an empty RoutineHandle has mark 0, which no record carries, so it is over at once
    // too.
    return r.kind == RoutineWait::Kind::Routine && find(r.mark) == kNone;
}

void RoutineScheduler::drive(size_t i) {
    // While depth_ is above 0 an ended record keeps its slot, so step() and its callers can go on
    // using their indices after nested starts and stops.
    ++depth_;
    step(i);
    if (--depth_ == 0 && dirty_) compact();
}

// The rarer ends of a resume: a failure, the routine's end, a stop while it ran, a child to start.
void RoutineScheduler::settle(size_t i) {
    auto& p = records_[i].handle.promise();
    // The order matters: a routine that threw is also done(), so testing done() first would lose
    // the error.
    if (p.error) {
        fail(i);
    } else if (records_[i].handle.done()) {
        finish(i);
    } else if (records_[i].cancelled) {
        destroy(i);
    } else {
        // The child runs under the same owner and name; the parent waits for its end.
        const Routine::Handle child = std::exchange(p.pending_child, nullptr);
        std::string name = names_[i];
        const size_t c = add(records_[i].owner, std::move(name), child);
        // The parent's wait is recorded before the child runs. If the child gets id 5 and ends
        // without suspending, finish() looks for mark 5 and must already find the parent.
        records_[i].kind = RoutineWait::Kind::Routine;
        records_[i].mark = records_[c].id;
        drive(c);  // may finish at once and resume us through finish()
    }
}

// Counts are stored as they stand and later compared with a strict test, while times are stored as
// deadlines: 0.5 s asked for at time 2.0 gives until = 2.5.
[[gnu::always_inline]] inline void RoutineScheduler::arm_wait(Record& r, const RoutineWait& w) {
    r.kind = w.kind;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None:  // a bare suspend
            r.mark = clock_.frame_count;
            break;
        case RoutineWait::Kind::GameSeconds:
            r.until = clock_.time + w.amount;
            break;
        case RoutineWait::Kind::RealSeconds:
            r.until = clock_.real_time + w.amount;
            break;
        case RoutineWait::Kind::PhysicsStep:
            r.mark = clock_.physics_step_count;
            break;
        case RoutineWait::Kind::Routine:
            // The id travelled as a double, which is exact up to 2^53.
            r.mark = static_cast<uint64_t>(w.amount);
            break;
    }
}

void RoutineScheduler::fail(size_t i) {
    auto& p = records_[i].handle.promise();
    std::string what = "unknown error";
    try {
        // An exception_ptr can only be inspected by rethrowing it. The text is copied into what,
        // so it outlives the exception.
        std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    p.error = nullptr;
    const Behaviour* owner = records_[i].owner;
    log_.error("routine '" + names_[i] + "' of '" +
               (owner ? owner->entity().name() : std::string("?")) + "' failed: " + what);
    // A failure is logged and then treated as a normal end: waiters go on, and the exception does
    // not reach them.
    finish(i);
}

void RoutineScheduler::finish(size_t i) {
    const uint64_t id = records_[i].id;
    destroy(i);
    // Whoever waited for this routine goes on at once.
    for (size_t k = 0; k < records_.size(); ++k) {
        const Record& w = records_[k];
        if (w.handle && !w.running && w.kind == RoutineWait::Kind::Routine && w.mark == id)
            drive(k);
    }
}

void RoutineScheduler::destroy(size_t i) {
    Record& r = records_[i];
    // Destroying a coroutine that is not suspended is undefined behaviour, so a routine that stops
    // itself is only marked. After it suspends, settle() comes back here with running false.
    if (r.running) {
        r.cancelled = true;  // destroyed when it next suspends
        return;
    }
    if (r.handle) {
        // The handle is cleared first, so a destructor that stops this same routine finds nothing
        // to destroy twice. Those destructors may also move records_, so r must not be used after
        // the call.
        auto h = std::exchange(r.handle, nullptr);
        h.destroy();  // runs the destructors of the routine's locals (which may stop others)
    }
    dirty_ = true;
    if (depth_ == 0) compact();
}

// Closes the gaps in place and keeps the order, so routines are still visited in the order they
// were started.
void RoutineScheduler::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (!records_[i].handle) continue;
        if (kept != i) {
            records_[kept] = records_[i];
            names_[kept] = std::move(names_[i]);
        }
        ++kept;
    }
    records_.resize(kept);
    names_.resize(kept);
    dirty_ = false;
}

// Stops every match, including children, which carry their parent's owner and name. Raising depth_
// keeps destroy() from compacting under the loop.
void RoutineScheduler::stop(Behaviour* owner, const std::string& name) {
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].handle && records_[i].owner == owner && names_[i] == name) destroy(i);
    if (--depth_ == 0 && dirty_) compact();
}

void RoutineScheduler::stop(RoutineHandle handle) {
    // Stops this one record; a child it was waiting for has its own record and goes on. Whoever
    // waits for the stopped routine is woken by the next resume_timed().
    if (const size_t i = find(handle.id); i != kNone) destroy(i);
}

void RoutineScheduler::stop_all(Behaviour* owner) {
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].handle && records_[i].owner == owner) destroy(i);
    if (--depth_ == 0 && dirty_) compact();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    return find(handle.id) != kNone;
}

// Here a cancelled routine no longer counts, even while it is still running to its next suspend.
bool RoutineScheduler::running(Behaviour* owner, const std::string& name) const {
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.handle && !r.cancelled && r.owner == owner && names_[i] == name) return true;
    }
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (const Record& r : records_) n += (r.handle && !r.cancelled) ? 1 : 0;
    return n;
}

size_t RoutineScheduler::count(Behaviour* owner) const {
    size_t n = 0;
    for (const Record& r : records_) n += (r.handle && !r.cancelled && r.owner == owner) ? 1 : 0;
    return n;
}

template <class Pred>
void RoutineScheduler::resume_where(Pred pred) {
    // Only routines present when the pass begins; nothing is erased while depth_ > 0, and
    // a routine that waits again is behind the cursor, so it waits for the next pass.
    const size_t n = records_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        const Record& r = records_[i];
        // An ended record keeps its old kind and deadline, so pred may accept it; the handle test
        // is what keeps it out.
        if (pred(r) && r.handle && !r.running && !r.cancelled) step(i);
    }
    if (--depth_ == 0 && dirty_) compact();
}

void RoutineScheduler::resume_physics_step() {
    const uint64_t step = clock_.physics_step_count;
    resume_where([step](const Record& r) {
        // A wait begun at count 7 ends once the count is 8 or more, never within the same step.
        return r.kind == RoutineWait::Kind::PhysicsStep && r.mark < step;
    });
}

void RoutineScheduler::resume_timed() {
    const double time = clock_.time, real_time = clock_.real_time;
    const uint64_t frame = clock_.frame_count;
    resume_where([=, this](const Record& r) {
        switch (r.kind) {
            case RoutineWait::Kind::GameSeconds:
                // The next deadline counts from the time of waking, so lateness adds up: a 0.5 s
                // loop due at 2.5 but woken at 2.52 is next due at 3.02.
                return time >= r.until;
            case RoutineWait::Kind::RealSeconds:
                return real_time >= r.until;
            case RoutineWait::Kind::NextFrame:
            case RoutineWait::Kind::None:
                return frame > r.mark;
            case RoutineWait::Kind::Routine:
                return awaited_gone(r);  // stopped while waited for
            default:
                return false;
        }
    });
}

std::vector<std::string> RoutineScheduler::dump() const {
    std::vector<std::string> out;
    char buf[160];
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        // A routine that is running during the dump is listed with its previous wait, as the
        // record changes only at a suspend.
        if (!r.handle || r.cancelled) continue;
        std::string what;
        switch (r.kind) {
            case RoutineWait::Kind::GameSeconds:
                std::snprintf(buf, sizeof buf, "%.3f s of game time (until %.3f)",
                              std::max(0.0, r.until - clock_.time), r.until);
                what = buf;
                break;
            case RoutineWait::Kind::RealSeconds:
                std::snprintf(buf, sizeof buf, "%.3f s of real time",
                              std::max(0.0, r.until - clock_.real_time));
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
                what = "routine #" + std::to_string(r.mark);
                break;
        }
        std::string owner = r.owner ? "'" + r.owner->entity().name() + "' " + r.owner->type_name()
                                    : std::string("?");
        out.push_back("#" + std::to_string(r.id) + " " + owner + " '" + names_[i] + "' waits for " +
                      what);
    }
    return out;
}

}  // namespace recess
