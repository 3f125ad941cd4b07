#pragma once
// What rooms other than a fighter's own read about it, kept where the frame room can name it:
// each fact is written (or answered) by the component that owns it and read by type, so the
// enemies, the bars, the touch controls and the course never look a component up by its name
// or read a field through its description.
#include <string_view>

namespace recess {

// Answered by the fighter's own components; found on the fighter's root with
// `entity.get<FighterFacts>()`. A fact a component does not know keeps its default.
class FighterFacts {
  public:
    virtual ~FighterFacts() = default;
    // A jump is under way: from the take-off until it lands or is called off (the movement).
    virtual bool jumping() const { return false; }
    // The name its health bar shows: an enemy's, once it has one (the enemy's actions).
    virtual std::string_view display_name() const { return {}; }
};

// The controller a unit's model hands its animation events to, on the unit's root: the
// fighter's combat or an enemy's actions.
class UnitController {
  public:
    virtual ~UnitController() = default;
    virtual bool is_player() const = 0;
    virtual void Ready() = 0;        // the animation that was playing is over
    virtual void CheckForHit() = 0;  // the blow's moment in the attack's animation
};

// What ended the fighter's race by the course's rules; the first cause stands.
enum class CourseShot : int { None = 0, MovedOnRed = 1, TimeRanOut = 2 };

// The course flags, one record per World (World::global): written by the fighter's combat,
// read by the stick, the keys' and pad's input and the course's ghost. Each start of the
// fighter's combat clears them.
struct PlayerCourseFlags {
    bool fin = false;                    // the course finish was reached
    bool finStop = false;                // the touch joystick stops driving the fighter
    bool playAudio = false;              // the course clock has run out on the fighter
    bool dead = false;                   // the fighter has died, of whatever cause
    CourseShot shot = CourseShot::None;  // the shot that killed it, the first one only
};

// Whether a course rule may still shoot the fighter: never after the finish, never one that
// is already dead (shot, out of time or otherwise), so every device's check fires once at most.
inline bool course_may_shoot(const PlayerCourseFlags& f) {
    return !f.fin && !f.finStop && !f.dead && f.shot == CourseShot::None;
}

}  // namespace recess
