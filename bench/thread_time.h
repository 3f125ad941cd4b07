#pragma once
// The calling thread's own CPU time, for timing single frames on a shared machine (the wall
// clock also counts the frames in which the thread was put aside).
#include <ctime>

namespace recess::bench {

inline double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace recess::bench
