#pragma once
// The player's best finish, raced again. While a race runs, the fighter's place is noted every
// frame against the race clock; a finish faster than the kept one is written beside the
// progress as the course's ghost, and later races show it as a see-through runner that walks
// and stands where the best run did, frame by frame. A ghost file that cannot be read
// (damaged, cut short, or not one of ours) is set aside with one log line and the race goes on
// without a ghost. The progress key "CourseGhostOff" = 1 hides the ghost (and keeps recording).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace recess {

template <class T>
class Schema;

struct GhostRun {
    struct Sample {
        float t = 0;  // race seconds since the clock started
        Vec3 at{};
    };
    float seconds = 0;  // the finish time
    std::vector<Sample> samples;

    std::string text() const;
    // False and `why` when `text` is not a whole ghost of this version.
    static bool parse(const std::string& text, GhostRun& out, std::string& why);
};

// The ghost kept for the process when the progress lives in memory (tests, the browser's first
// frame): a file needs a folder.
struct CourseGhostMemory {
    bool has = false;
    GhostRun run;
};

class CourseGhost : public Behaviour {
    RECESS_BEHAVIOUR(CourseGhost, Behaviour)
  public:
    EntityRef ghost;                            // the see-through runner; hidden without a best run
    std::string fileName = "course-ghost.txt";  // beside the progress store's file
    static constexpr const char* kOffKey = "CourseGhostOff";

    static void describe(Schema<CourseGhost>& s);
    void start() override;
    void late_update() override;

    std::string path() const;  // "" while the progress lives in memory
    bool showing() const { return showing_; }
    const GhostRun& best() const { return best_; }

  private:
    void load();
    void keep(const GhostRun& run);
    void show(float race_t);

    GhostRun best_, now_;
    bool has_best_ = false, racing_ = false, kept_ = false, showing_ = false;
    size_t next_ = 0;  // the next sample of the best run to show
};

}  // namespace recess
