#pragma once
// The red light, green light course: its clock, signals, doll, indicator, runners, overlay
// and camera.

namespace recess {

void register_course_types();

}  // namespace recess
